// The benchmarks' driver, run under Wine by scripts/bench. It works the real Kolvar.exe through
// its window like a user (BM_CLICK on "&Másol", later on "&Stop", OK on the notice) and times
// it against a reference program measured in the same run. Each figure is measured in rounds;
// a round runs Kolvar and its reference once each, alternating which goes first, and the figure
// is the median of the per-round ratios, printed with their spread (lowest to highest).
//   bench_driver.exe copy     KOLVAR COPYFILE_REF SOURCE FOLDER ROUNDS
//       the copy of SOURCE into FOLDER, from the click on Copy to the end of the process,
//       against CopyFileW from a signal to the end of its process
//   bench_driver.exe stop     KOLVAR SOURCE FOLDER ROUNDS
//       Stop a third into the copy: click to the notice, OK on it to the end of the process
//   bench_driver.exe slowstop KOLVAR SOURCE FOLDER HOLD-LOG ROUNDS
//       Stop while the disc holds a read (SOURCE on slowfs, whose log HOLD-LOG gains a "hold"
//       line when a held read starts): click to the notice
//   bench_driver.exe start    KOLVAR MINIMAL_WINDOW SOURCE FOLDER ROUNDS
//       from process start to the window shown with Copy usable, and the peak working set
//       then, against the minimal window program with the same controls
//   bench_driver.exe record   KOLVAR SOURCE FOLDER ROUNDS
//       from process start to the window shown with Copy usable, with a destination record of
//       1 KB, 1 MB and 64 MB without a line end, against the same start with a record of one
//       short line (FOLDER)
//   bench_driver.exe direct   KOLVAR MINIMAL_LAUNCHER DOCUMENT PROGRAM ROUNDS
//       a document opened at once (Kolvar's table sends it to PROGRAM), from process start to
//       its end, against the minimal launcher starting "PROGRAM DOCUMENT"
// FOLDER must be empty; the driver writes Kolvar's destination record naming it. Every program
// is started in C:\. Exit code 0 when every run worked.
#include <windows.h>
// After windows.h, which it needs.
#define PSAPI_VERSION 2
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kPatienceMs = 20000;       // a window or a box that does not come is a hang
constexpr DWORD kCopyPatienceMs = 600000;  // the longest copy we wait for
constexpr DWORD kSettleMs = 1500;          // a pause before each run, not timed

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      close();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { close(); }
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }

 private:
  void close() {
    if (valid()) CloseHandle(h_);
    h_ = nullptr;
  }
  HANDLE h_ = nullptr;
};

double NowMs() {
  static const double frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / frequency;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), needed, nullptr, nullptr);
  return bytes;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  const int length = GetClassNameW(window, name, 64);
  return std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0);
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  const int length = GetWindowTextW(window, text, 512);
  return std::wstring(text, length > 0 ? static_cast<size_t>(length) : 0);
}

struct TopSearch {
  DWORD processId;
  const wchar_t* className;
  HWND found = nullptr;
};

BOOL CALLBACK FindTopWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TopSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && IsWindowVisible(window) &&
      ClassOf(window) == search->className) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// A visible top-level window of the process with this class, or null.
