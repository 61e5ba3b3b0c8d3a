// strict_holder.exe open|mark PATH: another program, started under the layer by the layer's
// tests, that holds PATH open (mark: and marks it for deletion), then sets the event
// "Local\KolvarStrictHolder.<its pid>" and waits to be ended.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const std::wstring mode = argv[1];
  HANDLE file = CreateFileW(argv[2], GENERIC_READ | DELETE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  if (mode == L"mark") {
    FILE_DISPOSITION_INFO mark{TRUE};
    if (!SetFileInformationByHandle(file, FileDispositionInfo, &mark, sizeof mark)) return 4;
  }
  const std::wstring ready = L"Local\\KolvarStrictHolder." + std::to_wstring(GetCurrentProcessId());
  HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, ready.c_str());
  if (event == nullptr) return 5;
  SetEvent(event);
  Sleep(INFINITE);
  return 0;
}
