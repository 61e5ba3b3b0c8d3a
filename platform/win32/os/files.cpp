// Win32Os: files and folders. Text files are 8-bit text in the system code page on disk; a
// text the code page cannot hold is written as UTF-8 behind a byte-order mark, and reading
// recognises that mark.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/errors.h"
#include "platform/win32/base/long_path.h"
#include "platform/win32/base/text_convert.h"
#include "platform/win32/base/unique_handle.h"
#include "platform/win32/base/win32_error.h"
#include "platform/win32/os/binary_files.h"
#include "platform/win32/os/win32_os.h"

namespace kolvar::win32 {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr std::size_t kUtf8BomSize = 3;
// ReadFile and WriteFile take a DWORD count; larger requests go in pieces of this size.
constexpr std::size_t kMaxChunk = 1u << 30;

UniqueHandle OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  UniqueHandle file(CreateFileW(FileCallPath(path).c_str(), access, share, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) RaiseLastError();
  return file;
}

std::size_t ReadSome(HANDLE file, char* buffer, std::size_t count) {
  std::size_t total = 0;
  while (total < count) {
    const DWORD want = static_cast<DWORD>(std::min(count - total, kMaxChunk));
    DWORD got = 0;
    if (!ReadFile(file, buffer + total, want, &got, nullptr)) RaiseLastError();
    if (got == 0) break;
    total += got;
  }
  return total;
}

void WriteAll(HANDLE file, const char* data, std::size_t count) {
  std::size_t total = 0;
  while (total < count) {
    const DWORD want = static_cast<DWORD>(std::min(count - total, kMaxChunk));
    DWORD written = 0;
    if (!WriteFile(file, data + total, want, &written, nullptr)) RaiseLastError();
    // A short write without an error code is the disk filling up.
    if (written == 0) Raise(err::DiskFull);
    total += written;
  }
}

std::int64_t LengthOf(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) RaiseLastError();
  return size.QuadPart;
}

// Up to limit bytes from the start of the file.
std::string ReadBytes(const std::string& path, std::size_t limit) {
  UniqueHandle file =
      OpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  const auto length = static_cast<std::uint64_t>(LengthOf(file.get()));
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(length, limit)), '\0');
  bytes.resize(ReadSome(file.get(), bytes.data(), bytes.size()));
  return bytes;
}

// Text file bytes as UTF-16: UTF-8 after a byte-order mark, the system code page otherwise.
std::wstring DecodeText(const std::string& bytes) {
  if (bytes.compare(0, kUtf8BomSize, kUtf8Bom) == 0) {
    return Widen(std::string_view(bytes).substr(kUtf8BomSize));
  }
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), needed);
  return wide;
}

// The bytes of line for a text file: the system code page when it holds every character,
// otherwise UTF-8 behind a byte-order mark.
std::string EncodeText(const std::string& line) {
  const std::wstring wide = Widen(line);
  if (wide.empty() || GetACP() == CP_UTF8) return line;
  const int size = static_cast<int>(wide.size());
  BOOL lossy = FALSE;
  const int needed = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                         0, nullptr, &lossy);
  if (needed > 0 && !lossy) {
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), needed,
                        nullptr, &lossy);
    if (!lossy) return bytes;
  }
  return kUtf8Bom + line;
}

// The first count characters of text (a surrogate pair is one character).
std::wstring FirstCharacters(const std::wstring& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t taken = 0; taken < count && end < text.size(); ++taken) {
    const bool pair =
        IS_HIGH_SURROGATE(text[end]) && end + 1 < text.size() && IS_LOW_SURROGATE(text[end + 1]);
    end += pair ? 2 : 1;
  }
  return text.substr(0, end);
}

// The answers of a look at a path that mean nothing is there (or nothing could be).
bool NothingThere(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return true;
    default:
      return false;
  }
}

