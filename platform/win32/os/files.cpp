// Win32Os: files and folders. Text files are 8-bit text in the system code page on disk; a
// text the code page cannot hold is written as UTF-8 behind a byte-order mark, and reading
// recognises that mark.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/errors.h"
#include "platform/win32/base/text_convert.h"
#include "platform/win32/base/unique_handle.h"
#include "platform/win32/base/win32_error.h"
#include "platform/win32/os/win32_os.h"

namespace kolvar::win32 {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr std::size_t kUtf8BomSize = 3;
// ReadFile and WriteFile take a DWORD count; larger requests go in pieces of this size.
constexpr std::size_t kMaxChunk = 1u << 30;

UniqueHandle OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  UniqueHandle file(CreateFileW(Widen(path).c_str(), access, share, nullptr, disposition,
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

// Binary files move through a buffer: the copy engine reads and writes 2048 bytes at a time,
// and a system call per block would cost more than the copying itself. 64 KiB is the piece
// Wine's own CopyFileW moves; in scripts/bench, 256 KiB and 1 MiB buffers made the copy up to
// twice as slow (larger writes went slower on the host), 32 KiB a little slower.
constexpr std::size_t kBufferBytes = 1u << 16;

// Using a file after it was closed is using a file number that is not open.
HANDLE OpenOrRaise(const UniqueHandle& file) {
  if (!file.valid()) Raise(err::BadFileName);
  return file.get();
}

// A file opened for reading, read ahead a buffer at a time.
class Win32FileReader final : public BinaryFile {
 public:
  explicit Win32FileReader(UniqueHandle file)
      : file_(std::move(file)), buffer_(std::make_unique_for_overwrite<char[]>(kBufferBytes)) {}

  std::int64_t length() override { return LengthOf(OpenOrRaise(file_)); }

  std::size_t read(char* buffer, std::size_t count) override {
    const HANDLE file = OpenOrRaise(file_);
    std::size_t done = 0;
    while (done < count) {
      if (next_ == end_) {
        // A request at least as large as the buffer goes straight to the file.
        if (count - done >= kBufferBytes) return done + ReadSome(file, buffer + done, count - done);
        next_ = 0;
        end_ = ReadSome(file, buffer_.get(), kBufferBytes);
        if (end_ == 0) break;
      }
      const std::size_t take = std::min(end_ - next_, count - done);
      std::copy_n(buffer_.get() + next_, take, buffer + done);
      next_ += take;
      done += take;
    }
    return done;
  }

  // The system refuses it: the file is open for reading only.
  void write(const char* data, std::size_t count) override {
    WriteAll(OpenOrRaise(file_), data, count);
  }

  void close() override {
    next_ = end_ = 0;
    if (!file_.reset()) RaiseLastError();
  }

 private:
  UniqueHandle file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t next_ = 0;  // the first byte of the buffer not yet handed out
  std::size_t end_ = 0;   // bytes in the buffer
};

// A file opened for writing, written a buffer at a time: when the buffer is full, before
// anything asks the file itself, and at close. A failure shows at that moment.
class Win32FileWriter final : public BinaryFile {
 public:
  explicit Win32FileWriter(UniqueHandle file)
      : file_(std::move(file)), buffer_(std::make_unique_for_overwrite<char[]>(kBufferBytes)) {}
  Win32FileWriter(const Win32FileWriter&) = delete;
  Win32FileWriter& operator=(const Win32FileWriter&) = delete;
  // Whatever is still buffered goes to the file; a failure here has nobody to tell.
  ~Win32FileWriter() override {
    try {
      flush();
    } catch (const PlatformError&) {
    }
  }

  std::int64_t length() override {
    flush();
    return LengthOf(OpenOrRaise(file_));
  }

  // The system refuses it: the file is open for writing only.
  std::size_t read(char* buffer, std::size_t count) override {
    flush();
    return ReadSome(OpenOrRaise(file_), buffer, count);
  }

  void write(const char* data, std::size_t count) override {
    const HANDLE file = OpenOrRaise(file_);
    if (kBufferBytes - pending_ < count) flush();
    if (count >= kBufferBytes) {
      WriteAll(file, data, count);
      return;
    }
    std::copy_n(data, count, buffer_.get() + pending_);
    pending_ += count;
  }

  void close() override {
    if (!file_.valid()) return;
    try {
      flush();
    } catch (const PlatformError&) {
      file_.reset();  // the handle goes even so; the flush failure is the one reported
      throw;
    }
    if (!file_.reset()) RaiseLastError();
  }

 private:
  void flush() {
    if (pending_ == 0 || !file_.valid()) return;
    // Handed over whatever happens: a failed write is reported once, not tried again.
    const std::size_t count = std::exchange(pending_, 0);
    WriteAll(file_.get(), buffer_.get(), count);
  }

  UniqueHandle file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pending_ = 0;  // bytes in the buffer, not yet written to the file
};

}  // namespace

std::string Win32Os::firstMatch(const std::string& path) {
  WIN32_FIND_DATAW found{};
  FindHandle search(FindFirstFileW(Widen(path).c_str(), &found));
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

std::int64_t Win32Os::fileLength(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) {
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
  std::string bytes;
  char buffer[512];
  for (;;) {
    const std::size_t got = ReadSome(file.get(), buffer, sizeof buffer);
    if (got == 0) break;
    bytes.append(buffer, got);
    if (bytes.find_first_of("\r\n") != std::string::npos) break;
  }
  if (bytes.empty()) Raise(err::PastEndOfFile);
  bytes.resize(std::min(bytes.size(), bytes.find_first_of("\r\n")));
  return Narrow(DecodeText(bytes));
}

void Win32Os::writeTextLine(const std::string& path, const std::string& line) {
  const std::string bytes = EncodeText(line) + "\r\n";
  UniqueHandle file = OpenFile(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
  WriteAll(file.get(), bytes.data(), bytes.size());
  if (!file.reset()) RaiseLastError();
}

std::unique_ptr<BinaryFile> Win32Os::openRead(const std::string& path) {
  return std::make_unique<Win32FileReader>(
      OpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
}

std::unique_ptr<BinaryFile> Win32Os::openWrite(const std::string& path) {
  return std::make_unique<Win32FileWriter>(
      OpenFile(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS));
}

void Win32Os::deleteFile(const std::string& path) {
  if (!DeleteFileW(Widen(path).c_str())) RaiseLastError();
}

void Win32Os::replaceFile(const std::string& from, const std::string& to) {
  const std::wstring source = Widen(from);
  const std::wstring target = Widen(to);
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
  if (!CreateDirectoryW(Widen(path).c_str(), nullptr)) RaiseLastError();
}

}  // namespace kolvar::win32
