#include "tests/strict/layer/hooks.h"

#include "tests/strict/layer/calls/calls.h"

namespace strict {

const Hook* Hooks() {
  static const Hook hooks[] = {
      {"CreateFileW", reinterpret_cast<void*>(&StrictCreateFileW)},
      {"CloseHandle", reinterpret_cast<void*>(&StrictCloseHandle)},
      {"DeleteFileW", reinterpret_cast<void*>(&StrictDeleteFileW)},
      {"GetFileAttributesW", reinterpret_cast<void*>(&StrictGetFileAttributesW)},
      {"GetFileAttributesExW", reinterpret_cast<void*>(&StrictGetFileAttributesExW)},
      {"SetFileAttributesW", reinterpret_cast<void*>(&StrictSetFileAttributesW)},
      {"FindFirstFileW", reinterpret_cast<void*>(&StrictFindFirstFileW)},
      {"FindFirstFileExW", reinterpret_cast<void*>(&StrictFindFirstFileExW)},
      {"CreateDirectoryW", reinterpret_cast<void*>(&StrictCreateDirectoryW)},
      {"RemoveDirectoryW", reinterpret_cast<void*>(&StrictRemoveDirectoryW)},
      {"SetCurrentDirectoryW", reinterpret_cast<void*>(&StrictSetCurrentDirectoryW)},
      {"MoveFileExW", reinterpret_cast<void*>(&StrictMoveFileExW)},
      {"MoveFileW", reinterpret_cast<void*>(&StrictMoveFileW)},
      {"SetFileInformationByHandle", reinterpret_cast<void*>(&StrictSetFileInformationByHandle)},
      {"CreateProcessW", reinterpret_cast<void*>(&StrictCreateProcessW)},
      {nullptr, nullptr},
  };
  return hooks;
}

}  // namespace strict
