#include "platform/services.h"

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/errors.h"

namespace kolvar {

namespace {
Os* g_os = nullptr;
Toolkit* g_toolkit = nullptr;
}  // namespace

void InstallPlatform(Os& os, Toolkit& toolkit) {
  g_os = &os;
  g_toolkit = &toolkit;
}

ScopedPlatform::ScopedPlatform(Os& os, Toolkit& toolkit) : os_(g_os), toolkit_(g_toolkit) {
  InstallPlatform(os, toolkit);
}

ScopedPlatform::~ScopedPlatform() {
  g_os = os_;
  g_toolkit = toolkit_;
}

Os& Sys() {
  return *g_os;
}
Toolkit& Ui() {
  return *g_toolkit;
}

void EndProgram(int exitCode) {
  Sys().endProgram(exitCode);
  std::abort();  // endProgram never returns
}

void ReportUnhandled(int number) {
  std::string title = "Kolvar";
  try {
    title = Sys().appTitle();
    Ui().messageBox(
        "Run-time error '" + std::to_string(number) + "':\n\n" + StandardDescription(number),
        mb::Exclamation, title);
  } catch (const PlatformError&) {
    // The report itself failed; ending is all that is left.
  }
  EndProgram(exitcode::AfterError);
}

void RunGuarded(const std::function<void()>& body) {
  int number = 0;
  try {
    body();
    return;
  } catch (const PlatformError& e) {
    number = e.number();
  } catch (const std::bad_alloc&) {
    number = 7;
  } catch (const std::length_error&) {
    number = err::InvalidArgument;
  } catch (const std::out_of_range&) {
    number = err::InvalidArgument;
  }
  ReportUnhandled(number);
}

}  // namespace kolvar
