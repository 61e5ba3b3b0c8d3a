// End-to-end tests on real discs, mounted through FUSE by wine-env.sh setup:
// - X: is a CD-ROM drive holding an ISO 9660 image of the sample disc (demo/ plus Kolvar.exe,
//   with the probe as DISK1\SETUP.EXE, TOOLS\UNZIP.EXE and TOOLS\VIEW.EXE); Kolvar runs from it.
// - S: is a slow and faulty disc (tests/fuse/slowfs) serving a folder the tests fill: reading
//   SLOW.BIN is held for 5 s when it reaches 1 MiB, reading BAD.BIN fails from 1 MiB on, and
//   slowfs logs when a held read starts ("hold") and when it gives its data back ("release").
// - W: is a writable drive (slowfs --writable) whose writes wait while a switch file exists,
//   like a slow stick holding the last pieces of a copy; it logs "hold-write" and
//   "release-write" lines.
// Where FUSE is not available the drives are missing and these tests skip themselves.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/test_machine.h"
#include "tests/e2e/harness/win_text.h"
#include "tests/e2e/harness/window_driver.h"
#include "tests/e2e/harness/window_session.h"

namespace e2e {
namespace {

constexpr wchar_t kCd[] = L"X:\\";
constexpr wchar_t kCdKolvar[] = L"X:\\Kolvar.exe";
constexpr wchar_t kSlowDisc[] = L"S:\\";
constexpr wchar_t kHeldDrive[] = L"W:\\";
constexpr DWORD kReported = 1;

const std::string kStopped = "A másolás megszakítva.";
const std::string kOverwrite = "A file már létezik. Felülírjam?";
const std::string kNotReady = "A lemezegység nincs készen!";

bool DriveIsThere(const wchar_t* root) {
  return GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR;
}

// Bytes that show a shifted or cut copy: no 2048-byte block repeats another.
std::string Pattern(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 2048 + seed) & 0xFF);
  return bytes;
}

std::wstring FromEnvironment(const wchar_t* name) {
  wchar_t buffer[2048];
  const DWORD length = GetEnvironmentVariableW(name, buffer, 2048);
  return length > 0 && length < 2048 ? std::wstring(buffer, length) : std::wstring();
}

std::string Listing(const std::wstring& folder) {
  std::string names;
  for (const std::wstring& name : NamesIn(folder)) {
    names += ' ';
    names += Utf8(name);
  }
  return names;
}

// ---------------------------------------------------------------------------------------------
// The sample disc on a CD-ROM drive, Kolvar started from it.

class Cd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DriveIsThere(kCd)) {
      GTEST_SKIP() << "no CD-ROM drive X: (wine-env.sh setup mounts the disc image there with "
                      "genisoimage and fuseiso where FUSE works)";
    }
    ResetMachine();
    for (const wchar_t* probe :
         {L"X:\\DISK1\\SETUP.EXE", L"X:\\TOOLS\\UNZIP.EXE", L"X:\\TOOLS\\VIEW.EXE"}) {
      WatchProbe(probe);
    }
  }

  static KolvarProcess Run(const std::wstring& argument) {
    return KolvarProcess(kCdKolvar, L" " + argument, kLauncherCurrentDir);
  }
};

void ExpectOneStart(const std::wstring& commandLine, const std::wstring& currentDir) {
  auto runs = ProbeRuns();
  ASSERT_EQ(runs.size(), 1u) << "programs started: " << runs.size();
  EXPECT_EQ(Utf8(runs[0].commandLine), Utf8(commandLine));
  EXPECT_EQ(Utf8(runs[0].currentDir), Utf8(currentDir));
}

