// Changes Windows refuses: to a read-only file, and to the file of a running program.
#pragma once

#include <windows.h>

#include <string>

namespace strict {

enum class Change {
  OpenForWriting,  // CreateFileW with write access, or CREATE_ALWAYS / TRUNCATE_EXISTING
  Replace,         // the target of a rename or move with replace
  Delete,          // DeleteFileW, or a deletion mark set through its handle
};

// The error Windows gives for that change to the existing file at key, 0 when it allows it
// (or when there is no such file).
DWORD RefusedChangeError(const std::wstring& key, Change change);

// Programs started through CreateProcessW, and the process's own program, are running images.
void NoteStarted(DWORD pid, const std::wstring& imageKey);

}  // namespace strict
