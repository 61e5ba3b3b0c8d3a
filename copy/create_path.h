// Creates the folders of a destination.
#pragma once

#include <string>

namespace kolvar {

// Creates every missing folder of an absolute path ("C:\A\B"), level by level. Appends a
// backslash to path when it lacks one. Returns 0, or the error number of the step that failed:
// the drive change's for a text whose first letter names no usable drive, 76 for any other
// text that is not of the form "X:\...".
// The current drive and directory are the same afterwards as before, on every path.
int CreateFolderPath(std::string& path);

}  // namespace kolvar
