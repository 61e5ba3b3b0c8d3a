// Linked into a test program that is to run under the strict layer itself (the Win32
// contract tests): before main, the layer beside the program is loaded and takes over the
// program's import table. A program that cannot have it does not run.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct SelfLoad {
  SelfLoad() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"kolvar_strict.dll";
    HMODULE layer = LoadLibraryW(path.c_str());
    using Patched = int (*)();
    auto patched = layer == nullptr ? nullptr
                                    : reinterpret_cast<Patched>(reinterpret_cast<void*>(
                                          GetProcAddress(layer, "KolvarStrictPatched")));
    const int count = patched != nullptr ? patched() : -1;
    if (count <= 0) {
      std::fprintf(stderr,
                   "the strict layer %ls could not be loaded (%d): not running without it\n",
                   path.c_str(), count);
      std::fflush(stderr);
      ExitProcess(1);
    }
  }
};

const SelfLoad g_selfLoad;

}  // namespace