TEST_F(Cd, TheDiscIsAReadOnlyCdRom) {
  EXPECT_EQ(GetDriveTypeW(kCd), static_cast<UINT>(DRIVE_CDROM));
  EXPECT_TRUE(ReadBytes(kCdKolvar)) << "no Kolvar.exe on the disc";
  HANDLE file = CreateFileW(L"X:\\NEW.TXT", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(file, INVALID_HANDLE_VALUE) << "a file could be made on the disc";
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// Started at once, without a window: the installer from its own folder, a document through a
// table (the Windows directory's, which comes before the disc's) that names a tool on the disc.
TEST_F(Cd, ProgramsOnTheDiscStartAtOnce) {
  struct Case {
    const char* name;
    std::string windowsTable;
    const wchar_t* argument;
    const wchar_t* commandLine;
    const wchar_t* currentDir;
  };
  const Case cases[] = {
      {"installer", "", L"X:\\DISK1\\SETUP.EXE", L"X:\\DISK1\\SETUP.EXE", L"X:\\DISK1"},
      {"document", Table({"TXT %cd%:\\TOOLS\\VIEW.EXE"}), L"X:\\DOCS\\README.TXT",
       L"X:\\TOOLS\\VIEW.EXE X:\\DOCS\\README.TXT", kLauncherCurrentDir},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (!c.windowsTable.empty()) WriteBytes(WindowsDir() + L"\\Kolvar.ext", c.windowsTable);
    auto run = Run(c.argument);
    ASSERT_TRUE(run.started()) << "CreateProcess failed: " << run.startError();
    ExpectEndWithoutBox(run, kExitDone);
    ExpectOneStart(c.commandLine, c.currentDir);
  }
}

// The disc's own table: the archive unpacks into a chosen folder, the document opens with the
// disc's viewer; both from the file's folder on the disc.
TEST_F(Cd, StartRunsTheDiscsToolFromTheFilesFolder) {
  struct Case {
    const wchar_t* argument;
    const wchar_t* typedFolder;  // null: the folder field is left alone
    const wchar_t* commandLine;
    const wchar_t* currentDir;
  };
  const Case cases[] = {
      {L"X:\\DEMO\\GAME.ZIP", L"E:\\GAMES", L"X:\\TOOLS\\UNZIP.EXE X:\\DEMO\\GAME.ZIP  E:\\GAMES ",
       L"X:\\DEMO"},
      {L"X:\\DOCS\\CIKK.DOC", nullptr, L"X:\\TOOLS\\VIEW.EXE X:\\DOCS\\CIKK.DOC", L"X:\\DOCS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.argument));
    SetUp();
    WindowSession session(kCdKolvar, c.argument);
    ASSERT_TRUE(session.Up());
    WindowDriver& w = session.window();
    if (c.typedFolder != nullptr) {
      ASSERT_EQ(Utf8(WindowDriver::TypeOver(w.txtCopy, c.typedFolder)), Utf8(c.typedFolder));
    }
    WindowDriver::Click(w.btnStart);
    ExpectEndWithoutBox(session.process(), kExitDone);
    ExpectOneStart(c.commandLine, c.currentDir);
    if (c.typedFolder != nullptr) {
      EXPECT_TRUE(FolderExists(c.typedFolder));
    }
  }
}

TEST_F(Cd, CopyTakesTheFileOffTheDisc) {
  const auto original = ReadBytes(L"X:\\DEMO\\GAME.ZIP");
  ASSERT_TRUE(original && !original->empty()) << "no X:\\DEMO\\GAME.ZIP on the disc";
  WindowSession session(kCdKolvar, L"X:\\DEMO\\GAME.ZIP");
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();
  ASSERT_EQ(Utf8(WindowDriver::TypeOver(w.txtCopy, L"E:\\GAMES")), "E:\\GAMES");
  WindowDriver::Click(w.btnCopy);
  ExpectEndWithoutBox(session.process(), kExitDone);
  EXPECT_EQ(Listing(L"E:\\GAMES"), " GAME.ZIP");
  EXPECT_TRUE(ReadBytes(L"E:\\GAMES\\GAME.ZIP") == original) << "the copy differs from the disc";
  EXPECT_EQ(ReadBytes(WindowsDir() + L"\\Kolvar.log"), std::optional<std::string>("E:\\GAMES\r\n"));
  EXPECT_TRUE(ProbeRuns().empty()) << "copying started a program";
}

// ---------------------------------------------------------------------------------------------
// The slow and faulty disc. Kolvar runs from D:\ and copies a file of S:\ into E:.

class SlowDisc : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = FromEnvironment(L"KOLVAR_E2E_SLOW_SOURCE");
    log_ = FromEnvironment(L"KOLVAR_E2E_SLOW_LOG");
    if (!DriveIsThere(kSlowDisc) || source_.empty() || log_.empty()) {
      GTEST_SKIP() << "no slow disc S: (wine-env.sh setup mounts tests/fuse/slowfs there where "
                      "it was built with libfuse3 and FUSE works)";
    }
    ResetMachine();
    kolvar_ = PutKolvar(L"D:\\");
    for (const std::wstring& name : NamesIn(source_)) DeleteFileW((source_ + L"\\" + name).c_str());
  }

  // Lays the file out on the slow disc; returns its path there.
  std::wstring PutOnDisc(const std::wstring& name, const std::string& bytes) {
    WriteBytes(source_ + L"\\" + name, bytes);
    return kSlowDisc + name;
  }

  // Lines slowfs logged about held reads of this file ("hold NAME OFFSET", "release ...").
  std::string HeldReads(const std::string& what, const std::string& name) const {
    const std::string log = ReadBytes(log_).value_or("");
    std::string lines;
    const std::string key = what + " " + name + " ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
      if (at == 0 || log[at - 1] == '\n') lines += log.substr(at, log.find('\n', at) - at) + ";";
    }
    return lines;
  }

  // Starts Kolvar on the file and clicks Copy into `folder`.
  static void CopyInto(WindowDriver& w, const std::wstring& folder) {
    ASSERT_EQ(Utf8(WindowDriver::TypeOver(w.txtCopy, folder)), Utf8(folder));
    WindowDriver::Click(w.btnCopy);
  }

  std::wstring kolvar_, source_, log_;
};

