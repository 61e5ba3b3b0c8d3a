// What the layer knows of open files, files pending deletion and running programs. It is
// shared by every process the layer is loaded into (a named section and a named mutex), so a
// file that one program holds open or has marked for deletion is seen by another. An entry of
// a process that has ended counts no more.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace strict {

enum EntryKind : std::uint32_t {
  kOpenFile = 1,       // a handle from CreateFileW
  kFolder = 2,         // ... of a folder
  kPendingDelete = 4,  // its file is marked for deletion
  kDeleteOnClose = 8,  // opened with FILE_FLAG_DELETE_ON_CLOSE
  kRunningImage = 16,  // the program file of a running process (no handle)
};

// False when the shared table cannot be made; the layer then does not confirm its start.
bool OpenTable();

void AddHandle(HANDLE handle, const std::wstring& key, std::uint32_t kind);
struct Forgotten {
  std::uint32_t kind = 0;  // 0: the layer did not see the handle opened
  std::wstring key;
  bool othersOpen = false;  // another handle of this process has the same file open
};
Forgotten RemoveHandle(HANDLE handle);
// The key of a handle the layer saw opened; empty otherwise.
std::wstring KeyOfHandle(HANDLE handle);
std::uint32_t KindOfHandle(HANDLE handle);
void SetHandleKind(HANDLE handle, std::uint32_t set, std::uint32_t clear);
void RenameHandle(HANDLE handle, const std::wstring& newKey);
// A file pending deletion that no handle of this process names any more (a delete-on-close
// handle closed while other handles of the process still hold the file).
void AddPendingName(const std::wstring& key);
void DropPendingName(const std::wstring& key);
void AddImage(DWORD pid, const std::wstring& key);

bool IsOpen(const std::wstring& key);  // a handle of that file (not of a folder)
bool IsPendingDelete(const std::wstring& key);
bool IsRunningImage(const std::wstring& key);
bool HoldsOpenFile(const std::wstring& folderKey);  // a handle of something inside the folder

}  // namespace strict
