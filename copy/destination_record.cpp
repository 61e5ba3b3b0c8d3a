#include "copy/destination_record.h"

#include "launch/context.h"
#include "launch/text.h"
#include "platform/errors.h"
#include "platform/services.h"

namespace kolvar {

std::string RecordPath() {
  return WithBackslash(GetWinDir()) + Launch().AppTitle + ".log";
}

namespace {

bool ReadRecord(std::string& last) {
  const std::string path = RecordPath();
  if (!FileExists(path)) return false;
  try {
    last = Sys().readTextLine(path);
  } catch (const PlatformError&) {
    return false;  // unreadable or empty: no record
  }
  return true;
}

bool Select(DriveList& drives, DirList& folders, const std::string& drive,
            const std::string& folder) {
  try {
    drives.setDrive(drive);
    folders.setPath(folder);
    return true;
  } catch (const PlatformError&) {
    return false;
  }
}

}  // namespace

void RestoreDestination(DriveList& drives, DirList& folders, TextField& folderText) {
  std::string last;
  if (ReadRecord(last) && Select(drives, folders, last, last)) return;

  try {
    Sys().makeFolder(kDefaultFolder);
  } catch (const PlatformError&) {
    // Usually it exists already.
  }
  const std::string wasDrive = drives.drive();
  const std::string wasFolder = folders.path();
  if (Select(drives, folders, "C:", kDefaultFolder)) return;
  Select(drives, folders, wasDrive, wasFolder);
  folderText.setText(kDefaultFolder);
}

void WriteDestination(const std::string& folder) {
  const std::string path = RecordPath();
  const std::string temporary = path + ".new";
  try {
    Sys().writeTextLine(temporary, folder);
    Sys().replaceFile(temporary, path);
  } catch (const PlatformError&) {
    try {
      Sys().deleteFile(temporary);
    } catch (const PlatformError&) {
      // Nothing was written.
    }
    throw;
  }
}

}  // namespace kolvar
