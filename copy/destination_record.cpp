#include "copy/destination_record.h"

#include <cstdint>

#include "copy/copy_engine.h"
#include "launch/context.h"
#include "launch/text.h"
#include "platform/errors.h"
#include "platform/services.h"

namespace kolvar {

std::string RecordPath() {
  return WithBackslash(GetWinDir()) + Launch().AppTitle + ".log";
}

namespace {

// The user's own folder for the record: Kolvar under the local application data folder; empty
// when the system gives no such folder.
std::string UserRecordFolder() {
  const std::string appData = Sys().localAppDataFolder();
  if (appData.empty()) return {};
  return WithBackslash(appData) + Launch().AppTitle;
}

std::string UserRecordPath() {
  const std::string folder = UserRecordFolder();
  if (folder.empty()) return {};
  return folder + "\\" + Launch().AppTitle + ".log";
}

// When the record was written; files whose time cannot be read count as the oldest.
std::int64_t WrittenAt(const std::string& path) {
  try {
    return Sys().lastWriteTime(path);
  } catch (const PlatformError&) {
    return INT64_MIN;
  }
}

// Whether the user's record is there; a folder the system cannot search counts as none.
bool UserRecordExists(const std::string& path) {
  if (path.empty()) return false;
  try {
    return FileExists(path);
  } catch (const PlatformError&) {
    return false;
  }
}

// The record to read: the Windows directory's, unless the user's own is newer. The user's is
// only ever written where the Windows directory refused the record.
std::string RecordToRead() {
  const std::string windows = RecordPath();
  const std::string user = UserRecordPath();
  if (!UserRecordExists(user)) return windows;
  if (!FileExists(windows)) return user;
  return WrittenAt(user) > WrittenAt(windows) ? user : windows;
}

bool ReadRecord(std::string& last) {
  const std::string path = RecordToRead();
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

// Names tried before a clash counts as a failure, as for the copy's temporary file.
constexpr int kNameAttempts = 64;

// Writes folder as a new file beside path, under a name no other file has, and returns its
// name. A name that is taken (a user's file, a link, another launcher's record on its way) is
// never opened: another one is drawn. A file that could not be written whole is gone.
std::string WriteTemporaryRecord(const std::string& path, const std::string& folder) {
  const std::size_t slash = path.find_last_of('\\');
  const std::string beside = path.substr(0, slash + 1);
  const std::string name = path.substr(slash + 1);
  static std::uint64_t drawn = 0;
  // Two launchers started in the same tick draw the same names; CREATE_NEW sorts them out.
  const std::uint64_t start = Sys().tickCount() * 0x9E3779B97F4A7C15ull + (++drawn << 40);
  for (int attempt = 1;; ++attempt) {
    const std::string temporary =
        beside + TemporaryName(name, start + static_cast<std::uint64_t>(attempt));
    try {
      Sys().writeNewTextLine(temporary, folder);
      return temporary;
    } catch (const PlatformError& e) {
      if (e.number() != err::PathFileAccess || attempt == kNameAttempts) throw;
    }
  }
}

// Writes the record at path through a temporary file of its own that replaces the record only
// once it is complete, so a failure never leaves an empty record, and nothing but the record
// and that file is ever written.
void WriteRecordAt(const std::string& path, const std::string& folder) {
  const std::string temporary = WriteTemporaryRecord(path, folder);
  try {
    Sys().replaceFile(temporary, path);
  } catch (const PlatformError&) {
    try {
      Sys().deleteFile(temporary);
    } catch (const PlatformError&) {
      // It went with the failure, or cannot go: either way it is this launcher's own file.
    }
    throw;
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
  try {
    WriteRecordAt(RecordPath(), folder);
  } catch (const PlatformError&) {
    // Users without administrator rights may not write into the Windows directory, and a
    // read-only record is never replaced: the record then goes to the user's own folder.
    const std::string userFolder = UserRecordFolder();
    if (userFolder.empty()) throw;
    try {
      try {
        Sys().makeFolder(userFolder);
      } catch (const PlatformError&) {
        // Usually it exists already; if it cannot be made, the write below says so.
      }
      WriteRecordAt(UserRecordPath(), folder);
      return;
    } catch (const PlatformError&) {
      // Neither place takes the record: the Windows directory's failure is the one reported.
    }
    throw;
  }
}

}  // namespace kolvar
