// End-to-end tests on real discs, mounted through FUSE by wine-env.sh setup:
// - X: is a CD-ROM drive holding an ISO 9660 image of the sample disc (demo/ plus Kolvar.exe,
//   with the probe as DISK1\SETUP.EXE, TOOLS\UNZIP.EXE and TOOLS\VIEW.EXE); Kolvar runs from it.
// - S: is a slow and faulty disc (tests/fuse/slowfs) serving a folder the tests fill: reading
//   SLOW.BIN is held for 5 s when it reaches 1 MiB, reading BAD.BIN fails from 1 MiB on, and
//   slowfs logs when a held read starts ("hold") and when it gives its data back ("release").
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

}  // namespace
}  // namespace e2e