// A read held for 5 s (a drive spinning up) does not freeze the window: Stop is answered, and
// its notice is up, while slowfs still holds the read.
TEST_F(SlowDisc, StopIsAnsweredWhileAReadHangs) {
  const std::wstring file = PutOnDisc(L"SLOW.BIN", Pattern(4u << 20, 5));
  const std::string releasedBefore = HeldReads("release", "SLOW.BIN");
  const std::string heldBefore = HeldReads("hold", "SLOW.BIN");
  WindowSession session(kolvar_, file);
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();
  CopyInto(w, L"E:\\OUT");
  for (DWORD waited = 0; HeldReads("hold", "SLOW.BIN") == heldBefore && waited < kPatienceMs;
       waited += 10) {
    Sleep(10);
  }
  ASSERT_NE(HeldReads("hold", "SLOW.BIN"), heldBefore) << "the copy never reached the held read";
  ASSERT_TRUE(IsWindowVisible(w.btnStop)) << "no Stop button during the copy";
  WindowDriver::Click(w.btnStop);
  auto box = session.process().WaitForMessageBox();
  const std::string releasedWhenBoxCame = HeldReads("release", "SLOW.BIN");
  ASSERT_TRUE(box) << "no notice after Stop";
  EXPECT_EQ(Utf8(box->text), kStopped);
  EXPECT_EQ(releasedWhenBoxCame, releasedBefore)
      << "the notice came only after the held read had returned: the window waited for the disc";
  session.process().Answer(*box, IDOK);
  ExpectEndWithoutBox(session.process(), kExitDone);
  EXPECT_EQ(Listing(L"E:\\OUT"), "") << "something was left behind";
  EXPECT_FALSE(ReadBytes(WindowsDir() + L"\\Kolvar.log"));
}

// Another program makes a file of the destination's name while the copy waits on the disc:
// at the end the copy asks the overwrite question. No keeps that file and gives the controls
// back; Yes replaces it.
TEST_F(SlowDisc, AFileThatAppearsDuringTheCopyGetsTheQuestion) {
  const std::string bytes = Pattern(2u << 20, 8);
  const std::string theirs = "another program's file";
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    SetUp();
    const std::wstring file = PutOnDisc(L"SLOW.BIN", bytes);
    const std::string heldBefore = HeldReads("hold", "SLOW.BIN");
    WindowSession session(kolvar_, file);
    ASSERT_TRUE(session.Up());
    WindowDriver& w = session.window();
    CopyInto(w, L"E:\\OUT");
    for (DWORD waited = 0; HeldReads("hold", "SLOW.BIN") == heldBefore && waited < kPatienceMs;
         waited += 10) {
      Sleep(10);
    }
    ASSERT_NE(HeldReads("hold", "SLOW.BIN"), heldBefore) << "the copy never reached the held read";
    WriteBytes(L"E:\\OUT\\SLOW.BIN", theirs);
    auto question = session.process().WaitForMessageBox();
    ASSERT_TRUE(question) << "the file that appeared was replaced without the question";
    EXPECT_EQ(Utf8(question->text), kOverwrite);
    session.process().Answer(*question, answer);
    if (answer == IDYES) {
      ExpectEndWithoutBox(session.process(), kExitDone);
      EXPECT_TRUE(ReadBytes(L"E:\\OUT\\SLOW.BIN") == bytes) << "the copy is not the disc's file";
      EXPECT_EQ(ReadBytes(WindowsDir() + L"\\Kolvar.log"),
                std::optional<std::string>("E:\\OUT\r\n"));
    } else {
      ASSERT_TRUE(WindowDriver::WaitForVisible(w.btnStop, false, kPatienceMs))
          << "the controls did not come back";
      EXPECT_TRUE(IsWindowEnabled(w.btnCopy));
      EXPECT_EQ(ReadBytes(L"E:\\OUT\\SLOW.BIN"), std::optional<std::string>(theirs));
      EXPECT_FALSE(ReadBytes(WindowsDir() + L"\\Kolvar.log"));
      WindowDriver::Click(w.btnExit);
      ExpectEndWithoutBox(session.process(), kExitDone);
    }
    EXPECT_EQ(Listing(L"E:\\OUT"), " SLOW.BIN") << "a temporary file was left behind";
  }
}

