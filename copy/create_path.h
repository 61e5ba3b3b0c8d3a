// Creates the folders of a destination.
#pragma once

#include <string>

namespace kolvar {

// Creates every missing folder of an absolute path ("C:\A\B"), level by level. Appends a
// backslash to path when it lacks one. Returns 0, or the error number of the step that failed.
// The current drive and directory are the same afterwards as before, on every path.
int CreateFolderPath(std::string& path);

}  // namespace kolvar
