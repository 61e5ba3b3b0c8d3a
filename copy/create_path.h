// Creates the folders of a destination.
#pragma once

#include <string>

namespace kolvar {

// Creates every missing folder of an absolute path ("C:\A\B" or "C:/A/B"), level by level,
// each by its full path, at any length Windows allows. Appends a backslash to path when it
// lacks one. Returns 0, or the error number of the step that failed: the drive's for a text
// whose first letter names no usable drive (68 missing, 71 not ready), 76 for any other text
// that does not begin with a drive root, 76 for a level that is a plain file, 52 for a level
// that holds a colon or that Windows cannot name (too long). The current drive and directory
// are never changed.
int CreateFolderPath(std::string& path);

}  // namespace kolvar
