#include "bench/driver/common.h"
// After windows.h, which it needs.
#define PSAPI_VERSION 2
#include <psapi.h>

#include <algorithm>
#include <cstdio>

namespace bench {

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

double Process::peakWorkingSet() const {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process_.get(), &counters, sizeof counters)) return 0;
  return static_cast<double>(counters.PeakWorkingSetSize);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Figure::print() const {
  if (kolvar.empty()) return;
  const double low = *std::min_element(kolvar.begin(), kolvar.end());
  const double high = *std::max_element(kolvar.begin(), kolvar.end());
  if (referenceName.empty()) {
    std::printf("RESULT %s: median %.0f %s (%.0f to %.0f) over %zu rounds\n", name.c_str(),
                Median(kolvar), unit.c_str(), low, high, kolvar.size());
  } else {
    std::vector<double> ratios;
    for (size_t i = 0; i < kolvar.size(); ++i) ratios.push_back(kolvar[i] / reference[i]);
    const double fastest = low / *std::min_element(reference.begin(), reference.end());
    std::printf(
        "RESULT %s / %s: median ratio %.3f (%.3f to %.3f) over %zu rounds, fastest runs %.3f; "
        "medians %.1f %s against %.1f %s\n",
        name.c_str(), referenceName.c_str(), Median(ratios),
        *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()), ratios.size(), fastest, Median(kolvar),
        unit.c_str(), Median(reference), unit.c_str());
  }
  std::fflush(stdout);
}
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

}  // namespace bench
