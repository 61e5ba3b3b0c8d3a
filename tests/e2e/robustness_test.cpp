// End-to-end robustness: the real Kolvar.exe given bad inputs (command lines, association
// tables, destination records), a disk that really fills up, and Unicode and long paths. Each
// case names what the user must see: the reports in order, the window or not, the program that
// was started, the exit code (0 done or ended by the user, 1 after an error report, 2 usage),
// and for copies the files left on the disk.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/test_machine.h"
#include "tests/e2e/harness/win_text.h"
#include "tests/e2e/harness/window_driver.h"

namespace e2e {
namespace {

constexpr DWORD kDone = 0, kReported = 1;
constexpr wchar_t kLauncherDir[] = L"C:\\";
constexpr wchar_t kView[] = L"D:\\TOOLS\\VIEW.EXE";
const std::string kViewEntry = "%cd%:\\TOOLS\\VIEW.EXE";
const std::string kTooLongTable = "Túl hosszú a Kolvar.ext (max. 32,000 byte)!";
const std::string kDiskFull = "A lemezegység megtelt!";
const std::string kOverwrite = "A file már létezik. Felülírjam?";
constexpr wchar_t kDefaultFolder[] = L"C:\\VELK_CD";

struct Report {
  std::string title;
  std::string text;
};

// What a user sees of one run of Kolvar, from its start to its end.
struct Outcome {
  std::vector<Report> reports;          // message boxes, in order, each answered with OK
  std::wstring window;                  // caption of the window shown after them; empty: none
  std::optional<std::wstring> started;  // the one command line the probe recorded
  DWORD exitCode = kDone;               // after the reports, or after the window was closed
};

Outcome Started(const std::wstring& commandLine) {
  Outcome o;
  o.started = commandLine;
  return o;
}
Outcome Window(const std::wstring& caption, std::vector<Report> before = {}) {
  Outcome o;
  o.reports = std::move(before);
  o.window = caption;
  return o;
}
Outcome ReportedThenEnded(const Report& report) {
  Outcome o;
  o.reports = {report};
  o.exitCode = kReported;
  return o;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

std::string ReadFileBytes(const std::wstring& path) {
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return "<missing>";
  std::string content;
  std::string buffer(1 << 16, '\0');
  DWORD got = 0;
  while (ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) &&
         got > 0) {
    content.append(buffer.data(), got);
  }
  return content;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Text in the system code page; nullopt when the code page cannot hold it.
std::optional<std::string> InCodePage(const std::wstring& text) {
  BOOL lossy = FALSE;
  int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                                 static_cast<int>(text.size()), nullptr, 0, nullptr, &lossy);
  if (size <= 0 || lossy) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                      bytes.data(), size, nullptr, &lossy);
  return bytes;
}

// Pseudo-random bytes of every value, the same on every run.
std::string Noise(size_t size) {
  std::string bytes(size, '\0');
  unsigned state = 12345;
  for (auto& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<char>(state >> 16);
  }
  return bytes;
}

// Tells how many inputs a test tried, for docs/reliability.md ("[ inputs ] n" on stdout).
void CountInputs(size_t count) {
  std::cout << "[ inputs   ] " << count << std::endl;
}

// Removes a copy from an earlier run and its folder, so each run starts without them.
void RemoveCopy(const std::wstring& folder, const std::wstring& name) {
  DeleteFileW((folder + L"\\" + name).c_str());
  RemoveDirectoryW(folder.c_str());
}

void WaitUntilGone(HWND window) {
  for (DWORD waited = 0; IsWindow(window) && waited < kPatienceMs; waited += 20) Sleep(20);
}

class Robustness : public ::testing::Test {
 protected:
  void SetUp() override { FreshDisc(); }

  void FreshDisc() {
    ProbeRuns();  // a probe that a failed row left running would hold its file
    ResetMachine();
    kolvar_ = PutKolvar(L"D:\\");
    PutProbe(kView);
  }

  KolvarProcess Run(const std::wstring& argument) {
    return KolvarProcess(kolvar_, argument.empty() ? L"" : L" " + argument, kLauncherDir);
  }

  // Answers each expected report with OK, closes the window if one is expected, and checks
  // the exit code and what the probe recorded.
  void ExpectOutcome(KolvarProcess& run, const Outcome& want) {
    ASSERT_TRUE(run.started()) << "CreateProcess failed: " << run.startError();
    for (const Report& report : want.reports) {
      auto box = run.WaitForMessageBox();
      ASSERT_TRUE(box) << "no message box saying \"" << report.text << "\"";
      EXPECT_EQ(Utf8(box->title), report.title);
      EXPECT_EQ(Utf8(box->text), report.text);
      EXPECT_EQ(box->buttons, std::vector<int>{IDOK}) << Describe(*box);
      run.Answer(*box, IDOK);
      WaitUntilGone(box->window);
    }
    if (!want.window.empty()) {
      auto window = WindowDriver::Find(run.processId(), kPatienceMs);
      ASSERT_TRUE(window) << "the launcher window did not come up";
      EXPECT_EQ(Utf8(window->Caption()), Utf8(want.window));
      window->ClickCloseBox();
    }
    Ending end = run.WaitForEnd();
    ASSERT_FALSE(end.box) << "unexpected " << Describe(*end.box);
    ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
    EXPECT_EQ(*end.exitCode, want.exitCode);
    auto runs = ProbeRuns();
    if (want.started) {
      ASSERT_EQ(runs.size(), 1u) << "programs started: " << runs.size();
      EXPECT_EQ(runs[0].commandLine.size(), want.started->size());
      EXPECT_TRUE(runs[0].commandLine == *want.started)
          << "started: " << Utf8(runs[0].commandLine.substr(0, 300));
      EXPECT_EQ(Utf8(runs[0].currentDir), Utf8(kLauncherDir));
    } else {
      EXPECT_TRUE(runs.empty()) << "started: " << Utf8(runs.front().commandLine.substr(0, 300));
    }
  }

