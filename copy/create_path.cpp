#include "copy/create_path.h"

#include <cctype>

#include "launch/text.h"
#include "platform/errors.h"
#include "platform/services.h"

namespace kolvar {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// "X:\" or "X:/": Windows reads both as the root of drive X.
bool StartsWithDriveRoot(const std::string& path) {
  return path.size() >= 3 && IsLetter(path[0]) && path[1] == ':' && IsSeparator(path[2]);
}

// 0 when the drive named by letter is there and ready; 68 when it is missing, 71 when it is
// not ready, or whatever else the system answers.
int DriveError(char letter) {
  try {
    return Sys().folderExists(std::string{letter, ':', '\\'}) ? 0 : err::DeviceUnavailable;
  } catch (const PlatformError& e) {
    return e.number();
  }
}

// Makes one level, given by its full path; 0 when it is a folder afterwards, whether made
// now or there before.
int MakeLevel(const std::string& level) {
  try {
    Sys().makeFolder(level);
  } catch (const PlatformError& e) {
    if (e.number() != err::PathFileAccess) return e.number();  // 75: something is there
  }
  try {
    // A plain file of that name cannot be a level of the path.
    return Sys().folderExists(level) ? 0 : err::PathNotFound;
  } catch (const PlatformError& e) {
    return e.number();
  }
}

}  // namespace

int CreateFolderPath(std::string& path) {
  path = WithBackslash(path);
  // A text that names no drive root answers with its first letter's drive, when that is not
  // usable (\\server\share, a letter without a drive: 68; a drive not ready: 71); otherwise
  // only an absolute path names the folders to make.
  if (!StartsWithDriveRoot(path)) {
    if (!IsLetter(path[0])) return err::DeviceUnavailable;
    const int error = DriveError(path[0]);
    return error != 0 ? error : err::PathNotFound;
  }
  if (const int error = DriveError(path[0]); error != 0) return error;

  // Each level is made by its full path: the current directory never changes, so no level
  // is ever too deep to be entered, and the path stays what Windows reads, separators
  // included. A run of separators is one separator, as Windows reads it.
  std::string level = path.substr(0, 2);
  std::size_t start = 3;
  while (start < path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string segment = path.substr(start, end - start);
    start = end + 1;
    if (segment.empty()) continue;
    // No folder name holds a colon; "D:" or "D:x" here would name a place on some drive
    // instead of the next level of this path.
    if (segment.find(':') != std::string::npos) return err::BadFileName;
    level += "\\" + segment;
    if (const int error = MakeLevel(level); error != 0) return error;
  }
  return 0;
}

}  // namespace kolvar
