// What only the Win32 services can show: a read that waits for its device keeps the window's
// events flowing, and a new file is never made through a link that stands in its place.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/errors.h"
#include "platform/win32/base/text_convert.h"
#include "platform/win32/os/binary_files.h"
#include "tests/contract/contract_world.h"

namespace kolvar::contract {
namespace {

// The wait pump of the files, counting its calls, for the length of a test.
class CountedPump {
 public:
  explicit CountedPump(std::function<void(int)> onPump) : onPump_(std::move(onPump)) {
    win32::SetWaitPump([this] { onPump_(++pumps); });
  }
  ~CountedPump() {
    win32::SetWaitPump([] {});
  }
  int pumps = 0;

 private:
  std::function<void(int)> onPump_;
};

// A source that delivers its bytes only when the test says so: the server end of a pipe,
// written from inside the pump (on the same thread as the read that waits).
TEST(Win32Files, AReadThatWaitsHandlesWindowEventsMeanwhile) {
  const std::wstring name =
      L"\\\\.\\pipe\\kolvar-contract-" + std::to_wstring(GetCurrentProcessId());
  HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                   1, 1 << 16, 1 << 16, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE) << GetLastError();
  std::unique_ptr<ContractWorld> world = MakeContractWorld();
  Os& os = world->os();
  std::unique_ptr<BinaryFile> in = os.openRead(win32::Narrow(name));

  const std::string first(1000, 'a');
  const std::string second(1048, 'b');
  auto send = [&](const std::string& bytes) {
    DWORD written = 0;
    WriteFile(server, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  };
  int firstAt = 0;
  int secondAt = 0;
  CountedPump pump([&](int pumps) {
    if (pumps == 3) {
      send(first);
      firstAt = pumps;
    } else if (pumps == 6) {
      send(second);
      secondAt = pumps;
    }
  });

  // One 2048-byte block that arrives in two parts, each after the window had its turns.
  const std::span<const char> block = in->lend(2048);
  EXPECT_EQ(std::string(block.begin(), block.end()), first + second);
  EXPECT_EQ(firstAt, 3);
  EXPECT_EQ(secondAt, 6);
  EXPECT_GE(pump.pumps, 6);

  CloseHandle(server);  // the reader's worker sees the end of the pipe and stops
  in->close();
}

// A destination that takes its bytes only when the test reads them (the server end of a pipe
// with a small buffer, read from inside the pump): the writes and the close wait, and the
// window's events flow meanwhile.
TEST(Win32Files, AWriteThatWaitsHandlesWindowEventsMeanwhile) {
  const std::wstring name =
      L"\\\\.\\pipe\\kolvar-contract-out-" + std::to_wstring(GetCurrentProcessId());
  HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                   4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE) << GetLastError();
  std::unique_ptr<ContractWorld> world = MakeContractWorld();
  std::unique_ptr<BinaryFile> out;
  try {
    out = world->os().openWrite(win32::Narrow(name));
  } catch (const PlatformError& e) {
    CloseHandle(server);
    GTEST_SKIP() << "this system opens no pipe for writing this way (error " << e.number() << ")";
  }

