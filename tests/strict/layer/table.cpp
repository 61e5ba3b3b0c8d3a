#include "tests/strict/layer/table.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <vector>

#include "tests/strict/layer/paths.h"

namespace strict {

namespace {

constexpr int kEntries = 1024;
// A file and the folders above it; past this depth the outermost folders are not kept.
constexpr int kDepth = 128;

// Keys are kept as hashes: the full paths of every open file would not fit a fixed table.
struct Entry {
  DWORD pid;  // 0: free
  std::uint32_t kind;
  std::uint64_t handle;  // 0 for a running image or a pending name
  std::uint32_t depth;
  std::uint64_t hashes[kDepth];  // the file's key, then its folders, nearest first
};

struct Table {
  Entry entries[kEntries];
};

HANDLE g_mutex = nullptr;
Table* g_table = nullptr;
// This process's own handles with their keys; guarded by the mutex too. Never destroyed:
// handles are still closed while the process ends, after this DLL's destructors have run.
using KeyMap = std::unordered_map<std::uint64_t, std::wstring>;
alignas(KeyMap) unsigned char g_keyStorage[sizeof(KeyMap)];
KeyMap* g_keys = nullptr;

class Lock {
 public:
  Lock() { WaitForSingleObject(g_mutex, INFINITE); }
  ~Lock() { ReleaseMutex(g_mutex); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
};

bool Alive(DWORD pid) {
  if (pid == GetCurrentProcessId()) return true;
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (process == nullptr) return false;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

// Lock held: visit(entry) for each entry of a running process, until it returns true.
// Entries of ended processes are freed on the way.
template <class Visit>
bool AnyLive(Visit visit) {
  for (Entry& entry : g_table->entries) {
    if (entry.pid == 0) continue;
    if (!Alive(entry.pid)) {
      entry.pid = 0;
      continue;
    }
    if (visit(entry)) return true;
  }
  return false;
}

std::uint64_t ValueOf(HANDLE handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}

// Lock held.
Entry* Own(std::uint64_t handle, std::uint32_t kindMask) {
  const DWORD self = GetCurrentProcessId();
  for (Entry& entry : g_table->entries) {
    if (entry.pid == self && entry.handle == handle && (entry.kind & kindMask)) return &entry;
  }
  return nullptr;
}

void Fill(Entry& entry, const std::wstring& key) {
  const std::vector<std::wstring> keys = KeyAndFolders(key);
  entry.depth = static_cast<std::uint32_t>(std::min<std::size_t>(keys.size(), kDepth));
  for (std::uint32_t i = 0; i < entry.depth; ++i) entry.hashes[i] = HashOf(keys[i]);
}

// Lock held.
void Add(DWORD pid, std::uint64_t handle, const std::wstring& key, std::uint32_t kind) {
  for (Entry& entry : g_table->entries) {
    if (entry.pid != 0 && Alive(entry.pid)) continue;
    entry.kind = kind;
    entry.handle = handle;
    Fill(entry, key);
    entry.pid = pid;
    return;
  }
}

bool Named(const Entry& entry, std::uint64_t hash) {
  return entry.depth > 0 && entry.hashes[0] == hash;
}

}  // namespace

bool OpenTable() {
  g_mutex = CreateMutexW(nullptr, FALSE, L"Local\\KolvarStrictTableLock");
  if (g_mutex == nullptr) return false;
  HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(Table), L"Local\\KolvarStrictTable");
  if (section == nullptr) return false;
  // Mapped for the life of the process: the section's handle is never closed.
  g_table = static_cast<Table*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Table)));
  g_keys = ::new (static_cast<void*>(g_keyStorage)) KeyMap();
  return g_table != nullptr;
}

void AddHandle(HANDLE handle, const std::wstring& key, std::uint32_t kind) {
  Lock hold;
  // A handle value the system gave again: whatever was known of the old one is gone.
  while (Entry* old = Own(ValueOf(handle), kOpenFile)) old->pid = 0;
  Add(GetCurrentProcessId(), ValueOf(handle), key, kind | kOpenFile);
  (*g_keys)[ValueOf(handle)] = key;
}

Forgotten RemoveHandle(HANDLE handle) {
  Forgotten out;
  Lock hold;
  Entry* entry = Own(ValueOf(handle), kOpenFile);
  if (entry == nullptr) return out;
  out.kind = entry->kind;
  const std::uint64_t hash = entry->hashes[0];
  entry->pid = 0;
  auto found = g_keys->find(ValueOf(handle));
  if (found != g_keys->end()) {
    out.key = found->second;
    g_keys->erase(found);
  }
  const DWORD self = GetCurrentProcessId();
  for (const Entry& other : g_table->entries) {
    if (other.pid == self && (other.kind & kOpenFile) && Named(other, hash)) out.othersOpen = true;
  }
  return out;
}

std::wstring KeyOfHandle(HANDLE handle) {
  Lock hold;
  auto found = g_keys->find(ValueOf(handle));
  return found == g_keys->end() ? std::wstring() : found->second;
}

std::uint32_t KindOfHandle(HANDLE handle) {
  Lock hold;
  Entry* entry = Own(ValueOf(handle), kOpenFile);
  return entry == nullptr ? 0 : entry->kind;
}

void SetHandleKind(HANDLE handle, std::uint32_t set, std::uint32_t clear) {
  Lock hold;
  if (Entry* entry = Own(ValueOf(handle), kOpenFile)) entry->kind = (entry->kind | set) & ~clear;
}

void RenameHandle(HANDLE handle, const std::wstring& newKey) {
  Lock hold;
  if (Entry* entry = Own(ValueOf(handle), kOpenFile)) Fill(*entry, newKey);
  (*g_keys)[ValueOf(handle)] = newKey;
}

void AddPendingName(const std::wstring& key) {
  Lock hold;
  Add(GetCurrentProcessId(), 0, key, kPendingDelete);
}

void DropPendingName(const std::wstring& key) {
  const std::uint64_t hash = HashOf(key);
  Lock hold;
  const DWORD self = GetCurrentProcessId();
  for (Entry& entry : g_table->entries) {
    if (entry.pid == self && entry.kind == kPendingDelete && Named(entry, hash)) entry.pid = 0;
  }
}

void AddImage(DWORD pid, const std::wstring& key) {
  Lock hold;
  Add(pid, 0, key, kRunningImage);
}

bool IsOpen(const std::wstring& key) {
  const std::uint64_t hash = HashOf(key);
  Lock hold;
  return AnyLive([&](const Entry& e) {
    return (e.kind & kOpenFile) && !(e.kind & kFolder) && Named(e, hash);
  });
}

bool IsPendingDelete(const std::wstring& key) {
  const std::uint64_t hash = HashOf(key);
  Lock hold;
  return AnyLive([&](const Entry& e) { return (e.kind & kPendingDelete) && Named(e, hash); });
}

bool IsRunningImage(const std::wstring& key) {
  const std::uint64_t hash = HashOf(key);
  Lock hold;
  return AnyLive([&](const Entry& e) { return (e.kind & kRunningImage) && Named(e, hash); });
}

bool HoldsOpenFile(const std::wstring& folderKey) {
  const std::uint64_t hash = HashOf(folderKey);
  Lock hold;
  return AnyLive([&](const Entry& e) {
    if (!(e.kind & kOpenFile)) return false;
    for (std::uint32_t i = 1; i < e.depth; ++i) {
      if (e.hashes[i] == hash) return true;
    }
    return false;
  });
}

}  // namespace strict