// A read error half way through (a scratched spot; Wine gives "not ready" for EIO): one report,
// nothing left behind, an older file of the same name as it was.
TEST_F(SlowDisc, ReadErrorInTheMiddleOfACopyGivesOneReportAndLosesNothing) {
  const std::string earlier = Pattern(100000, 6);
  for (bool hadEarlier : {true, false}) {
    SCOPED_TRACE(hadEarlier ? "over an earlier file, overwrite answered Yes" : "a new file");
    SetUp();
    const std::wstring file = PutOnDisc(L"BAD.BIN", Pattern(4u << 20, 7));
    if (hadEarlier) WriteBytes(L"E:\\KEEP\\BAD.BIN", earlier);
    WindowSession session(kolvar_, file);
    ASSERT_TRUE(session.Up());
    CopyInto(session.window(), L"E:\\KEEP");
    if (hadEarlier) {
      auto question = session.process().WaitForMessageBox();
      ASSERT_TRUE(question) << "no overwrite question";
      ASSERT_EQ(Utf8(question->text), kOverwrite);
      session.process().Answer(*question, IDYES);
      for (DWORD waited = 0; IsWindow(question->window) && waited < kPatienceMs; waited += 10) {
        Sleep(10);
      }
    }
    auto report = session.process().WaitForMessageBox();
    ASSERT_TRUE(report) << "no report of the read error";
    EXPECT_EQ(Utf8(report->title), "Hiba");
    EXPECT_EQ(Utf8(report->text), kNotReady);
    EXPECT_EQ(report->buttons, std::vector<int>{IDOK}) << Describe(*report);
    session.process().Answer(*report, IDOK);
    Ending end = session.process().WaitForEnd();
    ASSERT_FALSE(end.box) << "a second report: " << Describe(*end.box);
    ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
    EXPECT_EQ(*end.exitCode, kReported);
    EXPECT_EQ(Listing(L"E:\\KEEP"), hadEarlier ? " BAD.BIN" : "");
    if (hadEarlier) {
      EXPECT_TRUE(ReadBytes(L"E:\\KEEP\\BAD.BIN") == earlier) << "the earlier file changed";
    }
    EXPECT_FALSE(ReadBytes(WindowsDir() + L"\\Kolvar.log"));
  }
}

// ---------------------------------------------------------------------------------------------
// The drive whose writes can be held. Kolvar runs from D:\ and copies a file of D:\ into W:.

class HeldDrive : public FreshDiscTest {
 protected:
  void SetUp() override {
    hold_ = FromEnvironment(L"KOLVAR_E2E_HOLD_FILE");
    log_ = FromEnvironment(L"KOLVAR_E2E_HELD_LOG");
    if (!DriveIsThere(kHeldDrive) || hold_.empty() || log_.empty()) {
      GTEST_SKIP() << "no held drive W: (wine-env.sh setup mounts tests/fuse/slowfs --writable "
                      "there where it was built with libfuse3 and FUSE works)";
    }
    FreshDisc();
    DeleteFileW(hold_.c_str());
    for (const std::wstring& name : NamesIn(L"W:\\OUT")) DeleteFileW((L"W:\\OUT\\" + name).c_str());
  }
  void TearDown() override {
    if (!hold_.empty()) DeleteFileW(hold_.c_str());
  }

  // How many writes the drive has held so far.
  size_t HeldWrites() const {
    const std::string log = ReadBytes(log_).value_or("");
    size_t count = 0;
    for (size_t at = log.find("hold-write "); at != std::string::npos;
         at = log.find("hold-write ", at + 1)) {
      ++count;
    }
    return count;
  }

  std::wstring hold_, log_;
};

