// KolvarCheck.exe under Wine: the console program built beside Kolvar.exe, run on the sample
// disc with one planted fault of each kind and on the demo disc laid out as a publisher would;
// its report in a pipe and on a console, and its manifest.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/checker_run.h"
#include "tests/e2e/harness/test_machine.h"
#include "tests/e2e/harness/win_text.h"
#include "tests/strict/start/strict_start.h"

namespace e2e {
namespace {

// Every file and folder below folder with its size and last write time.
std::string Snapshot(const std::wstring& folder) {
  std::string out;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return out;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    out += Utf8(folder + L"\\" + name) + "|" + std::to_string(found.nFileSizeLow) + "|" +
           std::to_string(found.ftLastWriteTime.dwLowDateTime) + "\n";
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) out += Snapshot(folder + L"\\" + name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return out;
}

TEST(Checker, SampleDiscNamesEachPlantedFault) {
  ResetMachine();
  WriteBytes(L"E:\\WIN\\Kolvar.ext", std::string(32001, 'x'));
  const CheckRun run = RunChecker(L"\"" + SourcePath(L"tests/unit/checker/sample-disc") +
                                  L"\" --drive D: --windows-dir C:\\WINDOWS "
                                  L"--windows-table E:\\WIN\\Kolvar.ext");
  EXPECT_EQ(run.exitCode, 1u) << run.out;
  // Each fault with the line of the disc's table (named as the checker read it) or its file.
  const std::string table = Utf8(SourcePath(L"tests/unit/checker/sample-disc")) + "\\Kolvar.ext";
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"table-too-long", "E:\\WIN\\Kolvar.ext"},  {"case-mismatch", table + " line 2"},
      {"missing-program", table + " line 3"},     {"duplicate-entry", table + " line 4"},
      {"lower-case-letters", table + " line 5"},  {"unknown-letters", table + " line 6"},
      {"unused-entry", table + " line 7"},        {"non-ascii", table + " line 8"},
      {"lf-line-ends", table + " line 9"},        {"unknown-letters", table + " line 11"},
      {"brackets", table + " line 12"},           {"no-program", table + " line 13"},
      {"not-an-entry", table + " line 14"},       {"relative-program", table + " line 15"},
      {"missing-program", table + " line 16"},    {"leading-space", table + " line 17"},
      {"not-a-program", table + " line 18"},      {"no-letters", table + " line 19"},
      {"batch-name", "D:\\DEMO\\100%.BAT"},       {"space-in-path", "D:\\MY FILES\\A.ZIP"},
      {"not-a-program", "D:\\TOOLS\\BROKEN.EXE"}, {"reader-machine", table + " line 2"},
  };
  for (const auto& [kind, where] : expected) {
    const std::string wanted = kind + "  " + where + ":";
    EXPECT_NE(run.out.find(wanted), std::string::npos) << wanted << "\n" << run.out;
  }
  EXPECT_NE(run.out.find("21 fault(s)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("RTF: opened at once"), std::string::npos) << run.out;
}

TEST(Checker, DemoDiscChecksClean) {
  ResetMachine();
  for (const wchar_t* file :
       {L"Kolvar.ext", L"DEMO\\GAME.ZIP", L"DEMO\\START.BAT", L"DISK1\\README.TXT",
        L"DOCS\\CIKK.DOC", L"DOCS\\MELLEKLET.PDF", L"DOCS\\README.TXT"}) {
    auto bytes = ReadBytes(SourcePath(std::wstring(L"demo\\") + file));
    ASSERT_TRUE(bytes);
    WriteBytes(std::wstring(L"D:\\") + file, *bytes);
  }
  PutKolvar(L"D:\\");
  for (const wchar_t* standIn :
       {L"D:\\DISK1\\SETUP.EXE", L"D:\\TOOLS\\UNZIP.EXE", L"D:\\TOOLS\\VIEW.EXE"})
    PutProbe(standIn);
  const std::string before = Snapshot(L"D:");
  const CheckRun run = RunChecker(L"D:\\");
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(Snapshot(L"D:"), before) << "the check changed the disc";
  EXPECT_NE(run.out.find("0 fault(s)"), std::string::npos) << run.out;
  for (const char* group :
       {"ZIP: window  [D:\\Kolvar.ext line 1: %cd%:\\TOOLS\\UNZIP.EXE {CT}]",
        "command: \"D:\\TOOLS\\UNZIP.EXE <file> [path] \"", "TXT: opened at once", "DOC: window",
        "command: \"D:\\TOOLS\\VIEW.EXE <file>\"", "EXE: installer, started from its folder",
        "  D:\\DISK1\\SETUP.EXE", "  D:\\DOCS\\MELLEKLET.PDF"})
    EXPECT_NE(run.out.find(group), std::string::npos) << group << "\n" << run.out;
  // Without the tools the disc names, the check fails and says which.
  DeleteFileW(L"D:\\TOOLS\\VIEW.EXE");
  const CheckRun missing = RunChecker(L"D:\\");
  EXPECT_EQ(missing.exitCode, 1u) << missing.out;
  EXPECT_NE(missing.out.find("missing-program  D:\\Kolvar.ext line 4"), std::string::npos)
      << missing.out;
}

// What a file or a pipe gets: UTF-8 behind one byte-order mark, every line ended by CR LF, so
// that Notepad and every code page's editor read the Hungarian texts and the lines right.
TEST(Checker, RedirectedReportIsUtf8WithByteOrderMarkAndCrLf) {
  ResetMachine();
  const std::wstring disc =
      L"\"" + SourcePath(L"tests/unit/checker/sample-disc") + L"\" --drive D:";
  for (const wchar_t* extra : {L"", L" --faults-only"}) {
    SCOPED_TRACE(Utf8(extra));
    const CheckRun run = RunChecker(disc + extra);
    EXPECT_EQ(run.exitCode, 1u) << run.out;
    ASSERT_EQ(run.out.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark:\n" << run.out;
    EXPECT_EQ(run.out.find("\xEF\xBB\xBF", 3), std::string::npos) << "a second mark";
    for (std::size_t at = run.out.find('\n'); at != std::string::npos;
         at = run.out.find('\n', at + 1))
      ASSERT_TRUE(at > 0 && run.out[at - 1] == '\r') << "a line end without CR at " << at;
    ASSERT_GE(run.out.size(), 2u);
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "\r\n");
    EXPECT_NE(run.out.find("(\"Hib\xC3\xA1s param\xC3\xA9ter!\")"), std::string::npos) << run.out;
  }
}

// The faults without the files: one line per group with its count, the faults, the summary.
TEST(Checker, FaultsOnlyGivesGroupCountsFaultsAndTheSummary) {
  ResetMachine();
  const std::wstring disc =
      L"\"" + SourcePath(L"tests/unit/checker/sample-disc") + L"\" --drive D:";
  const CheckRun full = RunChecker(disc);
  const CheckRun brief = RunChecker(disc + L" --faults-only");
  EXPECT_EQ(brief.exitCode, full.exitCode);
  // Each group of the full report counts its files, and the counts add up to the files
  // listed; the brief report lists no file.
  std::size_t groups = 0, counted = 0, listed = 0;
  for (std::size_t at = 0; at < full.out.size();) {
    const std::size_t end = std::min(full.out.find("\r\n", at), full.out.size());
    const std::string line = full.out.substr(at, end - at);
    at = end + 2;
    if (line.rfind("  D:\\", 0) == 0) ++listed;
    if (line.rfind("    ", 0) == 0 && line.size() > 13 &&
        line.compare(line.size() - 9, 9, " file(s):") == 0) {
      ++groups;
      counted += std::stoul(line.substr(4));
    }
  }
  EXPECT_GT(groups, 5u) << full.out;
  EXPECT_EQ(counted, listed) << full.out;
  EXPECT_EQ(brief.out.find("\r\n  D:\\DEMO\\GAME.ZIP\r\n"), std::string::npos) << brief.out;
  EXPECT_NE(brief.out.find("\r\nGroups ("), std::string::npos) << brief.out;
  EXPECT_NE(brief.out.find("  EXE: installer, started from its folder  1 file(s)\r\n"),
            std::string::npos)
      << brief.out;
  EXPECT_EQ(brief.out.find("\r\nNotes ("), std::string::npos) << brief.out;
  // The faults are the same lines in both, and both end with the same summary.
  const auto faults = [](const std::string& out) {
    const auto at = out.find("\r\nFaults (");
    return at == std::string::npos ? std::string()
                                   : out.substr(at, out.find("\r\n\r\n", at + 2) - at);
  };
  EXPECT_FALSE(faults(brief.out).empty()) << brief.out;
  EXPECT_EQ(faults(brief.out), faults(full.out));
  const auto lastLine = [](const std::string& out) {
    return out.substr(out.rfind("\r\n", out.size() - 3) + 2);
  };
  EXPECT_EQ(lastLine(brief.out), lastLine(full.out));
  const auto headed = [&](const char* title) {
    const auto at = full.out.find(std::string("\r\n") + title + " (");
    return at == std::string::npos
               ? std::string("0")
               : full.out.substr(at + 4 + std::strlen(title),
                                 full.out.find(')', at) - at - 4 - std::strlen(title));
  };
  EXPECT_EQ(lastLine(full.out), "Summary: " + headed("Faults") + " fault(s), " + headed("Notes") +
                                    " note(s); " + std::to_string(listed) + " file(s) in " +
                                    std::to_string(groups) + " group(s)\r\n")
      << lastLine(full.out);
}

// A console gets the report as UTF-16 through WriteConsoleW, in pieces: a report much longer
// than one piece, with Hungarian names, arrives whole and unchanged on the console's screen.
TEST(Checker, ConsoleShowsTheWholeReportInItsOwnLetters) {
  ResetMachine();
  constexpr int kFiles = 1500;  // about 60,000 characters: several pieces
  WriteBytes(L"D:\\Kolvar.ext", Table({"TXT {C}"}));
  PutKolvar(L"D:\\");
  for (int i = 0; i < kFiles; ++i)
    WriteBytes(L"D:\\\u00C1RV\u00CDZT\u0170R\u0150\\T\u00DCK\u00D6RF\u00DAR\u00D3G\u00C9P" +
                   std::to_wstring(10000 + i) + L".TXT",
               "");
  // The driver's own console, and a screen buffer tall enough for every line, handed to the
  // checker as its standard output.
  FreeConsole();
  ASSERT_TRUE(AllocConsole()) << GetLastError();
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE screen =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherit, CONSOLE_TEXTMODE_BUFFER, nullptr);
  ASSERT_NE(screen, INVALID_HANDLE_VALUE) << GetLastError();
  const SHORT width = 120, height = kFiles + 100;
  ASSERT_TRUE(SetConsoleScreenBufferSize(screen, COORD{width, height})) << GetLastError();
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = screen;
  si.hStdError = screen;
  si.hStdInput = nullptr;
  PROCESS_INFORMATION pi{};
  std::wstring command = L"\"" + CheckerPath() + L"\" D:\\";
  std::wstring why;
  ASSERT_TRUE(
      strict::StartUnderLayer(nullptr, command.data(), TRUE, 0, nullptr, L"C:\\", &si, &pi, &why))
      << Utf8(why);
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD exitCode = 99;
  GetExitCodeProcess(pi.hProcess, &exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::vector<std::wstring> lines;
  for (SHORT row = 0; row < height; ++row) {
    std::wstring line(width, L' ');
    DWORD got = 0;
    ReadConsoleOutputCharacterW(screen, line.data(), width, COORD{0, row}, &got);
    line.resize(line.find_last_not_of(L' ') + 1);
    lines.push_back(line);
  }
  CloseHandle(screen);
  FreeConsole();
  EXPECT_EQ(exitCode, 0u);
  int shown = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::wstring file =
        L"  D:\\\u00C1RV\u00CDZT\u0170R\u0150\\T\u00DCK\u00D6RF\u00DAR\u00D3G\u00C9P" +
        std::to_wstring(10000 + i) + L".TXT";
    shown += std::count(lines.begin(), lines.end(), file) == 1;
  }
  EXPECT_EQ(shown, kFiles);
  std::wstring all;
  for (const auto& line : lines) all += line + L"\n";
  EXPECT_NE(all.find(L"    " + std::to_wstring(kFiles) + L" file(s):\n"), std::wstring::npos);
  // The byte-order mark and CR are for files only.
  EXPECT_EQ(all.find(L'\uFEFF'), std::wstring::npos);
  EXPECT_NE(all.find(L"\nSummary: 0 fault(s), 0 note(s); " + std::to_wstring(kFiles) + L" file(s)"),
            std::wstring::npos)
      << Utf8(all.substr(all.size() > 400 ? all.size() - 400 : 0));
}

// The checker's manifest is Kolvar's in what a console program needs: the same supported
// systems, long paths, no elevation.
TEST(Checker, ManifestIsLikeKolvars) {
  const auto manifestOf = [](const std::wstring& exe) {
    std::string text;
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return text;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST))
      if (HGLOBAL loaded = LoadResource(module, found))
        text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    FreeLibrary(module);
    return text;
  };
  const std::string kolvar = manifestOf(Environment(L"KOLVAR_E2E_KOLVAR"));
  const std::string checker = manifestOf(CheckerPath());
  ASSERT_FALSE(kolvar.empty());
  ASSERT_FALSE(checker.empty()) << "KolvarCheck.exe has no manifest";
  const auto section = [](const std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    return at == std::string::npos ? std::string() : text.substr(at, text.find(to, at) - at);
  };
  const std::string systems = section(kolvar, "<compatibility", "</compatibility>");
  EXPECT_NE(systems.find("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"), std::string::npos);
  EXPECT_EQ(section(checker, "<compatibility", "</compatibility>"), systems);
  for (const char* setting :
       {"<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true<",
        "<requestedExecutionLevel level=\"asInvoker\""}) {
    EXPECT_NE(kolvar.find(setting), std::string::npos) << setting;
    EXPECT_NE(checker.find(setting), std::string::npos) << setting << "\n" << checker;
  }
}

TEST(Checker, UsageErrorsEndWithTwo) {
  EXPECT_EQ(RunChecker(L"").exitCode, 2u);
  EXPECT_EQ(RunChecker(L"D:\\ --colour").exitCode, 2u);
  EXPECT_EQ(RunChecker(L"D:\\NO-SUCH-FOLDER").exitCode, 2u);
  const CheckRun help = RunChecker(L"--help");
  EXPECT_EQ(help.exitCode, 0u);
  EXPECT_NE(help.out.find("Usage: KolvarCheck.exe <disc root>"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace e2e