// Whether the folder lists a file, folder or link of exactly this name (no wildcards in it),
// whether or not it can be opened.
bool NameListed(const std::wstring& name) {
  const std::size_t slash = name.find_last_of(L"\\/");
  if (name.find_first_of(L"*?", slash == std::wstring::npos ? 0 : slash + 1) !=
      std::wstring::npos) {
    return false;
  }
  WIN32_FIND_DATAW found{};
  FindHandle search(
      FindFirstFileExW(name.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
  return search.valid() || GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Makes a file that was not there, marked for deletion: CREATE_NEW never opens what is there,
// and a link in the name's place is not followed. The mark means a failure, or the program
// dying half-way, leaves nothing behind; marked says whether the file system took it (where it
// did not, the file goes by its name when it is discarded).
UniqueHandle CreateMarkedNew(const std::wstring& name, bool& marked) {
  UniqueHandle file(CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                nullptr));
  if (!file.valid()) {
    const DWORD code = GetLastError();
    // 75 says the name is taken, and only that: the caller draws another name then. Whatever
    // the system says, a name that is still listed is taken: a file pending deletion (another
    // launcher's marked temporary file, open until that launcher closes it) answers "access
    // denied" to every open, but keeps its name in the folder until its last handle goes.
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS || NameListed(name)) {
      Raise(err::PathFileAccess);
    }
    RaiseWin32(code);
  }
  FILE_DISPOSITION_INFO deleteIt{TRUE};
  marked = SetFileInformationByHandle(file.get(), FileDispositionInfo, &deleteIt, sizeof deleteIt);
  return file;
}

// path as the search takes it: in the form the file is opened by, so that a file past
// MAX_PATH is found where it can be opened. Behind "\\?\" the last name with wildcards stays
// as written, since the full form would drop a trailing dot ("*." means names without a dot
// to the search); the search reads the wildcards of the last name in either form.
std::wstring SearchPath(const std::string& path) {
  const std::wstring form = FileCallPath(path);
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  if (form.rfind(L"\\\\?\\", 0) != 0 || path.find_first_of("*?", nameAt) == std::string::npos) {
    return form;
  }
  return form.substr(0, form.find_last_of(L'\\') + 1) + Widen(path.substr(nameAt));
}

}  // namespace

std::string Win32Os::firstMatch(const std::string& path) {
  WIN32_FIND_DATAW found{};
  FindHandle search(FindFirstFileW(SearchPath(path).c_str(), &found));
  if (!search.valid()) {
    const DWORD code = GetLastError();
    switch (code) {
      // Nothing there to match: no such file, folder or drive.
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
      case ERROR_NO_MORE_FILES:
      case ERROR_INVALID_DRIVE:
      case ERROR_BAD_NETPATH:
      case ERROR_BAD_NET_NAME:
      case ERROR_BAD_PATHNAME:
      case ERROR_DIRECTORY:
        return {};
      default:
        RaiseWin32(code);
    }
  }
  constexpr DWORD kExcluded =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  do {
    if ((found.dwFileAttributes & kExcluded) == 0) return Narrow(found.cFileName);
  } while (FindNextFileW(search.get(), &found));
  const DWORD code = GetLastError();
  if (code != ERROR_NO_MORE_FILES) RaiseWin32(code);
  return {};
}

