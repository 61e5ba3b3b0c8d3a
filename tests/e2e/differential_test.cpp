// KolvarCheck's prediction against the real Kolvar.exe under Wine, file by file and action by
// action, on a disc that holds the files a cover disc holds (installers, documents opened at
// once, archives unpacked into a folder, names with spaces and Hungarian letters, hidden and
// system files, batch files, cmd.exe lines) and a table with the mistakes editors make.
//
// For every file the menu can hand over, Kolvar.exe is started on it as the menu starts it
// (the disc's root as current folder); where its window comes up, it is started again for
// each enabled button (Start with the command as shown, the offered folder put in for
// "[path]"; Copy into the offered folder) and the button is pressed. The probe stands in for
// every program. What happened (the probe's command line, the copy of the probe that ran, its
// folder; the folders made; the file copied and the folder remembered; each message box; the
// exit code; the window's texts and enabled controls) is written in the checker's own
// `--predictions` form and compared line by line with what the checker printed.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/checker_run.h"
#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/test_machine.h"
#include "tests/e2e/harness/win_text.h"
#include "tests/e2e/harness/window_driver.h"

namespace e2e {
namespace {

// The disc's table, line by line (CR LF unless the line says otherwise). UTF-8 behind a
// byte-order mark, for the Hungarian program name.
std::string DiscTable() {
  return "\xEF\xBB\xBF" +
         Table({
             "ZIP %cd%:\\TOOLS\\UNZIP.EXE {CT}",  // an archive unpacked into a folder
             "ARJ TOOLS\\UNARJ.EXE {T}",          // a program path without %cd%:
             "LZH %cd%:\\TOOLS\\LHA.EXE {CZ}",    // a letter Kolvar does not know
             "RAR %cd%:\\TOOLS\\UNRAR.EXE [CT]",  // brackets for braces: opened at once
             "TXT %windir%\\KPROBETX.EXE",        // a document opened at once
             // The program in another case than the disc's ESZKÖZÖK\NÉZŐ.EXE.
             "DOC %cd%:\\eszk\xC3\xB6z\xC3\xB6k\\n\xC3\xA9z\xC5\x91.exe {E}",
             "MID {E}",                           // a start without a program
             "MP3",                               // a line that is no entry
             "BAT {PC}",                          // batch files in the window
             "CMD %cd%:\\TOOLS\\CMD.EXE /c {E}",  // cmd.exe named in the table
             "pdf {C}",                           // an entry in the wrong case
             "ZIP %cd%:\\TOOLS\\OTHER.EXE {C}",   // a second entry, never read
             "DAT {pc}",                          // lower-case letters
             "RAW {X}",                           // no letter at all
             "WAV {C}",                           // no file uses it
             "HLP VIEW.EXE {P}",                  // beside Kolvar.exe, and not there
             "NFO %cd%:\\TOOLS\\VIEW.EXE {E}",
             "HTM %cd%:\\TOOLS\\BROKEN.EXE {E}",  // a program Windows cannot run
             "WRI {}",                            // braces with nothing in them
             // A space first: the entry of names without a dot. With a program: D:\NOEXT
             // started as the program itself is left out. The checker takes it for
             // D:\NOEXT.exe, where Wine runs the file itself, and the CreateProcessW page does
             // not settle it: ".exe is appended" to a name without an extension, but "if the
             // file name contains a path, .exe is not appended".
             " %cd%:\\TOOLS\\VIEW.EXE {PC}",
         }) +
         "INF {C}\n"  // an LF alone: the template runs on into the next line
         "BMP %cd%:\\TOOLS\\VIEW.EXE {PC}\r\n";  // the reader's own table answers first
}

// The probe stands in for these programs.
const wchar_t* const kPrograms[] = {
    L"D:\\TOOLS\\UNZIP.EXE", L"D:\\TOOLS\\UNARJ.EXE",
    L"D:\\TOOLS\\LHA.EXE",   L"D:\\TOOLS\\UNRAR.EXE",
    L"D:\\TOOLS\\CMD.EXE",   L"D:\\TOOLS\\VIEW.EXE",
    L"D:\\DISK1\\SETUP.EXE", L"D:\\GAMES\\INSTALL.EXE",
    L"D:\\PROGS\\APP.EXE",   L"D:\\ESZK\u00D6Z\u00D6K\\N\u00C9Z\u0150.EXE",
};

// Documents, archives and the rest; the last three are made hidden, hidden and system.
const wchar_t* const kDocuments[] = {
    L"D:\\GAMES\\TETRIS.ZIP",
    L"D:\\GAMES\\PATCH_V1.1.ZIP",
    L"D:\\\u00C1RV\u00CDZ\\T\u00DCK\u00D6RF\u00DAR\u00D3.ZIP",
    L"D:\\MY GAMES\\A.ZIP",
    L"D:\\GAMES\\OLD.ARJ",
    L"D:\\UTILS\\TOOLS.LZH",
    L"D:\\UTILS\\DATA.RAR",
    L"D:\\DOCS\\README.TXT",
    L"D:\\DOCS\\OLVASS EL.TXT",
    L"D:\\DOCS\\CIKK.DOC",
    L"D:\\DOCS\\K\u00C9ZIK\u00D6NYV.PDF",
    L"D:\\MUSIC\\SONG.MID",
    L"D:\\MUSIC\\TRACK.MP3",
    L"D:\\DEMO\\100%.BAT",
    L"D:\\DEMO\\RUN.CMD",
    L"D:\\DATA\\X.DAT",
    L"D:\\DATA\\Y.RAW",
    L"D:\\DATA\\SETUP.INF",
    L"D:\\DATA\\INFO.NFO",
    L"D:\\HELP\\TOOL.HLP",
    L"D:\\PICS\\LOGO.BMP",
    L"D:\\NOEXT",
    L"D:\\DOCS\\INDEX.HTM",
    L"D:\\DOCS\\OLD.WRI",
    L"D:\\TOOLS\\BROKEN.EXE",
    L"D:\\DOCS\\REJTETT.TXT",
    L"D:\\DOCS\\REJTETT.PDF",
    L"D:\\DOCS\\RENDSZER.DOC",
};

// Lays the disc out on D:, with Kolvar.exe in its root; true when the hidden and the system
// file kept their marks.
bool LayOutDisc() {
  ResetMachine();
  PutKolvar(L"D:\\");
  WriteBytes(L"D:\\Kolvar.ext", DiscTable());
  for (const wchar_t* program : kPrograms) PutProbe(program);
  PutProbe(WindowsDir() + L"\\KPROBETX.EXE");
  // The reader's own table, which the checker is given too.
  WriteBytes(WindowsDir() + L"\\Kolvar.ext", Table({"BMP {C}"}));
  for (const wchar_t* document : kDocuments) WriteBytes(document, "content of a document\r\n");
  bool marked = true;
  for (const auto& [file, mark] : {std::pair{L"D:\\DOCS\\REJTETT.TXT", FILE_ATTRIBUTE_HIDDEN},
                                   std::pair{L"D:\\DOCS\\REJTETT.PDF", FILE_ATTRIBUTE_HIDDEN},
                                   std::pair{L"D:\\DOCS\\RENDSZER.DOC", FILE_ATTRIBUTE_SYSTEM}}) {
    SetFileAttributesW(file, mark);
    marked = marked && (GetFileAttributesW(file) & mark);
  }
  return marked;
}

// Tabs and line ends inside a field, shown as the checker shows them.
std::string Visible(const std::wstring& text) {
  std::string out;
  for (char c : Utf8(text)) {
    if (c == '\t')
      out += "<TAB>";
    else if (c == '\r')
      out += "<CR>";
    else if (c == '\n')
      out += "<LF>";
    else
      out += c;
  }
  return out;
}

void Field(std::string& line, const char* key, const std::wstring& value) {
  line += '\t';
  line += key;
  line += ' ';
  line += Visible(value);
}

std::wstring ButtonsOf(const MessageBoxSeen& box) {
  std::set<int> ids(box.buttons.begin(), box.buttons.end());
  if (ids.count(IDYES)) return ids.count(IDCANCEL) ? L"Yes/No/Cancel" : L"Yes/No";
  return ids.count(IDCANCEL) ? L"OK/Cancel" : L"OK";
}

// Every folder and file below root ("D:", "C:\VELK_CD"), with root itself when it exists.
void Walk(const std::wstring& root, std::set<std::wstring>& folders,
          std::set<std::wstring>& files) {
  const DWORD attributes = GetFileAttributesW(root.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (root.size() > 2) folders.insert(root);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((root + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      Walk(root + L"\\" + name, folders, files);
    else
      files.insert(root + L"\\" + name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// The places an action can make folders or files in here: the default folder and the two
// test drives (the offered folder is C:\VELK_CD, the reader has no record).
struct Snapshot {
  std::set<std::wstring> folders, files;
  static Snapshot Take() {
    Snapshot s;
    for (const wchar_t* root : {L"C:\\VELK_CD", L"D:", L"E:"}) Walk(root, s.folders, s.files);
    return s;
  }
};

void RemoveTree(const std::wstring& folder) {
  std::set<std::wstring> folders, files;
  Walk(folder, folders, files);
  for (const auto& f : files) {
    SetFileAttributesW(f.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(f.c_str());
  }
  for (auto f = folders.rbegin(); f != folders.rend(); ++f) RemoveDirectoryW(f->c_str());
}

// A reader who never copied anything: no record, no C:\VELK_CD; and the disc as laid out.
void FreshReader(const Snapshot& disc) {
  RemoveTree(L"C:\\VELK_CD");
  DeleteFileW((WindowsDir() + L"\\Kolvar.log").c_str());
  RemoveTree(LocalAppDataDir() + L"\\Kolvar");
  const Snapshot now = Snapshot::Take();
  for (const auto& f : now.files)
    if (!disc.files.count(f)) DeleteFileW(f.c_str());
  for (auto f = now.folders.rbegin(); f != now.folders.rend(); ++f)
    if (!disc.folders.count(*f)) RemoveDirectoryW(f->c_str());
}

// The probe's records: command line, current folder and the copy that ran, in order.
struct ProbeStart {
  std::wstring commandLine, currentDir, image;
};
std::vector<ProbeStart> ProbeStarts() {
  ProbeRuns();  // waits until no probe runs any more
  std::vector<ProbeStart> starts;
  const auto log = ReadBytes(Environment(L"KOLVAR_PROBE_LOG"));
  if (!log) return starts;
  for (std::size_t at = 0; at < log->size();) {
    const std::size_t end = std::min(log->find("\r\n", at), log->size());
    const std::string line = log->substr(at, end - at);
    at = end + 2;
    if (line.rfind("cmdline=", 0) == 0) starts.push_back({Wide(line.substr(8)), L"", L""});
    if (starts.empty()) continue;
    if (line.rfind("cwd=", 0) == 0) starts.back().currentDir = Wide(line.substr(4));
    if (line.rfind("exe=", 0) == 0) starts.back().image = Wide(line.substr(4));
  }
  return starts;
}

struct Observed {
  std::vector<std::string> lines;  // in the checker's form
  bool window = false;
  bool canStart = false, canCopy = false;
};

// What the window shows as it comes up: the checker's "shown" line.
std::string ShownLine(const std::wstring& file, const WindowDriver& w) {
  std::string line = Visible(file) + "\tshown";
  Field(line, "caption", w.Caption());
  Field(line, "command", WindowDriver::TextOf(w.txtStart));
  Field(line, "folder", WindowDriver::TextOf(w.txtCopy));
  Field(line, "frame", WindowDriver::TextOf(w.fraCopy));
  std::wstring bits;
  for (HWND c : {w.txtStart, w.btnStart, w.txtCopy, w.btnCopy, w.drvCopy, w.dirCopy, w.btnExit})
    bits += IsWindowEnabled(c) ? L'1' : L'0';
  Field(line, "enabled", bits);
  return line;
}

// One start of Kolvar on the file for one action ("open", "start", "copy"): for start and copy
// the window's button is pressed once the window is up. Appends the action's line (and for
// an open that shows the window, the window's) to seen.
void RunAction(const std::wstring& kolvar, const std::wstring& file, const std::string& action,
               const Snapshot& disc, Observed& seen) {
  FreshReader(disc);
  const std::size_t startsBefore = ProbeStarts().size();
  Snapshot before = Snapshot::Take();
  KolvarProcess process(kolvar, L" " + file, L"D:\\");
  ASSERT_TRUE(process.started()) << "CreateProcess failed: " << process.startError();

  std::optional<WindowDriver> window;
  std::optional<DWORD> exitCode;
  std::vector<std::wstring> boxes;
  bool pressed = action == "open";
  // After a box, how long Kolvar may take to end before it counts as going on (Wine holds a
  // closing box for about 2 s under a bare X server).
  constexpr DWORD kAfterBoxMs = 8000;
  DWORD waited = 0, sinceBox = 0;
  while (!exitCode && waited < kPatienceMs) {
    Ending end = process.WaitForEnd(0);
    if (end.exitCode) {
      exitCode = end.exitCode;
      break;
    }
    if (end.box) {
      boxes.push_back(end.box->title + L": " + end.box->text + L" (" + ButtonsOf(*end.box) + L")");
      // OK where there is one; else the first button (no question comes up on a fresh machine).
      const auto& ids = end.box->buttons;
      const bool ok = ids.empty() || std::find(ids.begin(), ids.end(), IDOK) != ids.end();
      process.Answer(*end.box, ok ? IDOK : ids.front());
      for (DWORD gone = 0; gone < 5000 && IsWindow(end.box->window); gone += 50) Sleep(50);
      sinceBox = 1;
      continue;
    }
    if (!window) window = WindowDriver::Find(process.processId(), 0);
    if (window && !pressed) {
      // The window is up: what its set-up made is not this action's doing.
      before = Snapshot::Take();
      WindowDriver::Click(action == "start" ? window->btnStart : window->btnCopy);
      pressed = true;
    } else if (window && action == "open" && boxes.empty()) {
      break;  // the window waits for the reader
    }
    if (sinceBox && (sinceBox += 50) > kAfterBoxMs) break;  // the window waits again
    Sleep(50);
    waited += 50;
  }
  ASSERT_TRUE(exitCode || window) << Utf8(file) << " " << action << ": Kolvar neither ended "
                                  << "nor showed its window";

  const Snapshot after = Snapshot::Take();
  const std::vector<ProbeStart> starts = ProbeStarts();
  std::vector<std::wstring> copied;
  for (const auto& f : after.files)
    if (!before.files.count(f)) copied.push_back(f);
  std::wstring recorded;
  if (auto record = ReadBytes(WindowsDir() + L"\\Kolvar.log"))
    recorded = Wide(record->substr(0, record->find("\r\n")));

  std::string outcome = "report";
  if (starts.size() > startsBefore)
    outcome = "started";
  else if (!copied.empty())
    outcome = "copied";
  else if (action == "open" && window && !exitCode)
    outcome = "window";
  std::string line = Visible(file) + "\t" + action + "\t" + outcome;
  if (exitCode && outcome != "window") Field(line, "exit", std::to_wstring(*exitCode));
  for (const auto& box : boxes) Field(line, "box", box);
  if (outcome == "started") {
    const ProbeStart& s = starts[startsBefore];
    Field(line, "start", s.commandLine);
    Field(line, "program", s.image);
    Field(line, "in", s.currentDir);
  }
  for (const auto& f : after.folders)
    if (!before.folders.count(f)) Field(line, "made", f);
  if (outcome == "copied") {
    Field(line, "copied", copied.front());
    Field(line, "recorded", recorded);
    EXPECT_EQ(ReadBytes(copied.front()), ReadBytes(file)) << "the copy differs from the file";
  }
  seen.lines.push_back(line);
  if (action == "open" && window && outcome == "window") {
    seen.window = true;
    seen.lines.push_back(ShownLine(file, *window));
    seen.canStart = IsWindowEnabled(window->btnStart) && IsWindowVisible(window->btnStart);
    seen.canCopy = IsWindowEnabled(window->btnCopy) && IsWindowVisible(window->btnCopy);
  }
  // A window left waiting is closed; the test only watched it.
  if (!exitCode && window) {
    WindowDriver::Click(window->btnExit);
    process.WaitForEnd(5000);
  }
}

// A line in a form where two lines that mean the same are equal: the program's name in upper
// case (Windows finds a file whatever the case of its name), the folders made sorted.
std::string Comparable(const std::string& line) {
  std::vector<std::string> fields;
  for (std::size_t at = 0;;) {
    const std::size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab - at));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  std::vector<std::string> made;
  std::string out;
  for (auto& f : fields) {
    if (f.rfind("program ", 0) == 0) {
      std::wstring name = Wide(f);
      CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
      f = "program " + Utf8(name.substr(8));
    }
    if (f.rfind("made ", 0) == 0) {
      made.push_back(f);
      continue;
    }
    out += (out.empty() ? "" : "\t") + f;
  }
  std::sort(made.begin(), made.end());
  for (const auto& m : made) out += "\t" + m;
  return out;
}

// The checker's lines by file and action ("D:\GAMES\TETRIS.ZIP\topen").
std::map<std::string, std::string> ByKey(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> keyed;
  for (const auto& line : lines) {
    const std::size_t second = line.find('\t', line.find('\t') + 1);
    keyed[line.substr(0, second)] = Comparable(line);
  }
  return keyed;
}

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::string text = out.rfind("\xEF\xBB\xBF", 0) == 0 ? out.substr(3) : out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find("\r\n", at), text.size());
    if (end > at) lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(Differential, EveryFileAndActionAsTheCheckerPredicts) {
  ASSERT_TRUE(LayOutDisc()) << "the hidden and system marks did not stay on the files";
  const std::wstring kolvar = L"D:\\Kolvar.exe";
  const CheckRun check =
      RunChecker(L"D:\\ --predictions --windows-table " + WindowsDir() + L"\\Kolvar.ext");
  ASSERT_TRUE(check.exitCode == 0 || check.exitCode == 1) << check.exitCode << "\n" << check.out;
  const auto predicted = ByKey(Lines(check.out));
  ASSERT_FALSE(predicted.empty()) << "the checker printed no prediction:\n" << check.out;

  std::vector<std::wstring> files(std::begin(kPrograms), std::end(kPrograms));
  files.insert(files.end(), std::begin(kDocuments), std::end(kDocuments));
  const Snapshot disc = Snapshot::Take();
  Observed all;
  for (const auto& file : files) {
    SCOPED_TRACE(Utf8(file));
    Observed seen;
    RunAction(kolvar, file, "open", disc, seen);
    if (seen.canStart) RunAction(kolvar, file, "start", disc, seen);
    if (seen.canCopy) RunAction(kolvar, file, "copy", disc, seen);
    all.lines.insert(all.lines.end(), seen.lines.begin(), seen.lines.end());
  }
  const auto observed = ByKey(all.lines);
  for (const auto& [key, line] : observed) {
    const auto p = predicted.find(key);
    if (p == predicted.end()) {
      ADD_FAILURE() << "Kolvar did this, the checker predicted nothing:\n  " << line;
      continue;
    }
    EXPECT_EQ(p->second, line) << "first the checker's prediction, then Kolvar under Wine";
  }
  for (const auto& [key, line] : predicted)
    if (!observed.count(key))
      ADD_FAILURE() << "predicted, but Kolvar offered no such action:\n  " << line;
  if (HasFailure()) {
    std::string seen;
    for (const auto& line : all.lines) seen += "  " + line + "\n";
    ADD_FAILURE() << "Kolvar under Wine, every file and action:\n" << seen;
  }
  // The disc gives every action each outcome it can have, so none is left uncompared.
  std::set<std::string> kinds;
  for (const auto& line : all.lines) {
    const std::size_t action = line.find('\t') + 1, outcome = line.find('\t', action) + 1;
    const std::string kind = line.substr(action, line.find('\t', outcome) - action);
    kinds.insert(kind.rfind("shown\t", 0) == 0 ? "shown" : kind);
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"open\twindow", "open\tstarted", "open\treport", "shown",
                                          "start\tstarted", "start\treport", "copy\tcopied",
                                          "copy\treport"}));
}

}  // namespace
}  // namespace e2e