  std::string received;
  CountedPump pump([&](int) {
    DWORD waiting = 0;
    while (PeekNamedPipe(server, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
      char buffer[8192];
      DWORD got = 0;
      if (!ReadFile(server, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
      received.append(buffer, got);
    }
  });
  std::string bytes(2 * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4099);
  for (std::size_t done = 0; done < bytes.size(); done += 2048)
    out->write(bytes.data() + done, 2048);
  out->close();
  EXPECT_GT(pump.pumps, 0);
  EXPECT_TRUE(received == bytes) << "received " << received.size() << " of " << bytes.size();
  CloseHandle(server);
}

// While a new file is open, its folder keeps its name (Windows refuses to rename a folder
// with an open file inside; Wine is made to refuse too): the file is then removed by its handle
// from where it is, never left behind under a folder's new name.
TEST(Win32Files, TheFolderOfANewFileCannotMoveUnderIt) {
  std::unique_ptr<ContractWorld> world = MakeContractWorld();
  const std::string root = world->root();
  world->makeFolder(root + "\\OUT");
  const std::string bytes(2 * 1024 * 1024, 'm');
  auto file = world->os().createNew(root + "\\OUT\\~kv12345.tmp");
  for (std::size_t done = 0; done < bytes.size(); done += 2048)
    file->write(bytes.data() + done, 2048);
  file->finish();
  EXPECT_FALSE(
      MoveFileW(win32::Widen(root + "\\OUT").c_str(), win32::Widen(root + "\\MOVED").c_str()))
      << "the folder moved while the new file was open";
  file->discard();
  EXPECT_FALSE(world->exists(root + "\\MOVED\\~kv12345.tmp")) << world->dump();
  EXPECT_FALSE(world->exists(root + "\\OUT\\~kv12345.tmp")) << world->dump();
  file.reset();
  // Once the file is gone, the folder is the user's to rename again.
  EXPECT_TRUE(
      MoveFileW(win32::Widen(root + "\\OUT").c_str(), win32::Widen(root + "\\MOVED").c_str()))
      << GetLastError();
}

// A file held open refuses to be replaced, whatever its holder shares (a viewer or an indexer
// often shares delete): the new file says Held, after one short wait, and the caller decides on
// trying again. The held file stays, and the new file still goes.
TEST(Win32Files, AHeldTargetIsNeitherReplacedNorWaitedForLong) {
  const struct {
    const char* name;
    DWORD share;
  } holders[] = {
      {"read", FILE_SHARE_READ},
      {"read, delete", FILE_SHARE_READ | FILE_SHARE_DELETE},
      {"read, write, delete", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
  };
  for (const auto& holder : holders) {
    SCOPED_TRACE(std::string("holder sharing ") + holder.name);
    std::unique_ptr<ContractWorld> world = MakeContractWorld();
    const std::string root = world->root();
    world->makeFile(root + "\\HELD.BIN", "held");
    HANDLE held = CreateFileW(win32::Widen(root + "\\HELD.BIN").c_str(), GENERIC_READ, holder.share,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    auto file = world->os().createNew(root + "\\~kv12345.tmp");
    file->write("new", 3);
    file->finish();
    const ULONGLONG start = GetTickCount64();
    NewFile::Placing answer = NewFile::Placing::Placed;
    const int error = ErrorOf([&] { answer = file->place(root + "\\HELD.BIN", true); });
    const ULONGLONG took = GetTickCount64() - start;
    CloseHandle(held);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(answer, NewFile::Placing::Held);
    EXPECT_LT(took, 500u);  // one short wait at most
    file->discard();
    EXPECT_EQ(world->content(root + "\\HELD.BIN"), "held");
    EXPECT_FALSE(world->exists(root + "\\~kv12345.tmp")) << world->dump();
  }
}

// A running program's file is mapped as its image: Windows refuses to replace it (access
// denied), though it opens for delete access, so it gets a holder's answer (Held, after one
// short wait) like a file a viewer holds, and the caller's patience decides. It stays as it was,
// and the new file still goes. The program here is a copy of this one, started suspended.
TEST(Win32Files, ARunningProgramsFileIsHeldAndStays) {
  std::unique_ptr<ContractWorld> world = MakeContractWorld();
  const std::string root = world->root();
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  const std::wstring program = win32::Widen(root + "\\RUNNING.EXE");
  ASSERT_TRUE(CopyFileW(self, program.c_str(), TRUE)) << GetLastError();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION running{};
  std::wstring line = L"\"" + program + L"\" --gtest_list_tests";
  ASSERT_TRUE(CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                             CREATE_SUSPENDED, nullptr, nullptr, &startup, &running))
      << GetLastError();
  auto file = world->os().createNew(root + "\\~kv12345.tmp");
  file->write("new", 3);
  file->finish();
  NewFile::Placing answer = NewFile::Placing::Placed;
  const int error = ErrorOf([&] { answer = file->place(root + "\\RUNNING.EXE", true); });
  file->discard();
  TerminateProcess(running.hProcess, 1);
  WaitForSingleObject(running.hProcess, 5000);
  CloseHandle(running.hThread);
  CloseHandle(running.hProcess);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(answer, NewFile::Placing::Held);
  EXPECT_NE(world->content(root + "\\RUNNING.EXE"), "new");
  EXPECT_FALSE(world->exists(root + "\\~kv12345.tmp")) << world->dump();
}

// A name whose file is pending deletion (another launcher's marked temporary file, still open
// there) is a name that is taken: Windows answers every open of it with "access denied" while
// the folder still lists it, and a new file or record line is never made there.
TEST(Win32Files, ANamePendingDeletionIsTaken) {
  std::unique_ptr<ContractWorld> world = MakeContractWorld();
  const std::string root = world->root();
  const std::string name = root + "\\~kv12345.tmp";
  world->makeFile(name, "theirs");
  HANDLE theirs = CreateFileW(win32::Widen(name).c_str(), GENERIC_READ | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(theirs, INVALID_HANDLE_VALUE) << GetLastError();
  FILE_DISPOSITION_INFO deleteIt{TRUE};
  ASSERT_TRUE(SetFileInformationByHandle(theirs, FileDispositionInfo, &deleteIt, sizeof deleteIt));
  EXPECT_EQ(ErrorOf([&] { world->os().createNew(name); }), err::PathFileAccess);
  EXPECT_EQ(ErrorOf([&] { world->os().writeNewTextLine(name, "C:\\X"); }), err::PathFileAccess);
  CloseHandle(theirs);
  EXPECT_FALSE(world->exists(name)) << world->dump();
}

TEST(Win32Files, CreateNewDoesNotFollowALink) {
  std::unique_ptr<ContractWorld> world = MakeContractWorld();
  const std::string root = world->root();
  const std::wstring link = win32::Widen(root + "\\LINK.TMP");
  const std::wstring victim = win32::Widen(root + "\\VICTIM.TXT");
  WIN32_FIND_DATAW found{};
  HANDLE search = CreateSymbolicLinkW(link.c_str(), victim.c_str(), 0)
                      ? FindFirstFileW(link.c_str(), &found)
                      : INVALID_HANDLE_VALUE;
  if (search == INVALID_HANDLE_VALUE) {
    GTEST_SKIP() << "this system made no link (Wine 8 only pretends to)";
  }
  FindClose(search);
  int error = 0;
  try {
    world->os().createNew(root + "\\LINK.TMP");
  } catch (const PlatformError& e) {
    error = e.number();
  }
  EXPECT_EQ(error, err::PathFileAccess);
  EXPECT_FALSE(world->exists(root + "\\VICTIM.TXT")) << world->dump();
}

}  // namespace
}  // namespace kolvar::contract
