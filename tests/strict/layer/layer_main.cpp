// The layer's start: when the DLL is loaded into a program, it reads the mode, points the
// program's import table at its own calls and says so (a named event, for whoever loaded it).
#include <windows.h>

#include <string>

#include "tests/strict/layer/patch.h"
#include "tests/strict/layer/paths.h"
#include "tests/strict/layer/rules/path_length.h"
#include "tests/strict/layer/rules/refused_changes.h"
#include "tests/strict/layer/table.h"

namespace {

int g_patched = -1;

std::wstring Environment(const wchar_t* name) {
  wchar_t value[64];
  const DWORD length = GetEnvironmentVariableW(name, value, 64);
  return length > 0 && length < 64 ? std::wstring(value, length) : std::wstring();
}

// Whether the program's manifest declares itself longPathAware (true).
bool ManifestIsLongPathAware(HMODULE program) {
  HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  if (found == nullptr) return false;
  HGLOBAL loaded = LoadResource(program, found);
  const char* bytes = loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  if (bytes == nullptr) return false;
  const std::string text(bytes, SizeofResource(program, found));
  const std::size_t at = text.find("longPathAware");
  if (at == std::string::npos) return false;
  const std::size_t close = text.find('>', at);
  return close != std::string::npos && text.compare(close + 1, 4, "true") == 0;
}

std::wstring OwnImage() {
  std::wstring name(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  name.resize(length);
  return name;
}

void Start() {
  if (!strict::OpenTable()) return;
  HMODULE program = GetModuleHandleW(nullptr);
  // LongPathsEnabled stands in the test's environment; the manifest is the program's own.
  strict::SetLongPathsOn(Environment(L"KOLVAR_STRICT_LONG_PATHS") == L"1" &&
                         ManifestIsLongPathAware(program));
  strict::NoteStarted(GetCurrentProcessId(), strict::KeyOf(OwnImage().c_str()));
  g_patched = strict::PatchImports(program);
  if (g_patched <= 0) return;
  const std::wstring ready = L"Local\\KolvarStrictReady." + std::to_wstring(GetCurrentProcessId());
  if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, ready.c_str())) {
    SetEvent(event);
    CloseHandle(event);
  }
}

}  // namespace

// How many import entries point at the layer; -1 when it could not start.
extern "C" __declspec(dllexport) int KolvarStrictPatched() {
  return g_patched;
}
// Whether the long-path setting is taken as on.
extern "C" __declspec(dllexport) int KolvarStrictLongPaths() {
  return strict::LongPathsOn() ? 1 : 0;
}
// For the layer's own tests: the long-path setting on or off from now on.
extern "C" __declspec(dllexport) void KolvarStrictSetLongPaths(int on) {
  strict::SetLongPathsOn(on != 0);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Start();
  return TRUE;
}