// The file is small enough to lie whole in the copy's write-behind ring: while the drive holds
// its writes, the copy is in its final flush. A Stop (its notice shown) or a close in that
// moment keeps nothing: no new file, an older file as it was, no record.
TEST_F(HeldDrive, StopOrCloseInTheFinalFlushKeepsNothing) {
  const std::string bytes = Pattern(300 * 1024, 9);
  const std::string earlier = Pattern(5000, 4);
  enum class Way { Stop, CloseBox };
  const struct {
    const char* name;
    Way way;
    bool hadEarlier;
  } cases[] = {
      {"Stop, a new file", Way::Stop, false},
      {"Stop, over an older file", Way::Stop, true},
      {"close box, a new file", Way::CloseBox, false},
      {"close box, over an older file", Way::CloseBox, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteBytes(L"D:\\DEMO\\A.BIN", bytes);
    if (c.hadEarlier) WriteBytes(L"W:\\OUT\\A.BIN", earlier);
    WriteBytes(hold_, "");
    const size_t heldBefore = HeldWrites();
    WindowSession session(kolvar_, L"D:\\DEMO\\A.BIN");
    ASSERT_TRUE(session.Up());
    WindowDriver& w = session.window();
    ASSERT_EQ(Utf8(WindowDriver::TypeOver(w.txtCopy, L"W:\\OUT")), "W:\\OUT");
    WindowDriver::Click(w.btnCopy);
    if (c.hadEarlier) {
      auto question = session.process().WaitForMessageBox();
      ASSERT_TRUE(question) << "no overwrite question";
      ASSERT_EQ(Utf8(question->text), kOverwrite);
      session.process().Answer(*question, IDYES);
    }
    for (DWORD waited = 0; HeldWrites() == heldBefore && waited < kPatienceMs; waited += 10) {
      Sleep(10);
    }
    ASSERT_GT(HeldWrites(), heldBefore) << "the copy wrote nothing to the held drive";
    Sleep(300);  // the rest of the file goes into the ring; the copy waits in its final flush
    ASSERT_TRUE(IsWindowVisible(w.btnStop) && IsWindowEnabled(w.btnStop))
        << "no Stop to click while the last pieces are held";
    if (c.way == Way::Stop) {
      WindowDriver::Click(w.btnStop);
      auto box = session.process().WaitForMessageBox();
      ASSERT_TRUE(box) << "no notice after Stop";
      EXPECT_EQ(Utf8(box->text), kStopped);
      session.process().Answer(*box, IDOK);
    } else {
      // The close box's command sent, not posted: it returns once the window took it, so the
      // close is handled while the write is still held however slow the machine is.
      DWORD_PTR ignored = 0;
      ASSERT_TRUE(SendMessageTimeoutW(w.window(), WM_SYSCOMMAND, SC_CLOSE, 0, SMTO_NORMAL,
                                      kPatienceMs, &ignored))
          << "the window did not take the close";
    }
    ASSERT_TRUE(DeleteFileW(hold_.c_str()));
    ExpectEndWithoutBox(session.process(), kExitDone);
    if (c.hadEarlier) {
      EXPECT_EQ(Listing(L"W:\\OUT"), " A.BIN");
      EXPECT_TRUE(ReadBytes(L"W:\\OUT\\A.BIN") == earlier) << "the older file changed";
    } else {
      EXPECT_EQ(Listing(L"W:\\OUT"), "") << "the copy was kept after it was stopped";
    }
    EXPECT_FALSE(ReadBytes(WindowsDir() + L"\\Kolvar.log")) << "the record was written";
  }
}

// Without a Stop, the held writes only make the copy wait: once they go on, the copy is whole.
TEST_F(HeldDrive, HeldWritesOnlyMakeTheCopyWait) {
  const std::string bytes = Pattern(300 * 1024, 10);
  WriteBytes(L"D:\\DEMO\\A.BIN", bytes);
  WriteBytes(hold_, "");
  const size_t heldBefore = HeldWrites();
  WindowSession session(kolvar_, L"D:\\DEMO\\A.BIN");
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();
  ASSERT_EQ(Utf8(WindowDriver::TypeOver(w.txtCopy, L"W:\\OUT")), "W:\\OUT");
  WindowDriver::Click(w.btnCopy);
  for (DWORD waited = 0; HeldWrites() == heldBefore && waited < kPatienceMs; waited += 10) {
    Sleep(10);
  }
  ASSERT_GT(HeldWrites(), heldBefore) << "the copy wrote nothing to the held drive";
  Sleep(300);
  EXPECT_FALSE(session.process().WaitForEnd(0).exitCode) << "the copy ended with its writes held";
  ASSERT_TRUE(DeleteFileW(hold_.c_str()));
  ExpectEndWithoutBox(session.process(), kExitDone);
  EXPECT_EQ(Listing(L"W:\\OUT"), " A.BIN");
  EXPECT_TRUE(ReadBytes(L"W:\\OUT\\A.BIN") == bytes) << "the copy differs from the file";
  EXPECT_EQ(ReadBytes(WindowsDir() + L"\\Kolvar.log"), std::optional<std::string>("W:\\OUT\r\n"));
}

}  // namespace
}  // namespace e2e
