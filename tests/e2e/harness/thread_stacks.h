// Where the threads of the prefix's processes wait, read from outside by Wine's debugger
// (winedbg's "bt all"), so that a hung test can say which call it is blocked in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct ThreadStack {
  std::uint32_t process = 0;
  std::uint32_t thread = 0;
  std::string exe;                  // as the debugger names it: "C:\...\Kolvar.exe"
  std::vector<std::string> frames;  // innermost first: "GetMessageW (user32)"
};

// Every thread's stack as winedbg tells it; empty where it could not be run or said nothing
// within its bound. The debugger's whole output is left in outputPath.
std::vector<ThreadStack> ThreadStacks(const std::wstring& outputPath);

// The stacks of winedbg's output (its "Backtracing for thread ..." blocks).
std::vector<ThreadStack> ParseThreadStacks(const std::string& output);

// The frames in one line, innermost first, the threads' common start left off.
std::string CallChain(const ThreadStack& stack);

}  // namespace e2e
