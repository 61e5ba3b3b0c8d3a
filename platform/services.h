// The process-wide platform: installed once at start-up (by WinMain, or by a test).
#pragma once

#include <functional>

#include "platform/os.h"
#include "platform/toolkit.h"

namespace kolvar {

void InstallPlatform(Os& os, Toolkit& toolkit);
Os& Sys();
Toolkit& Ui();

// Installs os and toolkit for its lifetime, then puts back what was installed before (or
// nothing): the checker runs the launcher's logic on a machine of its own this way.
class ScopedPlatform {
 public:
  ScopedPlatform(Os& os, Toolkit& toolkit);
  ~ScopedPlatform();
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Os* os_;
  Toolkit* toolkit_;
};

// Ends the launcher at once with the exit code (Sys().endProgram, never returning).
[[noreturn]] void EndProgram(int exitCode);

// The standard report for a failure that nothing handled: a message box titled with the
// application title, the error number and its description; then the program ends (exit 1).
[[noreturn]] void ReportUnhandled(int number);

// Runs body; a PlatformError (or any other exception) that escapes it gets the standard
// report. Every entry point from the system into the logic goes through here.
void RunGuarded(const std::function<void()>& body);

}  // namespace kolvar