bool Win32Os::pathExists(const std::string& path) {
  if (path.find_first_of("*?") != std::string::npos) return false;
  if (GetFileAttributesW(FileCallPath(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD code = GetLastError();
  if (NothingThere(code)) return false;
  switch (code) {
    // Something is there that will not show itself.
    case ERROR_SHARING_VIOLATION:
    case ERROR_ACCESS_DENIED:
      return true;
    default:
      RaiseWin32(code);
  }
}

std::int64_t Win32Os::fileLength(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(FileCallPath(path).c_str(), GetFileExInfoStandard, &data)) {
    RaiseLastError();
  }
  // A folder has no length of its own: there is no file of that name.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Raise(err::FileNotFound);
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string Win32Os::readText(const std::string& path, std::size_t count) {
  // No character takes more than four bytes (UTF-8), plus the byte-order mark.
  const std::size_t limit =
      count > (SIZE_MAX - kUtf8BomSize) / 4 ? SIZE_MAX : count * 4 + kUtf8BomSize;
  return Narrow(FirstCharacters(DecodeText(ReadBytes(path, limit)), count));
}

std::string Win32Os::readTextLine(const std::string& path) {
  UniqueHandle file =
      OpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  // Read in pieces up to the line's end, searching only the piece just read: the time grows
  // with the line, never with the file, and no line is longer than kMaxLineBytes.
  std::string bytes;
  std::size_t end = std::string::npos;
  char buffer[16384];
  while (end == std::string::npos && bytes.size() < kMaxLineBytes) {
    const std::size_t want = std::min(sizeof buffer, kMaxLineBytes - bytes.size());
    const std::size_t got = ReadSome(file.get(), buffer, want);
    if (got == 0) break;
    const std::size_t from = bytes.size();
    bytes.append(buffer, got);
    end = bytes.find_first_of("\r\n", from);
  }
  if (bytes.empty()) Raise(err::PastEndOfFile);
  if (end == std::string::npos) {
    // No line ends within the bound: no line that any path could be.
    if (bytes.size() >= kMaxLineBytes) Raise(err::PastEndOfFile);
    end = bytes.size();  // the last line of the file, without its CR LF
  }
  bytes.resize(end);
  return Narrow(DecodeText(bytes));
}

void Win32Os::writeNewTextLine(const std::string& path, const std::string& line) {
  const std::string bytes = EncodeText(line) + "\r\n";
  const std::wstring name = FileCallPath(path);
  // Marked for deletion until the line is written whole.
  bool marked = false;
  UniqueHandle file = CreateMarkedNew(name, marked);
  try {
    WriteAll(file.get(), bytes.data(), bytes.size());
    FILE_DISPOSITION_INFO keepIt{FALSE};
    if (marked &&
        !SetFileInformationByHandle(file.get(), FileDispositionInfo, &keepIt, sizeof keepIt)) {
      RaiseLastError();
    }
  } catch (const PlatformError&) {
    file.reset();
    if (!marked) DeleteFileW(name.c_str());
    throw;
  }
  if (!file.reset()) {
    const DWORD code = GetLastError();
    DeleteFileW(name.c_str());
    RaiseWin32(code);
  }
}

std::unique_ptr<BinaryFile> Win32Os::openRead(const std::string& path) {
  return MakeFileReader(
      OpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
}

std::unique_ptr<BinaryFile> Win32Os::openWrite(const std::string& path) {
  return MakeFileWriter(OpenFile(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS),
                        FileCallPath(path), false);
}

std::unique_ptr<NewFile> Win32Os::createNew(const std::string& path) {
  const std::wstring name = FileCallPath(path);
  // Marked for deletion while it is written: a copy killed half-way leaves nothing behind.
  bool marked = false;
  UniqueHandle file = CreateMarkedNew(name, marked);
  // Its folder is held open without delete sharing while the file is open, so nobody renames
  // or moves the folder under it (Windows refuses that anyway while a file inside is open;
  // Wine would allow it, and then remove the file by a name that no longer leads to it).
  const std::size_t slash = name.find_last_of(L"\\/");
  UniqueHandle folder;
  if (slash != std::wstring::npos) {
    const std::wstring parent = name.substr(0, slash + 1);
    folder = UniqueHandle(CreateFileW(parent.c_str(), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  }
  return MakeFileWriter(std::move(file), name, marked, std::move(folder));
}

void Win32Os::deleteFile(const std::string& path) {
  if (!DeleteFileW(FileCallPath(path).c_str())) RaiseLastError();
}

void Win32Os::replaceFile(const std::string& from, const std::string& to) {
  const std::wstring source = FileCallPath(from);
  const std::wstring target = FileCallPath(to);
  // Windows refuses to replace a read-only file; Wine replaces it. It stays, on both.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    Raise(err::PermissionDenied);
  }
  // A virus scanner or indexer may hold the target open for a moment: try for about a second.
  constexpr int kAttempts = 10;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return;
    }
    const DWORD code = GetLastError();
    const bool transient = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
                           code == ERROR_ACCESS_DENIED;
    if (!transient || attempt == kAttempts) RaiseWin32(code);
    Sleep(100);
  }
}

void Win32Os::makeFolder(const std::string& path) {
  if (!CreateDirectoryW(FileCallPath(path).c_str(), nullptr)) RaiseLastError();
}

bool Win32Os::folderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(FileCallPath(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const DWORD code = GetLastError();
  if (NothingThere(code)) return false;
  RaiseWin32(code);
}

}  // namespace kolvar::win32
