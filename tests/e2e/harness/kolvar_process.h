// Runs the real Kolvar.exe like a user would and watches it from outside: its message boxes
// (dialog class #32770) and its exit code.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The class name of a window ("#32770" for a message box).
std::wstring ClassOf(HWND window);
// A visible top-level window of the process with that class; null when there is none yet.
HWND TopWindowOfProcess(DWORD processId, const std::wstring& windowClass);

// Waits are generous and polled: they only guard against a hang, they measure nothing.
inline constexpr DWORD kPatienceMs = 20000;

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE h) : h_(h) {}
  UniqueHandle(UniqueHandle&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
  UniqueHandle& operator=(UniqueHandle&& other) noexcept;
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle();
  HANDLE get() const { return h_; }
  // False for both of Windows' "no handle" values (nullptr and INVALID_HANDLE_VALUE).
  bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_ = nullptr;
};

// A message box as the user sees it.
struct MessageBoxSeen {
  HWND window = nullptr;
  std::wstring title;
  std::wstring text;         // the static control 0xFFFF
  std::vector<int> buttons;  // ids of the visible buttons (IDOK, IDYES, ...), in z-order
};
std::string Describe(const MessageBoxSeen& box);

// How a wait for the end of the process came out.
struct Ending {
  std::optional<DWORD> exitCode;      // set when the process ended
  std::optional<MessageBoxSeen> box;  // set when a message box came up instead
};

class KolvarProcess {
 public:
  // Starts `exe` with the command line exe + argumentTail (which brings its own leading space,
  // or is empty) in the folder `currentDir`.
  KolvarProcess(const std::wstring& exe, const std::wstring& argumentTail,
                const std::wstring& currentDir);
  KolvarProcess(const KolvarProcess&) = delete;
  KolvarProcess& operator=(const KolvarProcess&) = delete;
  // Ends the process if a failed test left it waiting.
  ~KolvarProcess();

  bool started() const { return process_.get() != nullptr; }
  DWORD startError() const { return startError_; }
  // Why it did not start (the layer could not be loaded, say); empty when it started.
  const std::wstring& startFailure() const { return startFailure_; }
  DWORD processId() const { return processId_; }

  // The first visible message box of the process, once its text is in place; nullopt when
  // none appears or the process ends first.
  std::optional<MessageBoxSeen> WaitForMessageBox(DWORD patienceMs = kPatienceMs);
  // Presses a button of the box (BM_CLICK, posted: the box is modal in the other process).
  void Answer(const MessageBoxSeen& box, int buttonId);
  // Waits for the process to end; stops early, with the box, if a message box comes up.
  Ending WaitForEnd(DWORD patienceMs = kPatienceMs);

 private:
  std::optional<MessageBoxSeen> FindMessageBox() const;

  UniqueHandle process_;
  DWORD processId_ = 0;
  DWORD startError_ = 0;
  std::wstring startFailure_;
};

}  // namespace e2e