  // Starts Kolvar on a file whose template gives the copy window and waits for the window.
  std::optional<WindowDriver> OpenCopyWindow(KolvarProcess& run) {
    if (!run.started()) return std::nullopt;
    return WindowDriver::Find(run.processId(), kPatienceMs);
  }

  // Replaces the folder text of the copy group as a user types it, then presses Enter.
  static void CopyInto(const WindowDriver& window, const std::wstring& folder) {
    WindowDriver::TypeOver(window.txtCopy, folder);
    WindowDriver::PressEnter(window.txtCopy);
  }

  std::wstring kolvar_;
};

// ---------------------------------------------------------------------------------------------
// Command lines. The argument is taken as it stands (one pair of quotes around the whole is
// not part of it: Launch.APathInQuotesIsThePathWithoutThem): other quotes and wildcards are part
// of the path; the disc's table sends TXT to the probe, and everything else gets the copy window.

std::wstring LongArgument(size_t length) {
  std::wstring argument = L"D:\\DOCS\\";
  while (argument.size() + 11 + 4 < length) argument += L"ABCDEFGHIJ\\";
  argument += std::wstring(length - 4 - argument.size(), L'X');
  return argument + L".TXT";
}

TEST_F(Robustness, CommandLinesAreTakenAsTheyStand) {
  const std::wstring over260 = LongArgument(300);
  const std::wstring over32000 = LongArgument(32000);
  // Kolvar's own command line (D:\Kolvar.exe, a space, the argument) still fits the 32,767
  // characters of CreateProcess; the command it starts (the program, a space, the argument)
  // does not.
  const std::wstring tooLongToPassOn = LongArgument(32766 - 14);
  struct Case {
    const char* name;
    std::wstring argument;
    Outcome want;
  };
  const Case cases[] = {
      {"over 260 characters", over260, Started(std::wstring(kView) + L" " + over260)},
      {"32,000 characters", over32000, Started(std::wstring(kView) + L" " + over32000)},
      {"too long to pass on", tooLongToPassOn,
       ReportedThenEnded({"Hiba", "Hibás file- vagy programnév!"})},
      {"Hungarian letters", L"D:\\ŐSZI\\ŰRHAJÓ.TXT",
       Started(std::wstring(kView) + L" D:\\ŐSZI\\ŰRHAJÓ.TXT")},
      {"outside the code page", L"D:\\漢字\\😀ÿ.TXT",
       Started(std::wstring(kView) + L" D:\\漢字\\😀ÿ.TXT")},
      {"wildcard", L"D:\\DOCS\\*.TXT", Started(std::wstring(kView) + L" D:\\DOCS\\*.TXT")},
      // A quote that does not enclose the whole stays: TXT" has no entry, SETUP.EXE" is no
      // installer.
      {"closing quote only", L"D:\\DOCS\\A.TXT\"", Window(L"Kolvar - A.TXT\"")},
      {"installer with a closing quote only", L"D:\\DISK1\\SETUP.EXE\"",
       Window(L"Kolvar - SETUP.EXE\"")},
      {"lone backslash", L"\\", Window(L"Kolvar - ")},
      {"bare drive", L"D:", Window(L"Kolvar - D:")},
      {"trailing backslash", L"D:\\DOCS\\", Window(L"Kolvar - ")},
  };
  for (const Case& c : cases) {
    CountInputs(1);
    SCOPED_TRACE(c.name);
    FreshDisc();
    WriteBytes(L"D:\\Kolvar.ext", Table({"TXT " + kViewEntry}));
    PutProbe(L"D:\\DISK1\\SETUP.EXE");
    auto run = Run(c.argument);
    ExpectOutcome(run, c.want);
  }
}

// ---------------------------------------------------------------------------------------------
// Association tables on the disc, for D:\DOCS\A.TXT.

TEST_F(Robustness, OddTablesGiveTheirEntryOrTheWindow) {
  const std::wstring view = std::wstring(kView) + L" D:\\DOCS\\A.TXT";
  const std::string entry = "TXT " + kViewEntry;
  auto padded = [&](size_t size) {
    std::string table = Table({entry});
    return table + std::string(size - table.size() - 2, 'x') + "\r\n";
  };
  const Report tooLong{"Hiba", kTooLongTable};
  struct Case {
    const char* name;
    std::string table;
    Outcome want;
  };
  const Case cases[] = {
      {"NUL bytes in other lines",
       std::string("PDF {C}\0\0\r\n\0TXT D:\\WRONG.EXE\r\n", 30) + entry + "\r\n", Started(view)},
      // Windows cannot be given a command with a zero in it: it would start the part before.
      {"NUL byte in the template", entry + std::string("\0 /X\r\n", 6),
       ReportedThenEnded({"Hiba", "Hibás file- vagy programnév!"})},
      {"exactly 32,000 bytes", padded(32000), Started(view)},
      {"32,001 bytes", padded(32001), Window(L"Kolvar - A.TXT", {tooLong})},
      {"no CR at all", entry, Started(view)},
      // With LF-only line ends the template runs on to the next CR: here the next line's
      // braces, so the window comes up instead.
      {"LF-only lines, entry first", entry + "\nPDF {C}\n", Window(L"Kolvar - A.TXT")},
      {"one line over the limit", entry + " " + std::string(40000, 'x') + "\r\n",
       Window(L"Kolvar - A.TXT", {tooLong})},
  };
  for (const Case& c : cases) {
    CountInputs(1);
    SCOPED_TRACE(c.name);
    FreshDisc();
    WriteBytes(L"D:\\Kolvar.ext", c.table);
    auto run = Run(L"D:\\DOCS\\A.TXT");
    ExpectOutcome(run, c.want);
  }
}

// Tables are 8-bit text in the system code page: an extension with accented letters is found
// when the table is written in that code page, and not when it is written in UTF-8.
TEST_F(Robustness, TableInTheSystemCodePage) {
  std::cout << "system code page (GetACP): " << GetACP() << "\n";
  for (std::wstring ext : {L"ŐSZ", L"ÁRVÍZ"}) {
    auto ansi = InCodePage(ext);
    if (!ansi) {
      std::cout << "code page " << GetACP() << " cannot hold " << Utf8(ext) << ": skipped\n";
      continue;
    }
    SCOPED_TRACE(Utf8(ext));
    CountInputs(2);
    const std::wstring argument = L"D:\\DOCS\\LEVÉL." + ext;
    FreshDisc();
    WriteBytes(L"D:\\Kolvar.ext", Table({"PDF {C}", *ansi + " " + kViewEntry}));
    auto run = Run(argument);
    ExpectOutcome(run, Started(std::wstring(kView) + L" " + argument));

    FreshDisc();
    WriteBytes(L"D:\\Kolvar.ext", Table({Utf8(ext) + " " + kViewEntry}));
    auto utf8Run = Run(argument);
    ExpectOutcome(utf8Run, Window(L"Kolvar - LEVÉL." + ext));
  }
}

// ---------------------------------------------------------------------------------------------
// Destination records (Kolvar.log in the Windows directory), for D:\DOCS\A.ZIP, whose table
// entry gives the copy window.

TEST_F(Robustness, BadRecordsOfferTheDefaultFolder) {
  struct Case {
    const char* name;
    std::string record;
    std::wstring offered;
  };
  const Case cases[] = {
      {"empty", "", kDefaultFolder},
      {"binary", std::string("\0\xFF", 2) + Noise(4096), kDefaultFolder},
      {"UTF-16",
       std::string("\xFF\xFE"
                   "E\0:\0\\\0G\0A\0M\0E\0S\0\r\0\n\0",
                   22),
       kDefaultFolder},
      {"very long", "E:\\" + std::string(100000, 'A') + "\r\n", kDefaultFolder},
      {"names a file", "D:\\DOCS\\A.ZIP\r\n", kDefaultFolder},
      {"NUL inside the folder", std::string("E:\\GAMES\0\\MORE\r\n", 16), kDefaultFolder},
      // Only the first line counts, however much follows it.
      {"good first line, binary after it", "E:\\GAMES\r\n" + Noise(200000), L"E:\\GAMES"},
  };
  for (const Case& c : cases) {
    CountInputs(1);
    SCOPED_TRACE(c.name);
    FreshDisc();
    WriteBytes(L"D:\\DOCS\\A.ZIP", "zip");
    WriteBytes(L"D:\\Kolvar.ext", Table({"ZIP {C}"}));
    WriteBytes(L"E:\\GAMES\\KEEP.TXT", "x");
    WriteBytes(WindowsDir() + L"\\Kolvar.log", c.record);
    auto run = Run(L"D:\\DOCS\\A.ZIP");
    auto window = OpenCopyWindow(run);
    ASSERT_TRUE(window) << "the launcher window did not come up";
    EXPECT_EQ(Utf8(WindowDriver::TextOf(window->txtCopy)), Utf8(c.offered));
    EXPECT_TRUE(Exists(c.offered));
    window->ClickCloseBox();
    Ending end = run.WaitForEnd();
    ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
    EXPECT_EQ(*end.exitCode, kDone);
    // Offering is not writing: the record is as it was.
    EXPECT_EQ(Hex(ReadFileBytes(WindowsDir() + L"\\Kolvar.log").substr(0, 64)),
              Hex(c.record.substr(0, 64)));
  }
}

// ---------------------------------------------------------------------------------------------
// A disk that really fills up: F: is a 4 MB tmpfs that wine-env.sh mounts where it may. An 8 MB
// file copied there gives one report and loses nothing.

// Space of drive F: in bytes; 0 when there is no drive F:.
ULONGLONG SizeOfDriveF() {
  ULARGE_INTEGER available{}, total{};
  if (!GetDiskFreeSpaceExW(L"F:\\", &available, &total, nullptr)) return 0;
  return total.QuadPart;
}

void EmptyDriveF() {
  for (const std::wstring& name : NamesIn(L"F:")) {
    const std::wstring path = L"F:\\" + name;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileW(path.c_str())) RemoveDirectoryW(path.c_str());
  }
}

