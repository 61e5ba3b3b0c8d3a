// A test that never ends (the driver blocked on a window that no longer answers, a call waiting
// on a drive for good) would hold the whole run until ctest's limit and then be killed without a
// word. The watchdog gives every test a bound of its own: past it, it names the test and says
// what was running and which windows were up, then ends the driver with a failure. ctest's
// output then shows the hung test, not only a timeout.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/test_machine.h"
#include "tests/e2e/harness/thread_stacks.h"
#include "tests/e2e/harness/win_text.h"

namespace e2e {
namespace {

// Well under ctest's 300 s for one test, and far over the slowest test's own waits (each is
// bounded by the harness's patience of 20 s). KOLVAR_E2E_TEST_BOUND (seconds) sets another, to
// see the watchdog at work.
std::chrono::seconds TestBound() {
  wchar_t value[16] = {};
  const DWORD length = GetEnvironmentVariableW(L"KOLVAR_E2E_TEST_BOUND", value, 16);
  const long seconds = length > 0 && length < 16 ? std::wcstol(value, nullptr, 10) : 0;
  return std::chrono::seconds(seconds > 0 ? seconds : 240);
}

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

void SayProcesses(const std::vector<RunningProcess>& all) {
  std::string names;
  for (const RunningProcess& p : all) {
    names.append(" ")
        .append(Utf8(p.exe))
        .append("(")
        .append(std::to_string(p.id))
        .append(" of ")
        .append(std::to_string(p.parent))
        .append(")");
  }
  Say("  processes:" + names);
}

// What the driver started, and what those started in turn (a Kolvar.exe and its programs).
std::set<std::uint32_t> StartedByTheDriver(const std::vector<RunningProcess>& all) {
  std::set<std::uint32_t> ours = {GetCurrentProcessId()};
  for (size_t before = 0; before != ours.size();) {
    before = ours.size();
    for (const RunningProcess& p : all) {
      // The desktop's shell is started by the first window and serves every later run.
      if (ours.count(p.parent) && p.exe != L"explorer.exe") ours.insert(p.id);
    }
  }
  ours.erase(GetCurrentProcessId());
  return ours;
}

// Left running, they would hold the disc's files for the next test's run.
void End(const std::set<std::uint32_t>& processes) {
  for (std::uint32_t id : processes) {
    UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, id));
    if (process.valid()) TerminateProcess(process.get(), 99);
  }
}

// Where the test's thread and the first thread of each program the driver started wait, a line
// each (the calls they are blocked in, innermost first); the rest of their threads follow the
// windows. Wine's debugger reads them from outside; its whole output is left beside the
// screenshots.
std::vector<std::string> SayWhereTheyWait(std::uint32_t testThread,
                                          const std::set<std::uint32_t>& started) {
  wchar_t folder[MAX_PATH] = {};
  DWORD length = GetEnvironmentVariableW(L"KOLVAR_E2E_SHOTS", folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) length = GetTempPathW(MAX_PATH, folder);
  std::wstring output(folder, length);
  if (!output.empty() && output.back() != L'\\') output += L'\\';
  output += L"hung-stacks.txt";
  const std::vector<ThreadStack> stacks = ThreadStacks(output);
  if (stacks.empty()) {
    Say("  stacks: Wine's debugger told none");
    return {};
  }
  std::vector<std::string> rest;
  // A program's first thread has the lowest id of its threads (the debugger may list them in
  // any order).
  std::map<std::uint32_t, std::uint32_t> firstThread;
  for (const ThreadStack& stack : stacks) {
    auto [at, added] = firstThread.emplace(stack.process, stack.thread);
    if (!added && stack.thread < at->second) at->second = stack.thread;
  }
  for (const ThreadStack& stack : stacks) {
    const bool self = stack.process == GetCurrentProcessId();
    if (!self && !started.count(stack.process)) continue;
    const std::string exe = stack.exe.substr(stack.exe.find_last_of('\\') + 1);
    const std::string who =
        exe + " " + std::to_string(stack.process) + "/" + std::to_string(stack.thread);
    const bool first = stack.thread == (self ? testThread : firstThread[stack.process]);
    const std::string line =
        "  " + who + (self && first ? " (the test)" : "") + " waits in: " + CallChain(stack);
    if (first) {
      Say(line);
    } else {
      rest.push_back(line);
    }
  }
  return rest;
}

BOOL CALLBACK SayWindow(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  // The title as the window manager keeps it: no message to a window that may not answer.
  wchar_t title[128] = {};
  InternalGetWindowText(window, title, 128);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const bool answers = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
  Say("  window: " + Utf8(className) + " \"" + Utf8(title) + "\" of process " +
      std::to_string(processId) + (answers ? "" : " (does not answer)"));
  return TRUE;
}

class Watchdog : public ::testing::EmptyTestEventListener {
 public:
  Watchdog() : thread_([this] { Watch(); }) {}
  ~Watchdog() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  void OnTestStart(const ::testing::TestInfo& test) override {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = std::string(test.test_suite_name()) + "." + test.name();
    ++round_;
    changed_.notify_all();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard<std::mutex> lock(mutex_);
    running_.clear();
    ++round_;
    changed_.notify_all();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      if (running_.empty()) {
        changed_.wait(lock);
        continue;
      }
      const unsigned round = round_;
      if (changed_.wait_for(lock, bound_, [&] { return quit_ || round_ != round; })) continue;
      const std::string name = running_;
      lock.unlock();
      Say("[  HUNG    ] " + name + ": still running after " + std::to_string(bound_.count()) +
          " s; the driver ends here");
      const std::vector<RunningProcess> all = RunningProcesses();
      const std::set<std::uint32_t> started = StartedByTheDriver(all);
      const std::vector<std::string> otherThreads = SayWhereTheyWait(testThread_, started);
      SayProcesses(all);
      EnumWindows(SayWindow, 0);
      for (const std::string& line : otherThreads) Say(line);
      // Listed again: the test may have started another program while the stacks were read.
      End(StartedByTheDriver(RunningProcesses()));
      std::fflush(stdout);
      TerminateProcess(GetCurrentProcess(), 3);
    }
  }

  const std::chrono::seconds bound_ = TestBound();
  // Made before main runs the tests, on the thread that runs them.
  const std::uint32_t testThread_ = GetCurrentThreadId();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string running_;
  unsigned round_ = 0;
  bool quit_ = false;
  std::thread thread_;
};

// Registered before main runs the tests; gtest's listener list owns it.
const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<Watchdog>().release());
  return true;
}();

}  // namespace
}  // namespace e2e
