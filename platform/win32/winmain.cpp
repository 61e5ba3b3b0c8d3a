// Where Windows enters the launcher: DPI awareness, the platform services (whose file waits
// handle the window's events), then the launcher's own start-up under the standard report, then
// the message loop. The common controls are made
// ready by the control factory when the window is first needed, so a document opened at once
// never loads them.
#include <windows.h>

#include "launch/main.h"
#include "platform/services.h"
#include "platform/win32/os/binary_files.h"
#include "platform/win32/os/win32_os.h"
#include "platform/win32/toolkit/gui.h"
#include "platform/win32/toolkit/win32_toolkit.h"

namespace {

// The manifest declares per-monitor awareness; systems that ignore that part of it (before
// Windows 10 1607) at least get system awareness, so the layout in twips scales.
void BecomeDpiAware() {
  using SetAwarenessContext = BOOL(WINAPI*)(HANDLE);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return;
  auto setContext = reinterpret_cast<SetAwarenessContext>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2; fails harmlessly when the manifest set it.
  if (setContext != nullptr && setContext(reinterpret_cast<HANDLE>(-4))) return;
  SetProcessDPIAware();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  BecomeDpiAware();

  kolvar::win32::Win32Os os;
  kolvar::win32::Win32Toolkit toolkit;
  kolvar::InstallPlatform(os, toolkit);
  // A file call that waits on its worker keeps the window live meanwhile.
  kolvar::win32::SetWaitPump([] { kolvar::win32::PumpWindowEvents(); });
  kolvar::RunGuarded([] { kolvar::Main(); });
  int exitCode = 0;
  kolvar::RunGuarded([&exitCode] { exitCode = kolvar::win32::RunMessageLoop(); });
  return exitCode;
}