TEST_F(Robustness, FullDiskGivesOneReportAndLosesNothing) {
  const ULONGLONG size = SizeOfDriveF();
  if (size == 0 || size > 6u << 20) {
    GTEST_SKIP() << "no small drive F: (wine-env.sh setup mounts a 4 MB tmpfs there when it "
                    "may mount; size seen: "
                 << size << " bytes)";
  }
  const std::string source = Noise(8u << 20);
  const std::string earlier = "the file the user had, " + std::string(100000, 'e');
  for (bool hadEarlier : {true, false}) {
    CountInputs(1);
    SCOPED_TRACE(hadEarlier ? "over an earlier file, overwrite answered Yes" : "a new file");
    FreshDisc();
    EmptyDriveF();
    WriteBytes(L"D:\\DATA\\BIG.DAT", source);
    WriteBytes(L"D:\\Kolvar.ext", Table({"DAT {C}"}));
    if (hadEarlier) WriteBytes(L"F:\\BIG.DAT", earlier);

    auto run = Run(L"D:\\DATA\\BIG.DAT");
    auto window = OpenCopyWindow(run);
    ASSERT_TRUE(window) << "the launcher window did not come up";
    CopyInto(*window, L"F:\\");
    if (hadEarlier) {
      auto question = run.WaitForMessageBox();
      ASSERT_TRUE(question) << "no overwrite question";
      EXPECT_EQ(Utf8(question->title), "Kolvar");
      EXPECT_EQ(Utf8(question->text), kOverwrite);
      EXPECT_EQ(question->buttons, (std::vector<int>{IDYES, IDNO})) << Describe(*question);
      run.Answer(*question, IDYES);
      WaitUntilGone(question->window);
    }
    auto report = run.WaitForMessageBox(60000);
    ASSERT_TRUE(report) << "no report of the full disk";
    EXPECT_EQ(Utf8(report->title), "Hiba");
    EXPECT_EQ(Utf8(report->text), kDiskFull);
    EXPECT_EQ(report->buttons, std::vector<int>{IDOK}) << Describe(*report);
    run.Answer(*report, IDOK);
    Ending end = run.WaitForEnd();
    ASSERT_FALSE(end.box) << "a second report: " << Describe(*end.box);
    ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
    EXPECT_EQ(*end.exitCode, kReported);

    // Nothing left behind, nothing lost, nothing remembered.
    std::string left;
    for (const std::wstring& name : NamesIn(L"F:")) {
      left += ' ';
      left += Utf8(name);
    }
    EXPECT_EQ(left, hadEarlier ? " BIG.DAT" : "");
    if (hadEarlier) {
      EXPECT_TRUE(ReadFileBytes(L"F:\\BIG.DAT") == earlier) << "earlier file changed";
    }
    EXPECT_TRUE(ReadFileBytes(L"D:\\DATA\\BIG.DAT") == source);
    EXPECT_FALSE(Exists(WindowsDir() + L"\\Kolvar.log"));
  }
  EmptyDriveF();
}

