// The calls the layer answers in place of kernel32, and the table that names them for the
// import-table patch.
#pragma once

#include <windows.h>

namespace strict {

struct Hook {
  const char* name;  // the function's name in the import table
  void* function;    // the layer's own answer
};

// Every call the layer answers, ending with a null entry.
const Hook* Hooks();

}  // namespace strict
