// What the benchmark driver's figures share: handles, the clock, finding Kolvar's window and
// buttons, starting and waiting for processes, files, and a figure's rounds and result line.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/base/unique_handle.h"

namespace bench {

constexpr DWORD kPatienceMs = 20000;       // a window or a box that does not come is a hang
constexpr DWORD kCopyPatienceMs = 600000;  // the longest copy we wait for
constexpr DWORD kSettleMs = 1500;          // a pause before each run, not timed

// An owned kernel handle, as Kolvar's own code holds them.
using Handle = kolvar::win32::UniqueHandle;

double NowMs();
std::string Utf8(const std::wstring& text);
std::wstring ClassOf(HWND window);
std::wstring TextOf(HWND window);
// A visible top-level window of the process with this class, or null.
HWND TopWindowOf(DWORD processId, const wchar_t* className);
// The button with this caption anywhere inside the window (group frames included), or null.
HWND ButtonIn(HWND window, const wchar_t* caption);
bool Usable(HWND control);
// A message box of the process whose text is in place, or null.
HWND MessageBoxOf(DWORD processId);
std::string MessageOf(HWND box);
// The text in double quotes.
std::wstring Quoted(const std::wstring& text);
std::wstring Joined(const std::wstring& folder, const std::wstring& name);
std::wstring NameOf(const std::wstring& path);
std::optional<long long> SizeOf(const std::wstring& path);
// Names of the entries of a folder, "." and ".." left out.
std::vector<std::wstring> EntriesOf(const std::wstring& folder);
// Runs a program and waits for its end (for `Z:\bin\sync`, which Wine starts as a Unix one).
void RunAndWait(const wchar_t* exe);
// Deletes what the folder holds, then lets the host's disk settle.
void EmptyFolder(const std::wstring& folder);
// Kolvar's destination record (Kolvar.log in the Windows directory) naming the folder.
bool WriteRecord(const std::wstring& folder);
// A destination record of the bytes given.
bool WriteRecordBytes(const std::string& line);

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
  double peakWorkingSet() const;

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
// or the process does not end in time.
bool WaitForEnd(const Process& process, DWORD patienceMs, double& endedAt);
// Waits for the window of this class with a usable "&Másol" button; returns that button.
HWND WaitForCopyButton(const Process& process, const wchar_t* windowClass);
// Starts Kolvar on the source and waits until its Copy button can be clicked.
HWND StartKolvar(const Process& kolvar);
// Answers a message box with OK; returns when the OK was posted.
double AnswerOk(HWND box);

double Median(std::vector<double> values);

// One round of a figure: Kolvar's run and its reference's, Kolvar's first in odd rounds and the
// reference's first in even ones, so that neither always runs on the warmer machine. The second
// is not run when the first failed.
template <typename KolvarRun, typename ReferenceRun>
auto InTurn(int round, KolvarRun&& kolvar, ReferenceRun&& reference) {
  std::pair<decltype(kolvar()), decltype(reference())> runs;
  if (round % 2 == 1) {
    runs.first = kolvar();
    if (runs.first) runs.second = reference();
  } else {
    runs.second = reference();
    if (runs.second) runs.first = kolvar();
  }
  return runs;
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
  // The result line: the median of the per-round ratios with their spread, and the ratio of
  // the fastest runs of each; for an absolute figure the median and spread.
  void print() const;
};

// The copy of a source into a folder, by Kolvar and by the reference.
struct CopySetup {
  std::wstring kolvar;
  std::wstring reference;
  std::wstring source;
  std::wstring folder;
  std::wstring destination() const { return Joined(folder, NameOf(source)); }
};
// Kolvar copying the source: milliseconds from the click on Copy to the end of the process.
std::optional<double> KolvarCopy(const CopySetup& s);

// From the process start to the window shown with Copy usable, and the peak working set then.
struct Shown {
  double ms = 0;
  double peak = 0;  // bytes
};
std::optional<Shown> ShowWindowRun(const std::wstring& exe, const std::wstring& arguments,
                                   const wchar_t* windowClass);

// The figures, one file each.
int CopyBench(const CopySetup& s, int rounds);
int StopBench(const std::wstring& kolvar, const std::wstring& source, const std::wstring& folder,
              int rounds);
int SlowStopBench(const std::wstring& kolvar, const std::wstring& source,
                  const std::wstring& folder, const std::wstring& log, int rounds);
int StartBench(const std::wstring& kolvar, const std::wstring& minimal, const std::wstring& source,
               const std::wstring& folder, int rounds);
int RecordBench(const std::wstring& kolvar, const std::wstring& source, const std::wstring& folder,
                int rounds);
int DirectBench(const std::wstring& kolvar, const std::wstring& launcher,
                const std::wstring& document, const std::wstring& program, int rounds);

}  // namespace bench
