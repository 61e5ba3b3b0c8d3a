#include "launch/context.h"

#include "platform/services.h"

namespace kolvar {

LaunchContext& Launch() {
  static LaunchContext context;
  return context;
}

std::string GetWinDir() {
  return Sys().windowsDirectory();
}

bool FileExists(const std::string& path) {
  return !Sys().firstMatch(path).empty();
}

}  // namespace kolvar
