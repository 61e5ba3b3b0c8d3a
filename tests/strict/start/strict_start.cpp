#include "tests/strict/start/strict_start.h"

#include <cstdio>

namespace strict {

namespace {

constexpr DWORD kPatienceMs = 20000;

std::wstring Environment(const wchar_t* name) {
  std::wstring value(32768, L'\0');
  const DWORD length =
      GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  value.resize(length < value.size() ? length : 0);
  return value;
}

std::wstring Code(DWORD error) {
  return L" (error " + std::to_wstring(error) + L")";
}

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ != nullptr && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

// Loads the layer in the suspended process; empty on success, else why not.
std::wstring Load(const PROCESS_INFORMATION& info, const std::wstring& layer) {
  const std::wstring readyName = L"Local\\KolvarStrictReady." + std::to_wstring(info.dwProcessId);
  Handle ready(CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
  if (ready.get() == nullptr) return L"cannot make the layer's ready event" + Code(GetLastError());
  const SIZE_T bytes = (layer.size() + 1) * sizeof(wchar_t);
  void* remote =
      VirtualAllocEx(info.hProcess, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (remote == nullptr) return L"VirtualAllocEx failed" + Code(GetLastError());
  if (!WriteProcessMemory(info.hProcess, remote, layer.c_str(), bytes, nullptr)) {
    return L"WriteProcessMemory failed" + Code(GetLastError());
  }
  // kernel32 lies at the same address in every process of one architecture.
  auto* loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
  Handle thread(CreateRemoteThread(info.hProcess, nullptr, 0, loadLibrary, remote, 0, nullptr));
  if (thread.get() == nullptr) return L"CreateRemoteThread failed" + Code(GetLastError());
  if (WaitForSingleObject(thread.get(), kPatienceMs) != WAIT_OBJECT_0) {
    return L"LoadLibraryW of the layer did not return";
  }
  DWORD loaded = 0;
  GetExitCodeThread(thread.get(), &loaded);
  VirtualFreeEx(info.hProcess, remote, 0, MEM_RELEASE);
  if (loaded == 0) return L"LoadLibraryW of the layer failed in the program: " + layer;
  if (WaitForSingleObject(ready.get(), 0) != WAIT_OBJECT_0) {
    return L"the layer loaded but did not take over the program's import table";
  }
  return {};
}

}  // namespace

bool StartUnderLayer(const wchar_t* application, wchar_t* commandLine, BOOL inherit, DWORD flags,
                     void* environment, const wchar_t* currentDirectory, STARTUPINFOW* startup,
                     PROCESS_INFORMATION* info, std::wstring* why) {
  const std::wstring layer = Environment(L"KOLVAR_STRICT_LAYER");
  if (layer.empty()) {
    *why = L"KOLVAR_STRICT_LAYER names no layer: the program is not started without it";
    return false;
  }
  if (GetFileAttributesW(layer.c_str()) == INVALID_FILE_ATTRIBUTES) {
    *why = L"no strict layer at " + layer;
    return false;
  }
  const auto create = [&] {
    return CreateProcessW(application, commandLine, nullptr, nullptr, inherit,
                          flags | CREATE_SUSPENDED, environment, currentDirectory, startup, info);
  };
  BOOL created = create();
  // Wine answers ERROR_INTERNAL_ERROR when the new process ended before its first thread was
  // up (its loader could not set up the process, seen on a loaded machine): nothing of the
  // program ran. Windows does not answer so for a program that can start. Said, and tried once
  // more.
  if (!created && GetLastError() == ERROR_INTERNAL_ERROR) {
    std::fprintf(stderr,
                 "strict start: Wine could not bring the program up (error %lu); once more\n",
                 static_cast<unsigned long>(ERROR_INTERNAL_ERROR));
    Sleep(1000);
    created = create();
  }
  if (!created) {
    *why = L"CreateProcessW failed" + Code(GetLastError());
    return false;
  }
  const std::wstring failure = Load(*info, layer);
  if (!failure.empty()) {
    TerminateProcess(info->hProcess, 98);
    WaitForSingleObject(info->hProcess, kPatienceMs);
    CloseHandle(info->hThread);
    CloseHandle(info->hProcess);
    *info = PROCESS_INFORMATION{};
    *why = failure;
    SetLastError(ERROR_DLL_INIT_FAILED);
    return false;
  }
  if (!(flags & CREATE_SUSPENDED)) ResumeThread(info->hThread);
  return true;
}

}  // namespace strict