// ---------------------------------------------------------------------------------------------
// Unicode paths on real Win32: started, copied and remembered as they are. The record is 8-bit
// text in the system code page while the folder fits it, UTF-8 behind a byte-order mark when
// it does not, and either way the next start offers the same folder.

TEST_F(Robustness, UnicodeInstallersStartFromTheirOwnFolder) {
  for (std::wstring folder : {L"D:\\ÁRVÍZ\\TŰRŐ", L"D:\\漢字😀"}) {
    CountInputs(1);
    SCOPED_TRACE(Utf8(folder));
    FreshDisc();
    PutProbe(folder + L"\\SETUP.EXE");
    auto run = Run(folder + L"\\SETUP.EXE");
    ASSERT_TRUE(run.started());
    Ending end = run.WaitForEnd();
    ASSERT_FALSE(end.box) << "unexpected " << Describe(*end.box);
    ASSERT_TRUE(end.exitCode);
    EXPECT_EQ(*end.exitCode, kDone);
    auto runs = ProbeRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Utf8(runs[0].commandLine), Utf8(folder + L"\\SETUP.EXE"));
    EXPECT_EQ(Utf8(runs[0].currentDir), Utf8(folder));
  }
}

TEST_F(Robustness, UnicodeFoldersAreCopiedIntoAndRemembered) {
  struct Case {
    std::wstring file;    // on the disc
    std::wstring folder;  // typed into the copy group
  };
  const Case cases[] = {
      {L"D:\\ÁRVÍZ\\TŰRŐ.ZIP", L"C:\\TÜKÖRFÚRÓ"},
      {L"D:\\ÁRVÍZ\\TŰRŐ.ZIP", L"C:\\ŐSZI ŰR"},
      {L"D:\\漢字\\ファイル.ZIP", L"C:\\漢字"},
      {L"D:\\😀\\😀.ZIP", L"E:\\ÜDV😀"},
  };
  const std::wstring record = WindowsDir() + L"\\Kolvar.log";
  for (const Case& c : cases) {
    CountInputs(1);
    SCOPED_TRACE(Utf8(c.folder));
    FreshDisc();
    const std::string content = "archive " + Utf8(c.file);
    WriteBytes(c.file, content);
    WriteBytes(L"D:\\Kolvar.ext", Table({"ZIP {C}"}));
    const std::wstring name = c.file.substr(c.file.find_last_of(L'\\') + 1);
    RemoveCopy(c.folder, name);
    {
      auto run = Run(c.file);
      auto window = OpenCopyWindow(run);
      ASSERT_TRUE(window) << "the launcher window did not come up";
      EXPECT_EQ(Utf8(window->Caption()), Utf8(L"Kolvar - " + name));
      CopyInto(*window, c.folder);
      Ending end = run.WaitForEnd();
      ASSERT_FALSE(end.box) << "unexpected " << Describe(*end.box);
      ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
      EXPECT_EQ(*end.exitCode, kDone);
    }
    EXPECT_TRUE(ReadFileBytes(c.folder + L"\\" + name) == content) << "the copy differs";

    const auto ansi = InCodePage(c.folder);
    const std::string expected = ansi ? *ansi + "\r\n" : "\xEF\xBB\xBF" + Utf8(c.folder) + "\r\n";
    EXPECT_EQ(Hex(ReadFileBytes(record)), Hex(expected));

    auto again = Run(c.file);
    auto window = OpenCopyWindow(again);
    ASSERT_TRUE(window) << "the launcher window did not come up the second time";
    EXPECT_EQ(Utf8(WindowDriver::TextOf(window->txtCopy)), Utf8(c.folder));
    window->ClickCloseBox();
    Ending end = again.WaitForEnd();
    ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
    EXPECT_EQ(*end.exitCode, kDone);
    RemoveCopy(c.folder, name);
  }
}

