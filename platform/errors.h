// Error numbers of the launcher and the one exception type that carries them.
#pragma once

#include <exception>
#include <string>

namespace kolvar {

namespace err {
inline constexpr int InvalidArgument = 5;
inline constexpr int BadFileName = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIo = 57;
inline constexpr int DiskFull = 61;
inline constexpr int PastEndOfFile = 62;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
}  // namespace err

// Thrown by every platform operation that fails.
class PlatformError : public std::exception {
 public:
  explicit PlatformError(int number);
  int number() const noexcept { return number_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int number_;
  std::string what_;
};

[[noreturn]] void Raise(int number);

// Short English description used by the standard report ("File not found").
std::string StandardDescription(int number);

}  // namespace kolvar
