// The destination record (Kolvar.log in the Windows directory, or Kolvar\Kolvar.log in the
// user's local application data folder where the Windows directory refuses it): the folder of
// the last copy.
#pragma once

#include <string>

#include "platform/controls.h"

namespace kolvar {

inline constexpr const char* kDefaultFolder = "C:\\VELK_CD";

std::string RecordPath();

// Sets the drive and folder lists from the record (the newer of the two places), or from the
// default folder, which is made.
// When the default cannot be selected either, the lists go back where they were and folderText
// shows the default.
void RestoreDestination(DriveList& drives, DirList& folders, TextField& folderText);

// Writes folder as the record: through a temporary file that replaces the record only once
// it is complete, so a failure never leaves an empty record. Where the Windows directory
// refuses it, the record goes to the user's folder; only when that fails too does this throw,
// with the Windows directory's failure.
void WriteDestination(const std::string& folder);

}  // namespace kolvar