// ---------------------------------------------------------------------------------------------
// Long paths: a destination whose full path is over 260 characters.

TEST_F(Robustness, LongDestinationPath) {
  CountInputs(1);
  // The folder field takes 63 characters; the file name makes the rest.
  const std::wstring folder = L"C:\\" + std::wstring(55, L'H');
  const std::wstring name = std::wstring(200, L'N') + L".ZIP";
  const std::wstring file = L"D:\\L\\" + name;
  const std::wstring destination = folder + L"\\" + name;
  ASSERT_GT(destination.size(), 260u);
  RemoveCopy(folder, name);
  WriteBytes(file, "long");
  WriteBytes(L"D:\\Kolvar.ext", Table({"ZIP {C}"}));
  auto run = Run(file);
  auto window = OpenCopyWindow(run);
  ASSERT_TRUE(window) << "the launcher window did not come up";
  CopyInto(*window, folder);
  Ending end = run.WaitForEnd();
  ASSERT_FALSE(end.box) << "unexpected " << Describe(*end.box);
  ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
  EXPECT_EQ(*end.exitCode, kDone);
  EXPECT_EQ(ReadFileBytes(destination), "long");
  RemoveCopy(folder, name);
}

// A folder over 260 characters cannot be typed (the field takes 63) but can be remembered.
TEST_F(Robustness, LongRememberedFolder) {
  CountInputs(1);
  std::wstring folder = L"E:\\LONG";
  for (int i = 0; i < 5; ++i) folder += L"\\" + std::wstring(60, static_cast<wchar_t>(L'A' + i));
  ASSERT_GT(folder.size(), 260u);
  WriteBytes(folder + L"\\KEEP.TXT", "x");
  WriteBytes(WindowsDir() + L"\\Kolvar.log", Utf8(folder) + "\r\n");
  WriteBytes(L"D:\\DOCS\\A.ZIP", "zip");
  WriteBytes(L"D:\\Kolvar.ext", Table({"ZIP {C}"}));
  auto run = Run(L"D:\\DOCS\\A.ZIP");
  auto window = OpenCopyWindow(run);
  ASSERT_TRUE(window) << "the launcher window did not come up";
  EXPECT_EQ(Utf8(WindowDriver::TextOf(window->txtCopy)), Utf8(folder));
  WindowDriver::PressEnter(window->txtCopy);
  Ending end = run.WaitForEnd();
  ASSERT_FALSE(end.box) << "unexpected " << Describe(*end.box);
  ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
  EXPECT_EQ(*end.exitCode, kDone);
  EXPECT_EQ(ReadFileBytes(folder + L"\\A.ZIP"), "zip");
  EXPECT_EQ(ReadFileBytes(WindowsDir() + L"\\Kolvar.log"), Utf8(folder) + "\r\n");
}

