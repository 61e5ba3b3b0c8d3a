// The copy benchmark's driver, run under Wine by scripts/bench. It works the real Kolvar.exe
// through its window like a user (BM_CLICK on "&Másol", later on "&Stop") and times it from
// the click to the end of the process; the CopyFileW reference (copyfile_ref.exe) is timed
// the same way, from a signal to its end. Runs alternate, after one warm-up run of each.
//   bench_driver.exe KOLVAR.EXE COPYFILE_REF.EXE SOURCE DEST-FOLDER RUNS   (RUNS 0: Stop only)
// SOURCE is the file Kolvar is started with; Kolvar must be set up (its destination record)
// to copy into DEST-FOLDER, which must be empty. Exit code 0 when every run worked.
#include <windows.h>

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

// Deletes what the folder holds, then lets the host's disk settle (the writing back of the
// last copy would otherwise fall into the next run's time, whichever program that is).
void EmptyFolder(const std::wstring& folder) {
  for (const std::wstring& name : EntriesOf(folder)) DeleteFileW(Joined(folder, name).c_str());
  Sleep(kSettleMs);
}

class Process {
 public:
  Process(const std::wstring& exe, const std::wstring& arguments, const wchar_t* currentDir) {
    std::wstring commandLine = Quoted(exe);
    commandLine += L' ';
    commandLine += arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        currentDir, &startup, &info)) {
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
  DWORD exitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return code;
  }

 private:
  Handle process_;
  DWORD id_ = 0;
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

struct Setup {
  std::wstring kolvar;
  std::wstring reference;
  std::wstring source;
  std::wstring folder;
  std::wstring destination() const { return Joined(folder, NameOf(source)); }
};

// Starts Kolvar on the source and waits until its Copy button can be clicked.
HWND StartKolvar(const Process& kolvar) {
  if (!kolvar.started()) return nullptr;
  WaitForInputIdle(kolvar.handle(), kPatienceMs);
  HWND copy = WaitForWindow(kolvar, kPatienceMs, [&]() -> HWND {
    HWND window = TopWindowOf(kolvar.id(), L"KolvarWindow");
    HWND button = window != nullptr ? ButtonIn(window, L"&Másol") : nullptr;
    return Usable(button) ? button : nullptr;
  });
  if (copy == nullptr) std::printf("Kolvar's window with an enabled \"&Másol\" did not come up\n");
  Sleep(300);  // let the start-up settle; not timed
  return copy;
}

bool CopiedWhole(const Setup& s) {
  const auto want = SizeOf(s.source);
  const auto got = SizeOf(s.destination());
  if (!want || !got || *want != *got) {
    std::printf("the destination is missing or has the wrong size\n");
    return false;
  }
  return true;
}

// Kolvar copying the source: milliseconds from the click on Copy to the end of the process.
std::optional<double> KolvarRun(const Setup& s) {
  EmptyFolder(s.folder);
  Process kolvar(s.kolvar, s.source, L"C:\\");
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
std::optional<double> ReferenceRun(const Setup& s, int number) {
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
  Process reference(s.reference, arguments, L"C:\\");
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

struct StopTimes {
  double toBox = 0;      // from the click on Stop to the box "A másolás megszakítva."
  double toBoxGone = 0;  // from the click on Stop to the box closed after its OK
  double toEnd = 0;      // from the click on Stop to the end of the process
};

// Kolvar stopped delayMs after the click on Copy; the Stop box is answered at once.
std::optional<StopTimes> StopRun(const Setup& s, DWORD delayMs) {
  EmptyFolder(s.folder);
  Process kolvar(s.kolvar, s.source, L"C:\\");
  HWND copy = StartKolvar(kolvar);
  if (copy == nullptr) return std::nullopt;
  PostMessageW(copy, BM_CLICK, 0, 0);
  Sleep(delayMs);
  HWND stop = ButtonIn(GetParent(copy), L"&Stop");
  if (!kolvar.running() || !Usable(stop)) {
    std::printf("the copy was no longer running %lu ms after the click\n", delayMs);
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
  times.toBox = NowMs() - clicked;
  if (Utf8(TextOf(GetDlgItem(box, 0xFFFF))) != "A másolás megszakítva.") {
    std::printf("after Stop: %s\n", MessageOf(box).c_str());
    return std::nullopt;
  }
  if (HWND ok = GetDlgItem(box, IDOK)) {
    PostMessageW(ok, BM_CLICK, 0, 0);
  } else {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  while (IsWindow(box) && IsWindowVisible(box) && kolvar.running()) Sleep(1);
  times.toBoxGone = NowMs() - clicked;
  double ended = 0;
  if (!WaitForEnd(kolvar, kPatienceMs, ended)) return std::nullopt;
  times.toEnd = ended - clicked;
  if (const auto left = EntriesOf(s.folder); !left.empty()) {
    std::printf("after Stop the destination folder still holds %s\n", Utf8(left.front()).c_str());
    return std::nullopt;
  }
  return times;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 6) {
    std::printf("usage: bench_driver KOLVAR.EXE COPYFILE_REF.EXE SOURCE DEST-FOLDER RUNS\n");
    return 2;
  }
  const Setup s{argv[1], argv[2], argv[3], argv[4]};
  const int runs = std::max(0, _wtoi(argv[5]));  // 0: only the Stop measurement
  const auto size = SizeOf(s.source);
  if (!size) {
    std::printf("no source file %s\n", Utf8(s.source).c_str());
    return 2;
  }
  std::printf("copying %s (%lld bytes) into %s, %d runs each after a warm-up\n",
              Utf8(s.source).c_str(), *size, Utf8(s.folder).c_str(), runs);
  std::fflush(stdout);

  // Warm-up: the file into the host's cache, Wine's DLLs loaded once.
  if (!ReferenceRun(s, 0)) return 1;
  const auto warmUp = KolvarRun(s);
  if (!warmUp) return 1;
  std::printf("warm-up: Kolvar %.0f ms\n", *warmUp);

  std::vector<double> kolvarMs, referenceMs;
  for (int i = 1; i <= runs; ++i) {
    const auto kolvar = KolvarRun(s);
    if (!kolvar) return 1;
    const auto reference = ReferenceRun(s, i);
    if (!reference) return 1;
    kolvarMs.push_back(*kolvar);
    referenceMs.push_back(*reference);
    std::printf("run %d: Kolvar %.0f ms, CopyFileW %.0f ms\n", i, *kolvar, *reference);
    std::fflush(stdout);
  }
  const double kolvar = runs > 0 ? Median(kolvarMs) : *warmUp;
  if (runs > 0) {
    const double reference = Median(referenceMs);
    std::printf("median: Kolvar %.0f ms, CopyFileW %.0f ms\n", kolvar, reference);
    std::printf("ratio Kolvar/CopyFileW: %.3f\n", kolvar / reference);
    std::fflush(stdout);
  }

  // Stop about a second into the copy, or a third of the way through a short one.
  const auto delay = static_cast<DWORD>(std::min(1000.0, kolvar / 3));
  const auto stop = StopRun(s, delay);
  EmptyFolder(s.folder);
  if (!stop) return 1;
  std::printf(
      "Stop clicked %lu ms into the copy: box up after %.0f ms, closed by its OK after %.0f ms, "
      "program ended %.0f ms after the click\n",
      delay, stop->toBox, stop->toBoxGone, stop->toEnd);
  return 0;
}
