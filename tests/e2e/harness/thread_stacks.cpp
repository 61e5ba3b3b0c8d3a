#include "tests/e2e/harness/thread_stacks.h"

#include <windows.h>

#include <cstdlib>
#include <sstream>

#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/test_machine.h"

namespace e2e {
namespace {

// The debugger takes some 4 s; a test's bound (240 s) and this stay under the run's (280 s).
constexpr DWORD kDebuggerBoundMs = 20'000;

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// "  1 0x00000216a133a1 GetMessageW+0x9(msg=...) [...message.c:797] in user32 (0x20074)", or
// "=>0 0x000002c73ab4c4 in win32u (+0xb4c4) (0x20074)": "GetMessageW (user32)", "(win32u)".
bool ParseFrame(std::string line, std::string& frame) {
  size_t at = line.find_first_not_of(' ');
  if (at == std::string::npos) return false;
  if (line.compare(at, 2, "=>") == 0) at += 2;
  const size_t digits = line.find_first_not_of("0123456789", at);
  if (digits == at || digits == std::string::npos || line[digits] != ' ') return false;
  if (line.compare(digits + 1, 2, "0x") != 0) return false;
  const size_t afterAddress = line.find(' ', digits + 1);
  if (afterAddress == std::string::npos) return false;
  std::string rest = line.substr(afterAddress + 1);
  std::string module;
  if (const size_t in = rest.rfind(" in "); in != std::string::npos) {
    module = rest.substr(in + 4, rest.find(' ', in + 4) - (in + 4));
  } else if (StartsWith(rest, "in ")) {
    module = rest.substr(3, rest.find(' ', 3) - 3);
  }
  std::string function;
  if (!StartsWith(rest, "in ")) {
    for (const char* anonymous : {"(anonymous namespace)", "{anonymous}"}) {
      for (size_t a; (a = rest.find(anonymous)) != std::string::npos;) {
        rest.replace(a, std::char_traits<char>::length(anonymous), "{}");
      }
    }
    function = rest.substr(0, std::min(rest.find("+0x"), rest.find('(')));
    if (const size_t space = function.find(' '); space != std::string::npos) {
      function.resize(space);
    }
  }
  frame = function + " (" + module + ")";
  return true;
}

// The frames every thread starts with, and the test runner's own, say nothing of the wait.
bool IsCommonStart(const std::string& frame) {
  for (const char* start :
       {"BaseThreadInitThunk ", "RtlUserThreadStart ", "__wine_pop_frame ", "mainCRTStartup ",
        "__tmainCRTStartup ", "WinMainCRTStartup ", "main ", "testing::", "call_thread_func"}) {
    if (StartsWith(frame, start)) return true;
  }
  return false;
}

}  // namespace

std::vector<ThreadStack> ParseThreadStacks(const std::string& output) {
  std::vector<ThreadStack> stacks;
  std::istringstream lines(output);
  std::string line;
  const std::string header = "Backtracing for thread ";
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (StartsWith(line, header)) {
      // "Backtracing for thread 0134 in process 0130 (C:\windows\system32\notepad.exe):"
      ThreadStack stack;
      char* end = nullptr;
      stack.thread =
          static_cast<std::uint32_t>(std::strtoul(line.c_str() + header.size(), &end, 16));
      const size_t process = line.find(" in process ");
      if (process != std::string::npos) {
        stack.process =
            static_cast<std::uint32_t>(std::strtoul(line.c_str() + process + 12, &end, 16));
      }
      if (const size_t open = line.find('('); open != std::string::npos) {
        const size_t close = line.rfind(')');
        if (close != std::string::npos && close > open) {
          stack.exe = line.substr(open + 1, close - open - 1);
        }
      }
      stacks.push_back(std::move(stack));
      continue;
    }
    std::string frame;
    if (!stacks.empty() && ParseFrame(line, frame)) stacks.back().frames.push_back(frame);
  }
  return stacks;
}

std::string CallChain(const ThreadStack& stack) {
  std::vector<std::string> calls;
  std::string lastModule;
  for (const std::string& frame : stack.frames) {
    if (IsCommonStart(frame)) break;
    const size_t open = frame.rfind(" (");
    const std::string function = frame.substr(0, open);
    const std::string module = frame.substr(open + 2, frame.size() - open - 3);
    std::string call = function.empty() ? "[" + module + "]" : function;
    if (!function.empty() && module != lastModule) call += " (" + module + ")";
    lastModule = module;
    // Frames without a name in a row (code built without symbols) say no more than one.
    if (function.empty() && !calls.empty() && calls.back() == call) continue;
    calls.push_back(call);
  }
  // A frame the debugger could place in no module says nothing.
  while (calls.size() > 1 && calls.back() == "[]") calls.pop_back();
  std::string chain;
  for (const std::string& call : calls) chain += (chain.empty() ? "" : " < ") + call;
  return chain;
}

std::vector<ThreadStack> ThreadStacks(const std::wstring& outputPath) {
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  UniqueHandle file(CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  UniqueHandle nothing(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherit, OPEN_EXISTING, 0, nullptr));
  if (!file.valid()) return {};
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing.get();
  startup.hStdOutput = file.get();
  startup.hStdError = file.get();
  std::wstring command = L"winedbg.exe --command \"bt all\"";
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &started)) {
    return {};
  }
  UniqueHandle process(started.hProcess);
  UniqueHandle thread(started.hThread);
  if (WaitForSingleObject(process.get(), kDebuggerBoundMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), 5'000);
  }
  file = UniqueHandle();
  return ParseThreadStacks(ReadBytes(outputPath).value_or(""));
}

}  // namespace e2e