HWND TopWindowOf(DWORD processId, const wchar_t* className) {
  TopSearch search{processId, className};
  EnumWindows(FindTopWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct ButtonSearch {
  const wchar_t* caption;
  HWND found = nullptr;
};

BOOL CALLBACK FindButton(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<ButtonSearch*>(param);
  if (ClassOf(child) == L"Button" && TextOf(child) == search->caption) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

// The button with this caption anywhere inside the window (group frames included), or null.
HWND ButtonIn(HWND window, const wchar_t* caption) {
  ButtonSearch search{caption};
  EnumChildWindows(window, FindButton, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool Usable(HWND control) {
  return control != nullptr && IsWindowVisible(control) && IsWindowEnabled(control);
}

// A message box of the process whose text is in place, or null.
HWND MessageBoxOf(DWORD processId) {
  HWND box = TopWindowOf(processId, L"#32770");
  return box != nullptr && GetDlgItem(box, 0xFFFF) != nullptr ? box : nullptr;
}

std::string MessageOf(HWND box) {
  std::string text = "\"";  // built by appending: GCC 12 warns (-Wrestrict) on "x" + string
  text += Utf8(TextOf(GetDlgItem(box, 0xFFFF)));
  text += "\" (";
  text += Utf8(TextOf(box));
  text += ")";
  return text;
}

// The text in double quotes, built by appending (GCC 12 warns, -Wrestrict, on L"x" + string).
std::wstring Quoted(const std::wstring& text) {
  std::wstring quoted(1, L'"');
  quoted += text;
  quoted += L'"';
  return quoted;
}

std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
  return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

std::wstring NameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::optional<long long> SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Names of the entries of a folder, "." and ".." left out.
std::vector<std::wstring> EntriesOf(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(Joined(folder, L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// Runs a program and waits for its end (for `Z:\bin\sync`, which Wine starts as a Unix one).
void RunAndWait(const wchar_t* exe) {
  std::wstring commandLine = exe;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    return;
  }
  CloseHandle(info.hThread);
  WaitForSingleObject(info.hProcess, kPatienceMs);
  CloseHandle(info.hProcess);
}

// Deletes what the folder holds, then lets the host's disk settle: the kernel writes back what
// is dirty (the last copy's writing back would otherwise fall into the next run's time,
// whichever program that is), and the machine gets a pause.
void EmptyFolder(const std::wstring& folder) {
  for (const std::wstring& name : EntriesOf(folder)) DeleteFileW(Joined(folder, name).c_str());
  RunAndWait(L"Z:\\bin\\sync");
  Sleep(kSettleMs);
}

bool WriteRecordBytes(const std::string& line);

// Kolvar's destination record (Kolvar.log in the Windows directory) naming the folder, so that
// its window offers that folder.
bool WriteRecord(const std::wstring& folder) {
  return WriteRecordBytes(Utf8(folder) + "\r\n");
}

// A destination record of the bytes given.
bool WriteRecordBytes(const std::string& line) {
  wchar_t windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  const std::wstring path = Joined(windows, L"Kolvar.log");
  Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (!file.valid() ||
      !WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) {
    std::printf("cannot write %s\n", Utf8(path).c_str());
    return false;
  }
  return true;
}

class Process {
 public:
  // Started in C:\.
  Process(const std::wstring& exe, const std::wstring& arguments) {
    std::wstring commandLine = Quoted(exe);
    commandLine += L' ';
    commandLine += arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    startedAt_ = NowMs();
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        L"C:\\", &startup, &info)) {
      std::printf("cannot start %s: error %lu\n", Utf8(exe).c_str(), GetLastError());
      return;
    }
    CloseHandle(info.hThread);
    process_ = Handle(info.hProcess);
    id_ = info.dwProcessId;
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    if (running()) {
      TerminateProcess(process_.get(), 99);
      WaitForSingleObject(process_.get(), kPatienceMs);
    }
  }

  bool started() const { return process_.valid(); }
  bool running() const {
    return started() && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
  }
  DWORD id() const { return id_; }
  HANDLE handle() const { return process_.get(); }
  double startedAt() const { return startedAt_; }
  DWORD exitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return code;
  }
  // The most memory the process has had in its working set so far, in bytes; 0 when unknown.
  double peakWorkingSet() const {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process_.get(), &counters, sizeof counters)) return 0;
    return static_cast<double>(counters.PeakWorkingSetSize);
  }

 private:
  Handle process_;
  DWORD id_ = 0;
  double startedAt_ = 0;
};

// Polls until found() gives a window or patience runs out; null when the process ended first.
template <class Find>
HWND WaitForWindow(const Process& process, DWORD patienceMs, Find found) {
  const double end = NowMs() + patienceMs;
  while (NowMs() < end) {
    if (HWND window = found()) return window;
    if (!process.running()) return nullptr;
    Sleep(1);
  }
  return nullptr;
}

// Waits for the end of the process; false (and says why) when a message box comes up instead
// or the process does not end in time. The end is seen as soon as it happens.
bool WaitForEnd(const Process& process, DWORD patienceMs, double& endedAt) {
  const double end = NowMs() + patienceMs;
  while (NowMs() < end) {
    if (WaitForSingleObject(process.handle(), 100) == WAIT_OBJECT_0) {
      endedAt = NowMs();
      return true;
    }
    if (HWND box = MessageBoxOf(process.id())) {
      std::printf("unexpected message box %s\n", MessageOf(box).c_str());
      return false;
    }
  }
  std::printf("the process did not end within %lu ms\n", patienceMs);
  return false;
}

// Waits for the window of this class with a usable "&Másol" button: the window as the user
// gets it. Returns that button, or null.
HWND WaitForCopyButton(const Process& process, const wchar_t* windowClass) {
  if (!process.started()) return nullptr;
  HWND copy = WaitForWindow(process, kPatienceMs, [&]() -> HWND {
    HWND window = TopWindowOf(process.id(), windowClass);
    HWND button = window != nullptr ? ButtonIn(window, L"&Másol") : nullptr;
    return Usable(button) ? button : nullptr;
  });
  if (copy == nullptr) {
    std::printf("no %s window with a usable \"&Másol\" came up\n", Utf8(windowClass).c_str());
  }
  return copy;
}

// Starts Kolvar on the source and waits until its Copy button can be clicked.
HWND StartKolvar(const Process& kolvar) {
  HWND copy = WaitForCopyButton(kolvar, L"KolvarWindow");
  Sleep(300);  // let the start-up settle; not timed
  return copy;
}

// Answers a message box with OK; returns when the OK was posted.
double AnswerOk(HWND box) {
  const double at = NowMs();
  if (HWND ok = GetDlgItem(box, IDOK)) {
    PostMessageW(ok, BM_CLICK, 0, 0);
  } else {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  return at;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A figure measured in rounds: Kolvar's value, its reference's value, or Kolvar's alone.
struct Figure {
  // An empty referenceName makes an absolute figure.
  Figure(std::string name, std::string unit, std::string referenceName = {})
      : name(std::move(name)), unit(std::move(unit)), referenceName(std::move(referenceName)) {}

  std::string name;
  std::string unit;
  std::string referenceName;
  std::vector<double> kolvar, reference;

  void add(double k, double r = 0) {
    kolvar.push_back(k);
    reference.push_back(r);
  }
  void print() const {
    if (kolvar.empty()) return;
    const double low = *std::min_element(kolvar.begin(), kolvar.end());
    const double high = *std::max_element(kolvar.begin(), kolvar.end());
    if (referenceName.empty()) {
      std::printf("RESULT %s: median %.0f %s (%.0f to %.0f) over %zu rounds\n", name.c_str(),
                  Median(kolvar), unit.c_str(), low, high, kolvar.size());
    } else {
      std::vector<double> ratios;
      for (size_t i = 0; i < kolvar.size(); ++i) ratios.push_back(kolvar[i] / reference[i]);
      std::printf(
          "RESULT %s / %s: median ratio %.3f (%.3f to %.3f) over %zu rounds; medians %.1f %s "
          "against %.1f %s\n",
          name.c_str(), referenceName.c_str(), Median(ratios),
          *std::min_element(ratios.begin(), ratios.end()),
          *std::max_element(ratios.begin(), ratios.end()), ratios.size(), Median(kolvar),
          unit.c_str(), Median(reference), unit.c_str());
    }
    std::fflush(stdout);
  }
};

// ---------------------------------------------------------------------------------------------
// The copy against CopyFileW.

struct CopySetup {
  std::wstring kolvar;
  std::wstring reference;
  std::wstring source;
  std::wstring folder;
  std::wstring destination() const { return Joined(folder, NameOf(source)); }
};

bool CopiedWhole(const CopySetup& s) {
  const auto want = SizeOf(s.source);
  const auto got = SizeOf(s.destination());
  if (!want || !got || *want != *got) {
    std::printf("the destination is missing or has the wrong size\n");
    return false;
  }
  return true;
}

// Kolvar copying the source: milliseconds from the click on Copy to the end of the process.
std::optional<double> KolvarCopy(const CopySetup& s) {
  EmptyFolder(s.folder);
  Process kolvar(s.kolvar, s.source);
  HWND copy = StartKolvar(kolvar);
  if (copy == nullptr) return std::nullopt;
  const double clicked = NowMs();
  PostMessageW(copy, BM_CLICK, 0, 0);
  double ended = 0;
  if (!WaitForEnd(kolvar, kCopyPatienceMs, ended)) return std::nullopt;
  if (kolvar.exitCode() != 0) {
    std::printf("Kolvar ended with exit code %lu\n", kolvar.exitCode());
    return std::nullopt;
  }
  if (!CopiedWhole(s)) return std::nullopt;
  return ended - clicked;
}

// CopyFileW of the same file into the same folder: milliseconds from the signal to the end.
std::optional<double> ReferenceCopy(const CopySetup& s, int number) {
  EmptyFolder(s.folder);
  std::wstring tag = L"KolvarBench";
  tag += std::to_wstring(GetCurrentProcessId());
  tag += L'-';
  tag += std::to_wstring(number);
  const std::wstring readyName = tag + L"Ready";
  const std::wstring goName = tag + L"Go";
  Handle ready(CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
  Handle go(CreateEventW(nullptr, TRUE, FALSE, goName.c_str()));
  std::wstring arguments = Quoted(s.source);
  const std::wstring destination = Quoted(s.destination());
  for (const std::wstring* more : {&destination, &readyName, &goName}) {
    arguments += L' ';
    arguments += *more;
  }
  Process reference(s.reference, arguments);
  if (!reference.started()) return std::nullopt;
  HANDLE waits[] = {ready.get(), reference.handle()};
  if (WaitForMultipleObjects(2, waits, FALSE, kPatienceMs) != WAIT_OBJECT_0) {
    std::printf("the reference did not get ready\n");
    return std::nullopt;
  }
  const double signalled = NowMs();
  SetEvent(go.get());
  double ended = 0;
  if (!WaitForEnd(reference, kCopyPatienceMs, ended)) return std::nullopt;
  if (reference.exitCode() != 0) {
    std::printf("CopyFileW failed with error %lu\n", reference.exitCode());
    return std::nullopt;
  }
  if (!CopiedWhole(s)) return std::nullopt;
  return ended - signalled;
}

int CopyBench(const CopySetup& s, int rounds) {
  const auto size = SizeOf(s.source);
  if (!size || !WriteRecord(s.folder)) return 2;
  std::printf("copy of %s (%lld bytes) into %s\n", Utf8(s.source).c_str(), *size,
              Utf8(s.folder).c_str());
  // Warm-up: the file into the host's cache, Wine's DLLs loaded once.
  if (!ReferenceCopy(s, 0) || !KolvarCopy(s)) return 1;
  Figure figure{"copy into " + Utf8(s.folder), "ms", "CopyFileW"};
  for (int i = 1; i <= rounds; ++i) {
    std::optional<double> kolvar, reference;
    if (i % 2 == 1) {
      kolvar = KolvarCopy(s);
      reference = kolvar ? ReferenceCopy(s, i) : std::nullopt;
    } else {
      reference = ReferenceCopy(s, i);
      kolvar = reference ? KolvarCopy(s) : std::nullopt;
    }
    if (!kolvar || !reference) return 1;
    figure.add(*kolvar, *reference);
    std::printf("round %d: Kolvar %.0f ms, CopyFileW %.0f ms\n", i, *kolvar, *reference);
    std::fflush(stdout);
  }
  EmptyFolder(s.folder);
  figure.print();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Stop.

struct StopTimes {
  double toNotice = 0;  // from the click on Stop to the notice "A másolás megszakítva."
  double okToGone = 0;  // from OK on the notice until the window is gone
  double okToEnd = 0;   // from OK on the notice to the end of the process
};

// Kolvar copying the source into the folder; `clickWhen` waits (untimed) for the moment to click
// Stop and returns false when that moment never comes. The notice is answered at once.
template <class When>
std::optional<StopTimes> StopRun(const std::wstring& kolvarExe, const std::wstring& source,
                                 const std::wstring& folder, When clickWhen) {
  EmptyFolder(folder);
  Process kolvar(kolvarExe, source);
  HWND copy = StartKolvar(kolvar);
  if (copy == nullptr) return std::nullopt;
  PostMessageW(copy, BM_CLICK, 0, 0);
  if (!clickWhen()) return std::nullopt;
  HWND stop = ButtonIn(GetParent(copy), L"&Stop");
  if (!kolvar.running() || !Usable(stop)) {
    std::printf("the copy was no longer running when Stop was to be clicked\n");
    return std::nullopt;
  }
  StopTimes times;
  const double clicked = NowMs();
  PostMessageW(stop, BM_CLICK, 0, 0);
  HWND box = WaitForWindow(kolvar, kPatienceMs, [&] { return MessageBoxOf(kolvar.id()); });
  if (box == nullptr) {
    std::printf(kolvar.running() ? "no message box after Stop\n"
                                 : "Kolvar ended after Stop without a message box, exit code %lu\n",
                kolvar.exitCode());
    return std::nullopt;
  }
  times.toNotice = NowMs() - clicked;
  if (Utf8(TextOf(GetDlgItem(box, 0xFFFF))) != "A másolás megszakítva.") {
    std::printf("after Stop: %s\n", MessageOf(box).c_str());
    return std::nullopt;
  }
  const HWND window = GetAncestor(copy, GA_ROOT);
  const double ok = AnswerOk(box);
  while (IsWindow(window) && NowMs() - ok < kPatienceMs) Sleep(1);
  times.okToGone = NowMs() - ok;
  double ended = 0;
  if (!WaitForEnd(kolvar, kPatienceMs, ended)) return std::nullopt;
  times.okToEnd = ended - ok;
  if (const auto left = EntriesOf(folder); !left.empty()) {
    std::printf("after Stop the destination folder still holds %s\n", Utf8(left.front()).c_str());
    return std::nullopt;
  }
  return times;
}

int StopBench(const std::wstring& kolvar, const std::wstring& source, const std::wstring& folder,
              int rounds) {
  if (!WriteRecord(folder)) return 2;
  // A whole copy first (also the warm-up): Stop comes a third of its time into each copy, when
  // the partial file is large. A round whose copy ends before that is tried again sooner.
  const auto whole = KolvarCopy({kolvar, L"", source, folder});
  if (!whole) return 1;
  std::printf("Stop into the copy of %s into %s (a whole copy took %.0f ms)\n",
              Utf8(source).c_str(), Utf8(folder).c_str(), *whole);
  Figure notice{"Stop: click to the notice", "ms"};
  Figure end{"Stop: OK on the notice to the end of the program", "ms"};
  for (int i = 1; i <= rounds; ++i) {
    std::optional<StopTimes> times;
    auto delay = static_cast<DWORD>(*whole / 3);
    for (int attempt = 0; attempt < 3; ++attempt) {
      times = StopRun(kolvar, source, folder, [delay] {
        Sleep(delay);
        return true;
      });
      if (times) break;
      delay /= 2;
    }
    if (!times) return 1;
    notice.add(times->toNotice);
    end.add(times->okToEnd);
    std::printf("round %d: Stop %lu ms into the copy, notice after %.0f ms, end %.0f ms after OK\n",
                i, delay, times->toNotice, times->okToEnd);
    std::fflush(stdout);
  }
  EmptyFolder(folder);
  notice.print();
  end.print();
  return 0;
}

// How many reads slowfs has held so far: the "hold" lines of its log.
int HeldReads(const std::wstring& log) {
  Handle file(CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return 0;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    text.append(buffer, got);
  }
  int holds = 0;
  for (size_t at = text.find("hold "); at != std::string::npos; at = text.find("hold ", at + 1)) {
    if (at == 0 || text[at - 1] == '\n') ++holds;
  }
  return holds;
}

int SlowStopBench(const std::wstring& kolvar, const std::wstring& source,
                  const std::wstring& folder, const std::wstring& log, int rounds) {
  if (!WriteRecord(folder)) return 2;
  std::printf("Stop while the disc holds a read of %s (copy into %s)\n", Utf8(source).c_str(),
              Utf8(folder).c_str());
  Figure notice{"Stop while a disc read is held: click to the notice", "ms"};
  Figure gone{"Stop while a disc read is held: OK on the notice until the window is gone", "ms"};
  Figure end{"Stop while a disc read is held: OK on the notice to the end of the process", "ms"};
  for (int i = 1; i <= rounds; ++i) {
    const int before = HeldReads(log);
    const auto times = StopRun(kolvar, source, folder, [&] {
      const double end = NowMs() + kPatienceMs;
      while (HeldReads(log) == before && NowMs() < end) Sleep(1);
      if (HeldReads(log) != before) return true;
      std::printf("the copy never reached the held read\n");
      return false;
    });
    if (!times) return 1;
    notice.add(times->toNotice);
    gone.add(times->okToGone);
    end.add(times->okToEnd);
    std::printf(
        "round %d: notice after %.0f ms; after OK the window gone in %.0f ms, the process in "
        "%.0f ms\n",
        i, times->toNotice, times->okToGone, times->okToEnd);
    std::fflush(stdout);
  }
  EmptyFolder(folder);
  notice.print();
  gone.print();
  end.print();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Start-up and memory against the minimal window program.

struct Shown {
  double ms = 0;    // from the process start to the window shown with Copy usable
  double peak = 0;  // the peak working set then, in bytes
};

std::optional<Shown> ShowWindowRun(const std::wstring& exe, const std::wstring& arguments,
                                   const wchar_t* windowClass) {
  Sleep(kSettleMs);
  Process process(exe, arguments);
  HWND copy = WaitForCopyButton(process, windowClass);
  if (copy == nullptr) return std::nullopt;
  Shown shown;
  shown.ms = NowMs() - process.startedAt();
  Sleep(300);  // the first paint and whatever follows it at once
  shown.peak = process.peakWorkingSet();
  PostMessageW(GetAncestor(copy, GA_ROOT), WM_CLOSE, 0, 0);
  double ended = 0;
  if (!WaitForEnd(process, kPatienceMs, ended)) return std::nullopt;
  return shown;
}

int StartBench(const std::wstring& kolvar, const std::wstring& minimal, const std::wstring& source,
               const std::wstring& folder, int rounds) {
  if (!WriteRecord(folder)) return 2;
  std::printf("window shown: Kolvar on %s against the minimal window program\n",
              Utf8(source).c_str());
  auto kolvarRun = [&] { return ShowWindowRun(kolvar, source, L"KolvarWindow"); };
  auto minimalRun = [&] { return ShowWindowRun(minimal, folder, L"MinimalWindow"); };
  if (!kolvarRun() || !minimalRun()) return 1;  // warm-up
  Figure start{"start to window shown", "ms", "minimal window program"};
  Figure memory{"peak working set", "MB", "minimal window program"};
  for (int i = 1; i <= rounds; ++i) {
    std::optional<Shown> k, m;
    if (i % 2 == 1) {
      k = kolvarRun();
      m = k ? minimalRun() : std::nullopt;
    } else {
      m = minimalRun();
      k = m ? kolvarRun() : std::nullopt;
    }
    if (!k || !m) return 1;
    start.add(k->ms, m->ms);
    memory.add(k->peak / 1048576, m->peak / 1048576);
    std::printf("round %d: Kolvar %.0f ms %.1f MB, minimal %.0f ms %.1f MB\n", i, k->ms,
                k->peak / 1048576, m->ms, m->peak / 1048576);
    std::fflush(stdout);
  }
  start.print();
  if (memory.reference.front() > 0) {
    memory.print();
  } else {
    std::printf("RESULT peak working set: not reported by this system\n");
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Start-up with a large destination record against start-up with a short one.

int RecordBench(const std::wstring& kolvar, const std::wstring& source, const std::wstring& folder,
                int rounds) {
  std::printf("window shown: Kolvar on %s with a large record against a short one\n",
              Utf8(source).c_str());
  auto run = [&](const std::string& record) -> std::optional<double> {
    if (!WriteRecordBytes(record)) return std::nullopt;
    // The record's writing back to the disk must not fall into the timed start.
    RunAndWait(L"Z:\\bin\\sync");
    const std::optional<Shown> shown = ShowWindowRun(kolvar, source, L"KolvarWindow");
    if (!shown) return std::nullopt;
    return shown->ms;
  };
  const std::string shortRecord = Utf8(folder) + "\r\n";
  if (!run(shortRecord)) return 1;  // warm-up
  for (const std::size_t kilobytes : {std::size_t{1}, std::size_t{1024}, std::size_t{65536}}) {
    // A folder and then no line end at all: the whole bound is read before the reading gives up.
    std::string large = "C:\\VELK_CD";
    large.resize(kilobytes * 1024, 'A');
    const std::string name =
        "start with a record of " + (kilobytes < 1024 ? std::to_string(kilobytes) + " KB"
                                                      : std::to_string(kilobytes / 1024) + " MB");
    Figure figure{name, "ms", "start with a short record"};
    for (int i = 1; i <= rounds; ++i) {
      std::optional<double> l, r;
      if (i % 2 == 1) {
        l = run(large);
        r = l ? run(shortRecord) : std::nullopt;
      } else {
        r = run(shortRecord);
        l = r ? run(large) : std::nullopt;
      }
      if (!l || !r) {
        std::printf("%s: the window did not come up\n", name.c_str());
        return 1;
      }
      figure.add(*l, *r);
      std::printf("round %d: %s %.0f ms, short record %.0f ms\n", i, name.c_str(), *l, *r);
      std::fflush(stdout);
    }
    figure.print();
  }
  WriteRecordBytes(shortRecord);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// A document opened at once against the minimal launcher.

std::optional<double> ToEnd(const std::wstring& exe, const std::wstring& arguments) {
  Sleep(kSettleMs / 3);
  Process process(exe, arguments);
  if (!process.started()) return std::nullopt;
  double ended = 0;
  if (!WaitForEnd(process, kPatienceMs, ended)) return std::nullopt;
  if (process.exitCode() != 0) {
    std::printf("%s ended with exit code %lu\n", Utf8(exe).c_str(), process.exitCode());
    return std::nullopt;
  }
  return ended - process.startedAt();
}

int DirectBench(const std::wstring& kolvar, const std::wstring& launcher,
                const std::wstring& document, const std::wstring& program, int rounds) {
  std::printf("a document opened at once: Kolvar %s against the minimal launcher\n",
              Utf8(document).c_str());
  const std::wstring launcherArguments = program + L" " + document;
  auto kolvarRun = [&] { return ToEnd(kolvar, document); };
  auto launcherRun = [&] { return ToEnd(launcher, launcherArguments); };
  if (!kolvarRun() || !launcherRun()) return 1;  // warm-up
  Figure figure{"direct start", "ms", "minimal launcher"};
  for (int i = 1; i <= rounds; ++i) {
    std::optional<double> k, l;
    if (i % 2 == 1) {
      k = kolvarRun();
      l = k ? launcherRun() : std::nullopt;
    } else {
      l = launcherRun();
      k = l ? kolvarRun() : std::nullopt;
    }
    if (!k || !l) return 1;
    figure.add(*k, *l);
    std::printf("round %d: Kolvar %.0f ms, minimal launcher %.0f ms\n", i, *k, *l);
    std::fflush(stdout);
  }
  figure.print();
  return 0;
}

int Usage() {
  std::printf(
      "usage: bench_driver copy KOLVAR COPYFILE_REF SOURCE FOLDER ROUNDS\n"
      "       bench_driver stop KOLVAR SOURCE FOLDER ROUNDS\n"
      "       bench_driver slowstop KOLVAR SOURCE FOLDER HOLD-LOG ROUNDS\n"
      "       bench_driver start KOLVAR MINIMAL_WINDOW SOURCE FOLDER ROUNDS\n"
      "       bench_driver record KOLVAR SOURCE FOLDER ROUNDS\n"
      "       bench_driver direct KOLVAR MINIMAL_LAUNCHER DOCUMENT PROGRAM ROUNDS\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return Usage();
  const std::wstring what = argv[1];
  const int rounds = std::max(1, _wtoi(argv[argc - 1]));
  std::vector<std::wstring> a(argv + 2, argv + argc - 1);
  if (what == L"copy" && a.size() == 4) return CopyBench({a[0], a[1], a[2], a[3]}, rounds);
  if (what == L"stop" && a.size() == 3) return StopBench(a[0], a[1], a[2], rounds);
  if (what == L"slowstop" && a.size() == 4) return SlowStopBench(a[0], a[1], a[2], a[3], rounds);
  if (what == L"start" && a.size() == 4) return StartBench(a[0], a[1], a[2], a[3], rounds);
  if (what == L"record" && a.size() == 3) return RecordBench(a[0], a[1], a[2], rounds);
  if (what == L"direct" && a.size() == 4) return DirectBench(a[0], a[1], a[2], a[3], rounds);
  return Usage();
}
