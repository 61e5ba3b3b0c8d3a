#include "tests/e2e/harness/kolvar_process.h"

#include <cstdio>
#include <utility>

#include "tests/e2e/harness/win_text.h"
#include "tests/strict/start/strict_start.h"

namespace e2e {
namespace {

constexpr DWORD kPollMs = 50;
constexpr int kMessageBoxTextId = 0xFFFF;

std::wstring TextOf(HWND window) {
  int len = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(len) + 1, L'\0');
  len = GetWindowTextW(window, text.data(), len + 1);
  text.resize(len > 0 ? static_cast<size_t>(len) : 0);
  return text;
}

struct Search {
  DWORD processId;
  const std::wstring& windowClass;
  HWND found = nullptr;
};

BOOL CALLBACK FindWindowOfProcess(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && IsWindowVisible(window) &&
      ClassOf(window) == search->windowClass) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK CollectButton(HWND child, LPARAM param) {
  if (IsWindowVisible(child) && ClassOf(child) == L"Button") {
    reinterpret_cast<std::vector<int>*>(param)->push_back(GetDlgCtrlID(child));
  }
  return TRUE;
}

}  // namespace

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  int len = GetClassNameW(window, name, 64);
  return std::wstring(name, len > 0 ? static_cast<size_t>(len) : 0);
}

HWND TopWindowOfProcess(DWORD processId, const std::wstring& windowClass) {
  Search search{processId, windowClass};
  EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

UniqueHandle& UniqueHandle::operator=(UniqueHandle&& other) noexcept {
  if (this != &other) {
    if (valid()) CloseHandle(h_);
    h_ = std::exchange(other.h_, nullptr);
  }
  return *this;
}

UniqueHandle::~UniqueHandle() {
  if (valid()) CloseHandle(h_);
}

std::string Describe(const MessageBoxSeen& box) {
  std::string buttons;
  for (int id : box.buttons) {
    buttons += ' ';
    buttons += std::to_string(id);
  }
  return "message box titled \"" + Utf8(box.title) + "\" saying \"" + Utf8(box.text) +
         "\", buttons:" + buttons;
}

KolvarProcess::KolvarProcess(const std::wstring& exe, const std::wstring& argumentTail,
                             const std::wstring& currentDir) {
  // Quoted when its folder holds a space, as the shell starts a program.
  std::wstring commandLine =
      (exe.find(L' ') == std::wstring::npos ? exe : L"\"" + exe + L"\"") + argumentTail;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  // Under the strict layer, which answers as Windows does where Wine is more lenient.
  std::wstring why;
  if (!strict::StartUnderLayer(exe.c_str(), commandLine.data(), FALSE, 0, nullptr,
                               currentDir.c_str(), &startup, &info, &why)) {
    startError_ = GetLastError();
    startFailure_ = why;
    std::fprintf(stderr, "not started: %s\n", Utf8(why).c_str());
    return;
  }
  CloseHandle(info.hThread);
  process_ = UniqueHandle(info.hProcess);
  processId_ = info.dwProcessId;
}

KolvarProcess::~KolvarProcess() {
  if (started() && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.get(), 99);
    WaitForSingleObject(process_.get(), kPatienceMs);
  }
}

std::optional<MessageBoxSeen> KolvarProcess::FindMessageBox() const {
  HWND found = TopWindowOfProcess(processId_, L"#32770");
  if (!found) return std::nullopt;
  HWND textControl = GetDlgItem(found, kMessageBoxTextId);
  if (!textControl) return std::nullopt;  // still being built
  MessageBoxSeen box;
  box.window = found;
  box.title = TextOf(found);
  box.text = TextOf(textControl);
  EnumChildWindows(found, CollectButton, reinterpret_cast<LPARAM>(&box.buttons));
  return box;
}

std::optional<MessageBoxSeen> KolvarProcess::WaitForMessageBox(DWORD patienceMs) {
  if (!started()) return std::nullopt;
  for (DWORD waited = 0; waited <= patienceMs; waited += kPollMs) {
    if (auto box = FindMessageBox()) return box;
    if (WaitForSingleObject(process_.get(), kPollMs) == WAIT_OBJECT_0) return FindMessageBox();
  }
  return std::nullopt;
}

void KolvarProcess::Answer(const MessageBoxSeen& box, int buttonId) {
  if (HWND button = GetDlgItem(box.window, buttonId)) {
    PostMessageW(button, BM_CLICK, 0, 0);
  } else {
    PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), 0);
  }
}

Ending KolvarProcess::WaitForEnd(DWORD patienceMs) {
  Ending ending;
  if (!started()) return ending;
  for (DWORD waited = 0; waited <= patienceMs; waited += kPollMs) {
    if (WaitForSingleObject(process_.get(), kPollMs) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process_.get(), &code);
      ending.exitCode = code;
      return ending;
    }
    if ((ending.box = FindMessageBox())) return ending;
  }
  return ending;
}

}  // namespace e2e
