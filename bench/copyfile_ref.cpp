// The reference of the copy benchmark: one CopyFileW of the same file, started on a signal so
// that it is timed like Kolvar (from the signal to the end of the process).
//   copyfile_ref.exe SOURCE DESTINATION READY-EVENT GO-EVENT
// Exit code 0 when the copy succeeded, otherwise the Win32 error code.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    std::fwprintf(stderr, L"usage: copyfile_ref SOURCE DESTINATION READY-EVENT GO-EVENT\n");
    return 2;
  }
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]);
  HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, argv[4]);
  if (ready == nullptr || go == nullptr) return static_cast<int>(GetLastError());
  SetEvent(ready);
  WaitForSingleObject(go, INFINITE);
  const BOOL copied = CopyFileW(argv[1], argv[2], FALSE);
  const DWORD code = copied ? 0 : GetLastError();
  CloseHandle(ready);
  CloseHandle(go);
  return static_cast<int>(code);
}
