#include "copy/create_path.h"

#include <cctype>

#include "launch/text.h"
#include "platform/errors.h"
#include "platform/services.h"

namespace kolvar {

namespace {

// Runs one step; a failure only sets error.
template <class Step>
void Attempt(int& error, Step step) {
  try {
    step();
  } catch (const PlatformError& e) {
    error = e.number();
  }
}

bool StartsWithDriveRoot(const std::string& path) {
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         path[2] == '\\';
}

}  // namespace

int CreateFolderPath(std::string& path) {
  path = WithBackslash(path);
  const std::string saved = Sys().currentDirectory();
  // Each drive keeps a directory of its own: the target drive's is put back too.
  std::string savedTarget;
  int error = 0;
  auto restore = [&saved, &savedTarget] {
    int ignored = 0;
    if (!savedTarget.empty()) Attempt(ignored, [&] { Sys().changeDirectory(savedTarget); });
    Attempt(ignored, [&] { Sys().changeDrive(saved); });
    Attempt(ignored, [&] { Sys().changeDirectory(saved); });
  };

  Attempt(error, [&] { Sys().changeDrive(path); });
  // The drive change answers for a text that names no drive (\\server\share, a first letter
  // without a drive: 68, or a drive not ready: 71). On a drive that exists, only an absolute
  // path names the folders to make: games\x would make "es" in the root of drive G.
  if (error == 0 && !StartsWithDriveRoot(path)) error = err::PathNotFound;
  if (error == 0) {
    savedTarget = Sys().currentDirectory();
    Attempt(error, [] { Sys().changeDirectory("\\"); });
    std::size_t last = 2;  // the backslash after the drive
    for (;;) {
      auto pos = path.find('\\', last + 1);
      if (pos == std::string::npos) {
        restore();
        return 0;
      }
      const std::string segment = path.substr(last + 1, pos - last - 1);
      // No folder name holds a colon; "D:" or "D:x" here would name a place on some drive
      // (made there, entered there) instead of the next level of this path.
      if (segment.find(':') != std::string::npos) {
        error = err::BadFileName;
        break;
      }
      error = 0;
      Attempt(error, [&] { Sys().makeFolder(segment); });
      if (error != 0 && error != err::PathFileAccess) break;  // 75: it exists already
      error = 0;
      Attempt(error, [&] { Sys().changeDirectory(segment); });
      if (error != 0) break;
      last = pos;
    }
  }
  restore();
  return error;
}

}  // namespace kolvar
