#include "tests/strict/layer/patch.h"

#include <cstring>

#include "tests/strict/layer/hooks.h"

namespace strict {

namespace {

bool StartsWithNoCase(const char* text, const char* start) {
  for (; *start != '\0'; ++text, ++start) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *start) return false;
  }
  return true;
}

// The DLLs through which a program reaches the file and process calls.
bool IsKernelDll(const char* name) {
  return StartsWithNoCase(name, "kernel32.") || StartsWithNoCase(name, "kernelbase.") ||
         StartsWithNoCase(name, "api-ms-win-");
}

void* HookFor(const char* name) {
  for (const Hook* hook = Hooks(); hook->name != nullptr; ++hook) {
    if (std::strcmp(hook->name, name) == 0) return hook->function;
  }
  return nullptr;
}

bool Write(void** slot, void* value) {
  DWORD old = 0;
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return false;
  *slot = value;
  DWORD ignored = 0;
  VirtualProtect(slot, sizeof *slot, old, &ignored);
  return true;
}

}  // namespace

int PatchImports(HMODULE module) {
  auto* base = reinterpret_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return -1;
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return -1;
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return 0;
  int patched = 0;
  for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       entry->Name != 0; ++entry) {
    if (!IsKernelDll(reinterpret_cast<const char*>(base + entry->Name))) continue;
    // The names are in the lookup table; the address table beside it is what calls go through.
    const DWORD names =
        entry->OriginalFirstThunk != 0 ? entry->OriginalFirstThunk : entry->FirstThunk;
    auto* lookup = reinterpret_cast<IMAGE_THUNK_DATA*>(base + names);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; lookup->u1.AddressOfData != 0; ++lookup, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + lookup->u1.AddressOfData);
      void* hook = HookFor(reinterpret_cast<const char*>(byName->Name));
      if (hook == nullptr) continue;
      if (!Write(reinterpret_cast<void**>(&slots->u1.Function), hook)) return -1;
      ++patched;
    }
  }
  return patched;
}

}  // namespace strict
