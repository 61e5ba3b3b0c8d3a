#include "platform/win32/base/win32_error.h"

#include <windows.h>

#include "platform/errors.h"

namespace kolvar::win32 {

namespace {

struct Mapping {
  DWORD code;
  int number;
};

// Codes the file, folder, drive and process calls of the launcher can meet.
constexpr Mapping kMappings[] = {
    {ERROR_FILE_NOT_FOUND, err::FileNotFound},
    {ERROR_PATH_NOT_FOUND, err::PathNotFound},
    {ERROR_TOO_MANY_OPEN_FILES, err::TooManyFiles},
    {ERROR_ACCESS_DENIED, err::PermissionDenied},
    {ERROR_INVALID_HANDLE, err::BadFileName},
    {ERROR_NOT_ENOUGH_MEMORY, 7},
    {ERROR_OUTOFMEMORY, 7},
    {ERROR_INVALID_DRIVE, err::DeviceUnavailable},
    {ERROR_NO_MORE_FILES, err::FileNotFound},
    {ERROR_WRITE_PROTECT, err::PermissionDenied},
    {ERROR_BAD_UNIT, err::DeviceUnavailable},
    {ERROR_NOT_READY, err::DiskNotReady},
    {ERROR_CRC, err::DeviceIo},
    {ERROR_SEEK, err::DeviceIo},
    {ERROR_NOT_DOS_DISK, err::DiskNotReady},
    {ERROR_SECTOR_NOT_FOUND, err::DeviceIo},
    {ERROR_WRITE_FAULT, err::DeviceIo},
    {ERROR_READ_FAULT, err::DeviceIo},
    {ERROR_GEN_FAILURE, err::DeviceIo},
    {ERROR_SHARING_VIOLATION, err::PermissionDenied},
    {ERROR_LOCK_VIOLATION, err::PermissionDenied},
    {ERROR_WRONG_DISK, err::DiskNotReady},
    {ERROR_HANDLE_EOF, err::PastEndOfFile},
    {ERROR_HANDLE_DISK_FULL, err::DiskFull},
    {ERROR_BAD_NETPATH, err::PathNotFound},
    {ERROR_DEV_NOT_EXIST, err::DeviceUnavailable},
    {ERROR_BAD_NET_NAME, err::PathNotFound},
    {ERROR_FILE_EXISTS, err::PathFileAccess},
    {ERROR_INVALID_PARAMETER, err::InvalidArgument},
    {ERROR_DRIVE_LOCKED, err::PermissionDenied},
    {ERROR_DISK_FULL, err::DiskFull},
    {ERROR_INVALID_NAME, err::BadFileName},
    {ERROR_BAD_PATHNAME, err::PathNotFound},
    {ERROR_ALREADY_EXISTS, err::PathFileAccess},
    {ERROR_FILENAME_EXCED_RANGE, err::BadFileName},
    // Starting something that is not a program of this machine.
    {ERROR_BAD_EXE_FORMAT, err::InvalidArgument},
    {ERROR_INVALID_EXE_SIGNATURE, err::InvalidArgument},
    {ERROR_EXE_MACHINE_TYPE_MISMATCH, err::InvalidArgument},
    {ERROR_DIRECTORY, err::PathNotFound},
    {740 /* ERROR_ELEVATION_REQUIRED */, err::PermissionDenied},
    {ERROR_UNRECOGNIZED_VOLUME, err::DiskNotReady},
    {ERROR_MEDIA_CHANGED, err::DiskNotReady},
    {ERROR_NO_MEDIA_IN_DRIVE, err::DiskNotReady},
    {ERROR_IO_DEVICE, err::DeviceIo},
    {ERROR_DEVICE_NOT_CONNECTED, err::DeviceUnavailable},
    {ERROR_NETWORK_UNREACHABLE, err::PathNotFound},
    {ERROR_PRIVILEGE_NOT_HELD, err::PermissionDenied},
    {ERROR_FILE_CORRUPT, err::DeviceIo},
    {ERROR_DISK_CORRUPT, err::DeviceIo},
    {ERROR_CANT_ACCESS_FILE, err::PermissionDenied},
};

}  // namespace

int ErrorNumberFor(unsigned long win32Code) {
  for (const Mapping& m : kMappings) {
    if (m.code == win32Code) return m.number;
  }
  return err::PathFileAccess;
}

void RaiseWin32(unsigned long win32Code) {
  Raise(ErrorNumberFor(win32Code));
}

void RaiseLastError() {
  RaiseWin32(GetLastError());
}

}  // namespace kolvar::win32