// Starts a program of the Linux side (Z:\bin\...); false when it could not be started. Its end
// and its exit code do not come through Wine: wait for what it does.
bool StartHost(std::wstring commandLine) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi)) {
    return false;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

// The Linux path of a path on drive C: of the prefix; empty when there is no prefix.
std::wstring UnixPathOnC(const std::wstring& path) {
  wchar_t prefix[1024];
  const DWORD length = GetEnvironmentVariableW(L"WINEPREFIX", prefix, 1024);
  if (length == 0 || length >= 1024) return {};
  std::wstring out = std::wstring(prefix, length) + L"/drive_c/" + path.substr(3);
  for (wchar_t& c : out) c = c == L'\\' ? L'/' : c;
  return out;
}

// Removes a file or a link to a file that is there (the link itself, not what it points at),
// and waits until it is gone: the Linux side's rm runs on after StartHost returns.
void RemoveTaken(const std::wstring& path) {
  if (!Exists(path)) return;
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  const std::wstring linuxPath = UnixPathOnC(path);
  if (linuxPath.empty() || !StartHost(L"Z:\\bin\\rm -f \"" + linuxPath + L"\""))
    DeleteFileW(path.c_str());
  for (DWORD waited = 0; Exists(path) && waited < kPatienceMs; waited += 20) Sleep(20);
}

// The name the record's temporary file once had, Kolvar.log.new in the Windows directory, held
// by a user's file, a hidden file or a link to a file elsewhere: a successful copy writes the
// record and leaves each of them, and whatever the link points at, as it was, and leaves no
// other file behind.
TEST_F(Robustness, RecordTemporaryNameOfTheUsersStaysTheUsers) {
  const std::wstring taken = WindowsDir() + L"\\Kolvar.log.new";
  const std::wstring target = L"C:\\KOLVAR-LINK-TARGET.TXT";
  enum class Kind { File, Hidden, Link };
  for (Kind kind : {Kind::File, Kind::Hidden, Kind::Link}) {
    SCOPED_TRACE(kind == Kind::File ? "file" : kind == Kind::Hidden ? "hidden file" : "link");
    CountInputs(1);
    FreshDisc();
    WriteBytes(target, "the link's target");  // before: a link left behind points here
    RemoveTaken(taken);
    if (kind == Kind::Link) {
      const std::wstring from = UnixPathOnC(target), to = UnixPathOnC(taken);
      if (from.empty()) GTEST_SKIP() << "no WINEPREFIX to make a link in";
      ASSERT_TRUE(StartHost(L"Z:\\bin\\ln -s \"" + from + L"\" \"" + to + L"\""));
      for (DWORD waited = 0; !Exists(taken) && waited < kPatienceMs; waited += 20) Sleep(20);
      ASSERT_EQ(ReadFileBytes(taken), "the link's target") << "no link made";
    } else {
      WriteBytes(taken, "the user's own");
      if (kind == Kind::Hidden) SetFileAttributesW(taken.c_str(), FILE_ATTRIBUTE_HIDDEN);
    }
    const std::string before = ReadFileBytes(taken);
    const std::vector<std::wstring> names = NamesIn(WindowsDir());
    WriteBytes(L"D:\\DOCS\\A.ZIP", "zip");
    WriteBytes(L"D:\\Kolvar.ext", Table({"ZIP {C}"}));

    auto run = Run(L"D:\\DOCS\\A.ZIP");
    auto window = OpenCopyWindow(run);
    ASSERT_TRUE(window) << "the launcher window did not come up";
    CopyInto(*window, L"E:\\SAVE");
    Ending end = run.WaitForEnd();
    ASSERT_FALSE(end.box) << "unexpected " << Describe(*end.box);
    ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
    EXPECT_EQ(*end.exitCode, kDone);
    EXPECT_EQ(ReadFileBytes(L"E:\\SAVE\\A.ZIP"), "zip");
    EXPECT_EQ(ReadFileBytes(WindowsDir() + L"\\Kolvar.log"), "E:\\SAVE\r\n");
    EXPECT_EQ(ReadFileBytes(taken), before);
    EXPECT_EQ(ReadFileBytes(target), "the link's target");
    if (kind == Kind::Hidden) {
      EXPECT_NE(GetFileAttributesW(taken.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    }
    std::vector<std::wstring> expected = names;
    if (std::find(expected.begin(), expected.end(), L"Kolvar.log") == expected.end()) {
      expected.push_back(L"Kolvar.log");
      std::sort(expected.begin(), expected.end());
    }
    std::vector<std::wstring> after = NamesIn(WindowsDir());
    std::sort(after.begin(), after.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
  }
  RemoveTaken(taken);
  DeleteFileW(target.c_str());
}

// A folder of exactly `length` characters on E:, levels of up to 100 characters.
std::wstring DeepFolder(size_t length) {
  std::wstring folder = L"E:\\DEEP";
  for (wchar_t letter = L'A'; folder.size() < length; letter = letter == L'Z' ? L'A' : letter + 1) {
    folder += L"\\" + std::wstring(std::min<size_t>(100, length - folder.size() - 1), letter);
  }
  return folder;
}

// The form of a path that the file calls take at any length.
std::wstring Long(const std::wstring& path) {
  return L"\\\\?\\" + path;
}

// Every folder below `folder`, by full path, as far down as the system can reach.
void FoldersBelow(const std::wstring& folder, std::vector<std::wstring>& out) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(Long(folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L".." || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      continue;
    out.push_back(folder + L"\\" + name);
    FoldersBelow(out.back(), out);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Folders far deeper than any current directory can be (Windows refuses one of MAX_PATH or
// more): each level is made by its full path. The folder text comes from the folder list or
// the record in use (the field takes 63 characters from the keyboard); here it is put into the
// field directly, with the first half of its levels already there. Up to the length this
// machine's file system can hold, the copy lands; beyond it, it is reported and the window
// comes back. Nothing hangs, and no folder is made that the text does not name. A folder of 250
// characters is one that CreateDirectoryW refuses in its plain form (from MAX_PATH - 12 on)
// though a file in it is still under MAX_PATH.
TEST_F(Robustness, DeepFoldersAreMadeByTheirFullPaths) {
  for (size_t length : {size_t{250}, size_t{300}, size_t{600}, size_t{1000}, size_t{32000}}) {
    SCOPED_TRACE("folder of " + std::to_string(length) + " characters");
    CountInputs(1);
    FreshDisc();
    const std::wstring folder = DeepFolder(length);
    ASSERT_EQ(folder.size(), length);
    std::vector<std::wstring> levels;
    for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos;
         at = folder.find(L'\\', at + 1)) {
      levels.push_back(folder.substr(0, at));
    }
    levels.push_back(folder);
    for (size_t i = 0; i < levels.size() / 2; ++i)
      CreateDirectoryW(Long(levels[i]).c_str(), nullptr);
    WriteBytes(L"D:\\DOCS\\A.ZIP", "zip");
    WriteBytes(L"D:\\Kolvar.ext", Table({"ZIP {C}"}));

    auto run = Run(L"D:\\DOCS\\A.ZIP");
    auto window = OpenCopyWindow(run);
    ASSERT_TRUE(window) << "the launcher window did not come up";
    SendMessageW(window->txtCopy, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    ASSERT_EQ(WindowDriver::TextOf(window->txtCopy).size(), length);
    WindowDriver::PressEnter(window->txtCopy);
    Ending end = run.WaitForEnd();
    const bool landed = !end.box;
    if (end.box) {
      // Reported as a folder that cannot be made, with the controls back.
      EXPECT_EQ(Utf8(end.box->title), "Hiba!") << Describe(*end.box);
      run.Answer(*end.box, IDOK);
      WaitUntilGone(end.box->window);
      std::cout << "[ deep     ] " << length << " characters: " << Describe(*end.box) << std::endl;
      for (DWORD waited = 0; !IsWindowEnabled(window->btnCopy) && waited < kPatienceMs;
           waited += 20)
        Sleep(20);
      EXPECT_TRUE(IsWindowEnabled(window->btnCopy)) << "the controls did not come back";
      window->ClickCloseBox();
      end = run.WaitForEnd();
      ASSERT_FALSE(end.box) << "unexpected " << Describe(*end.box);
    }
    ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
    EXPECT_EQ(*end.exitCode, kDone);
    std::cout << "[ deep     ] " << length << " characters: " << (landed ? "copied" : "reported")
              << std::endl;
    if (length <= 1000) {
      EXPECT_TRUE(landed) << "a folder this file system holds was refused";
    }
    if (landed) {
      EXPECT_EQ(ReadFileBytes(Long(folder + L"\\A.ZIP")), "zip");
      EXPECT_TRUE(ReadFileBytes(WindowsDir() + L"\\Kolvar.log") == Utf8(folder) + "\r\n");
    } else {
      EXPECT_FALSE(Exists(WindowsDir() + L"\\Kolvar.log"));
    }
    std::vector<std::wstring> made;
    FoldersBelow(L"E:", made);
    ASSERT_FALSE(made.empty());
    for (const std::wstring& path : made) {
      EXPECT_NE(std::find(levels.begin(), levels.end(), path), levels.end())
          << "made " << Utf8(path.substr(0, 200)) << "... (" << path.size() << " characters)";
    }
    if (landed) {
      EXPECT_EQ(made.size(), levels.size());
    }
  }
}

// Makes every level of `folder` by its long form.
void MakeDeepFolder(const std::wstring& folder) {
  for (size_t at = folder.find(L'\\', 3);; at = folder.find(L'\\', at + 1)) {
    CreateDirectoryW(Long(folder.substr(0, at)).c_str(), nullptr);
    if (at == std::wstring::npos) return;
  }
}

// Enter in the folder field copies A.ZIP into the folder shown there: Kolvar ends without a
// report, the file lands whole and the record names the folder.
void ExpectEnterCopiesInto(KolvarProcess& run, const WindowDriver& window,
                           const std::wstring& folder) {
  WindowDriver::PressEnter(window.txtCopy);
  Ending end = run.WaitForEnd();
  ASSERT_FALSE(end.box) << "unexpected " << Describe(*end.box);
  ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
  EXPECT_EQ(*end.exitCode, kDone);
  EXPECT_EQ(ReadFileBytes(Long(folder + L"\\A.ZIP")), "zip");
  EXPECT_TRUE(ReadFileBytes(WindowsDir() + L"\\Kolvar.log") == Utf8(folder) + "\r\n");
}

// A copy into a folder past MAX_PATH, every level of which Kolvar makes, lands: the file is
// there, the record names the folder, and nothing else is left (no temporary file beside the
// copy, no folder the text does not name). A disc file past MAX_PATH is found and copied too.
// Windows without the long-path setting takes these paths only in their long form, in every
// call: the folders, the new file, its rename by handle, the search for the disc file.
TEST_F(Robustness, CopiesIntoDeepFoldersLand) {
  const struct {
    size_t folder;    // characters of the destination folder
    size_t discFile;  // characters of the disc file's folder (0: D:\DOCS)
  } cases[] = {{300, 0}, {600, 0}, {1000, 0}, {300, 400}};
  for (const auto& c : cases) {
    SCOPED_TRACE("folder of " + std::to_string(c.folder) + " characters, disc folder of " +
                 std::to_string(c.discFile));
    CountInputs(1);
    FreshDisc();
    const std::wstring folder = DeepFolder(c.folder);
    std::wstring discFolder = L"D:\\DOCS";
    if (c.discFile > 0) {
      discFolder = L"D" + DeepFolder(c.discFile).substr(1);
      ASSERT_EQ(discFolder.size(), c.discFile);
    }
    MakeDeepFolder(discFolder);
    const std::wstring source = discFolder + L"\\A.ZIP";
    {
      UniqueHandle file(CreateFileW(Long(source).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_TRUE(file.valid()) << GetLastError();
      DWORD written = 0;
      ASSERT_TRUE(WriteFile(file.get(), "zip", 3, &written, nullptr));
    }
    WriteBytes(L"D:\\Kolvar.ext", Table({"ZIP {C}"}));

    auto run = Run(source);
    auto window = OpenCopyWindow(run);
    ASSERT_TRUE(window) << "the launcher window did not come up";
    SendMessageW(window->txtCopy, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    ASSERT_NO_FATAL_FAILURE(ExpectEnterCopiesInto(run, *window, folder));
    EXPECT_EQ(NamesIn(Long(folder)), std::vector<std::wstring>{L"A.ZIP"});
    std::vector<std::wstring> made;
    FoldersBelow(L"E:", made);
    std::vector<std::wstring> levels;
    for (size_t at = folder.find(L'\\', 3);; at = folder.find(L'\\', at + 1)) {
      levels.push_back(folder.substr(0, at));
      if (at == std::wstring::npos) break;
    }
    EXPECT_EQ(made, levels);
    EXPECT_EQ(ReadFileBytes(Long(source)), "zip");
  }
}

// A remembered folder deeper than any current directory (613 characters), shown by the folder
// list and copied into with Enter, as a user who opened it in the list would.
TEST_F(Robustness, RememberedDeepFolderIsCopiedInto) {
  CountInputs(1);
  const std::wstring folder = DeepFolder(613);
  ASSERT_TRUE(CreateDirectoryW(Long(L"E:\\DEEP").c_str(), nullptr));
  for (size_t at = folder.find(L'\\', 8); at != std::wstring::npos; at = folder.find(L'\\', at + 1))
    CreateDirectoryW(Long(folder.substr(0, at)).c_str(), nullptr);
  ASSERT_TRUE(CreateDirectoryW(Long(folder).c_str(), nullptr));
  WriteBytes(WindowsDir() + L"\\Kolvar.log", Utf8(folder) + "\r\n");
  WriteBytes(L"D:\\DOCS\\A.ZIP", "zip");
  WriteBytes(L"D:\\Kolvar.ext", Table({"ZIP {C}"}));
  auto run = Run(L"D:\\DOCS\\A.ZIP");
  auto window = OpenCopyWindow(run);
  ASSERT_TRUE(window) << "the launcher window did not come up";
  EXPECT_EQ(WindowDriver::TextOf(window->txtCopy), folder);
  ExpectEnterCopiesInto(run, *window, folder);
}

// The start with "[path]" into a deep folder: the folder is made and handed to the program
// whole, which starts in the disc file's folder as always; a folder too long to pass on in a
// command line is reported and nothing is started.
TEST_F(Robustness, StartIntoADeepFolder) {
  for (size_t length : {size_t{600}, size_t{32000}}) {
    SCOPED_TRACE("folder of " + std::to_string(length) + " characters");
    CountInputs(1);
    FreshDisc();
    LayOutArchive("{CT}");
    const std::wstring folder = DeepFolder(length);
    auto run = Run(L"D:\\DEMO\\GAME.ZIP");
    auto window = OpenCopyWindow(run);
    ASSERT_TRUE(window) << "the launcher window did not come up";
    SendMessageW(window->txtCopy, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    WindowDriver::Click(window->btnStart);
    Ending end = run.WaitForEnd();
    if (length == 600) {
      ASSERT_FALSE(end.box) << "unexpected " << Describe(*end.box);
      ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
      EXPECT_EQ(*end.exitCode, kDone);
      auto runs = ProbeRuns();
      ASSERT_EQ(runs.size(), 1u);
      EXPECT_TRUE(runs[0].commandLine ==
                  L"D:\\TOOLS\\UNZIP.EXE D:\\DEMO\\GAME.ZIP  " + folder + L" ")
          << Utf8(runs[0].commandLine.substr(0, 300));
      EXPECT_EQ(Utf8(runs[0].currentDir), "D:\\DEMO");
      EXPECT_TRUE(FolderExists(Long(folder)));
      continue;
    }
    // Too long for this file system, or for a command line: a report, never a hang.
    ASSERT_TRUE(end.box) << "no report";
    std::cout << "[ deep     ] start into " << length << " characters: " << Utf8(end.box->title)
              << " | " << Utf8(end.box->text) << std::endl;
    run.Answer(*end.box, IDOK);
    WaitUntilGone(end.box->window);
    if (Utf8(end.box->title) == "Hiba!") window->ClickCloseBox();  // the controls came back
    end = run.WaitForEnd();
    ASSERT_FALSE(end.box) << "unexpected " << Describe(*end.box);
    ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
    EXPECT_TRUE(ProbeRuns().empty());
  }
}

}  // namespace
}  // namespace e2e
