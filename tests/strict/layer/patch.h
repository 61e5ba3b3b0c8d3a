// Points the import table of a module at the layer's calls.
#pragma once

#include <windows.h>

namespace strict {

// Rewrites every entry of the module's import table that names a hooked function of
// kernel32, KernelBase or an api-ms-win-* set. Returns how many entries now point at the
// layer; -1 when the module's tables cannot be read or written.
int PatchImports(HMODULE module);

}  // namespace strict
