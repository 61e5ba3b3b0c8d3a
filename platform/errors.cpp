#include "platform/errors.h"

namespace kolvar {

PlatformError::PlatformError(int number)
    : number_(number), what_("error " + std::to_string(number)) {}

void Raise(int number) {
  throw PlatformError(number);
}

std::string StandardDescription(int number) {
  switch (number) {
    case err::InvalidArgument:
      return "Invalid procedure call or argument";
    case 7:
      return "Out of memory";
    case err::BadFileName:
      return "Bad file name or number";
    case err::FileNotFound:
      return "File not found";
    case err::DeviceIo:
      return "Device I/O error";
    case err::DiskFull:
      return "Disk full";
    case err::PastEndOfFile:
      return "Input past end of file";
    case err::TooManyFiles:
      return "Too many files";
    case err::DeviceUnavailable:
      return "Device unavailable";
    case err::PermissionDenied:
      return "Permission denied";
    case err::DiskNotReady:
      return "Disk not ready";
    case err::PathFileAccess:
      return "Path/File access error";
    case err::PathNotFound:
      return "Path not found";
    default:
      return "Application-defined or object-defined error";
  }
}

}  // namespace kolvar
