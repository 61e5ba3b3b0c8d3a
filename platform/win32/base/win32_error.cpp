#include "platform/win32/base/win32_error.h"

#include <windows.h>

#include "platform/errors.h"

namespace kolvar::win32 {

namespace {

// Codes that MinGW's headers do not name.
constexpr DWORD kVirusInfected = 225;
constexpr DWORD kVirusDeleted = 226;
constexpr DWORD kNoSuchDevice = 433;
constexpr DWORD kDeviceHardwareError = 483;
constexpr DWORD kDiskQuotaExceeded = 1295;
constexpr DWORD kCloudProviderNotRunning = 362;
constexpr DWORD kInvalidImageHash = 577;
constexpr DWORD kGuestLogonBlocked = 1272;
constexpr DWORD kIntegrityPolicyViolation = 4551;
constexpr DWORD kReputationMalicious = 4556;
constexpr DWORD kReputationUnwanted = 4557;
constexpr DWORD kReputationDangerousExtension = 4558;
constexpr DWORD kReputationOffline = 4559;
constexpr DWORD kReputationUnfriendlyFile = 4580;
constexpr DWORD kReputationUnattainable = 4581;
constexpr DWORD kReputationExplicitDeny = 4582;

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
    // Starting something that is not a program of this machine (a 16-bit program, one built
    // for another processor): the named file is no program that can run here.
    {ERROR_BAD_EXE_FORMAT, err::BadFileName},
    {ERROR_INVALID_EXE_SIGNATURE, err::BadFileName},
    {ERROR_EXE_MACHINE_TYPE_MISMATCH, err::BadFileName},
    // Kept from the user: a virus scanner, a policy.
    {kVirusInfected, err::PermissionDenied},
    {kVirusDeleted, err::PermissionDenied},
    {ERROR_ACCESS_DISABLED_BY_POLICY, err::PermissionDenied},
    // No more room: a disk quota, a file over the largest size the file system takes (FAT32).
    {kDiskQuotaExceeded, err::DiskFull},
    {ERROR_FILE_TOO_LARGE, err::DiskFull},
    // A network that went away, a device pulled out, a disc the system cannot read.
    {ERROR_UNEXP_NET_ERR, err::DeviceIo},
    {ERROR_NETNAME_DELETED, err::DeviceUnavailable},
    {kNoSuchDevice, err::DeviceUnavailable},
    {ERROR_DEVICE_REMOVED, err::DeviceUnavailable},
    {ERROR_UNRECOGNIZED_MEDIA, err::DiskNotReady},
    {kDeviceHardwareError, err::DeviceIo},
    {ERROR_DIRECTORY, err::PathNotFound},
    {kElevationRequired, err::PermissionDenied},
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
    // Code integrity (Smart App Control, App Control for Business, S mode) and signature checks
    // refusing a program: a policy keeps it from the user, as 1260 does.
    {kIntegrityPolicyViolation, err::PermissionDenied},
    {kInvalidImageHash, err::PermissionDenied},
    {kReputationMalicious, err::PermissionDenied},
    {kReputationUnwanted, err::PermissionDenied},
    {kReputationDangerousExtension, err::PermissionDenied},
    // Smart App Control asks the cloud and cannot reach it: refused all the same.
    {kReputationOffline, err::PermissionDenied},
    {kReputationUnfriendlyFile, err::PermissionDenied},
    {kReputationUnattainable, err::PermissionDenied},
    {kReputationExplicitDeny, err::PermissionDenied},
    // A damaged program, or one whose side-by-side manifest the system cannot use.
    {ERROR_BAD_FORMAT, err::BadFileName},
    {ERROR_SXS_CANT_GEN_ACTCTX, err::BadFileName},
    // The disc was ejected or changed while a file on it was open.
    {ERROR_FILE_INVALID, err::DiskNotReady},
    // Network drives: a share that refuses the user (rights, credentials, the guest logon that
    // Windows 10 and 11 block), a server that stops answering or cannot be reached.
    {ERROR_NETWORK_ACCESS_DENIED, err::PermissionDenied},
    {ERROR_LOGON_FAILURE, err::PermissionDenied},
    {kGuestLogonBlocked, err::PermissionDenied},
    {ERROR_SEM_TIMEOUT, err::DeviceIo},
    {ERROR_NETWORK_BUSY, err::DeviceIo},
    {ERROR_BAD_NET_RESP, err::DeviceIo},
    {ERROR_REM_NOT_LIST, err::PathNotFound},
    {ERROR_HOST_UNREACHABLE, err::PathNotFound},
    {ERROR_NO_NETWORK, err::DeviceUnavailable},
    {ERROR_NOT_CONNECTED, err::DeviceUnavailable},
    // A cloud folder (OneDrive) whose provider is not running cannot fetch the file.
    {kCloudProviderNotRunning, err::DeviceUnavailable},
    // A file being deleted, a file mapped into another program, a file encrypted for another
    // user: the file is there but kept from the launcher.
    {ERROR_DELETE_PENDING, err::PermissionDenied},
    {ERROR_USER_MAPPED_FILE, err::PermissionDenied},
    {ERROR_FILE_ENCRYPTED, err::PermissionDenied},
    // The system ran out of the memory or resources a start or a large transfer needs.
    {ERROR_NO_SYSTEM_RESOURCES, 7},
    {ERROR_COMMITMENT_LIMIT, 7},
    {ERROR_SHARING_BUFFER_EXCEEDED, err::TooManyFiles},
    // A device or file system that cannot do what was asked (a rename by handle, a delete mark,
    // a network or FUSE file system short of a call): the device fails the operation.
    {ERROR_NOT_SUPPORTED, err::DeviceIo},
    {ERROR_INVALID_FUNCTION, err::DeviceIo},
};

}  // namespace

int ErrorNumberFor(unsigned long win32Code) {
  for (const Mapping& m : kMappings) {
    if (m.code == win32Code) return m.number;
  }
  // Not 75: the file calls give 75 for a name that is taken, and a caller that meets it draws
  // another name. An answer the launcher knows nothing closer of is the device failing the
  // operation, "I/O hiba!".
  return err::DeviceIo;
}

int StartErrorNumberFor(unsigned long win32Code) {
  if (win32Code == ERROR_PATH_NOT_FOUND) return err::FileNotFound;
  return ErrorNumberFor(win32Code);
}

void RaiseWin32(unsigned long win32Code) {
  Raise(ErrorNumberFor(win32Code));
}

void RaiseLastError() {
  RaiseWin32(GetLastError());
}

}  // namespace kolvar::win32
