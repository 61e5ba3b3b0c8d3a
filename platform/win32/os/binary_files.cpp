// Binary files through a worker thread each (ring.h): a reader's worker reads ahead, a writer's
// writes behind, while the launcher's thread handles window events whenever it waits. A copy
// from one file into a new one goes past both rings, through the mover (mover.h).
#include "platform/win32/os/binary_files.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/win32/base/long_path.h"
#include "platform/win32/base/win32_error.h"
#include "platform/win32/os/mover.h"
#include "platform/win32/os/ring.h"

namespace kolvar::win32 {

namespace {

// How long closing a source waits for its worker's read before letting the worker go.
constexpr DWORD kReaderPatienceMs = 50;
// How long a rename refused by a file held open elsewhere waits before it answers.
constexpr DWORD kHeldWaitMs = 20;

std::int64_t LengthOf(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) RaiseLastError();
  return size.QuadPart;
}

bool SetDeleteMark(HANDLE file, bool on) {
  FILE_DISPOSITION_INFO mark{};
  mark.DeleteFile = on ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &mark, sizeof mark);
}

// Whether the file at path, which refused to be replaced with "access denied", is held open by
// another program for the moment. Windows refuses a rename over a file that any handle holds
// open, whatever that handle shares, so the answer alone tells a holder from a lasting refusal
// only in part: a holder without delete sharing shows itself in a probe for delete access (a
// sharing violation); no right to delete the file shows itself there as "access denied". Where
// the probe opens, the file may go (it is no folder and not read-only: both are refused before),
// so what refused it is a handle that shares delete (a viewer, an indexer) or a program running
// from the file; the two look alike from outside, and both are given the patience of a holder.
bool HeldOpenElsewhere(const std::wstring& path) {
  UniqueHandle probe(CreateFileW(path.c_str(), DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return probe.valid() || GetLastError() == ERROR_SHARING_VIOLATION;
}

// Whether a folder has the name path.
bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Renames the open file to the full path to; the system's error code, 0 on success.
DWORD RenameThrough(HANDLE file, const std::wstring& to, bool replace) {
  const std::size_t nameBytes = to.size() * sizeof(wchar_t);
  // The structure ends in the name; a buffer of pointer-sized units keeps it aligned.
  std::vector<std::uintptr_t> buffer(
      (sizeof(FILE_RENAME_INFO) + nameBytes + sizeof(std::uintptr_t) - 1) / sizeof(std::uintptr_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = replace ? TRUE : FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::copy(to.begin(), to.end(), info->FileName);
  info->FileName[to.size()] = L'\0';
  const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(std::uintptr_t));
  return SetFileInformationByHandle(file, FileRenameInfo, info, size) ? 0 : GetLastError();
}

// Using a file after it was closed is using a file number that is not open.
HANDLE OpenOrRaise(const UniqueHandle& file) {
  if (!file.valid()) Raise(err::BadFileName);
  return file.get();
}

// The source file and the ring its worker reads into. The worker holds a reference of its own:
// when the file is closed while the worker still waits on its device (a disc spinning up, a
// scratched spot read again and again, for seconds), the worker is let go instead of waited
// for. Its read then ends into memory that is still there, and the file is closed after it.
struct ReadAhead {
  explicit ReadAhead(UniqueHandle f) : file(std::move(f)) {}
  UniqueHandle file;
  Ring ring;

  void work() {
    for (;;) {
      std::uint64_t number = 0;
      {
        Ring::Locked hold(ring);
        ring.waitOnWorker([&] { return ring.made - ring.used < kPieces; });
        if (ring.quit) return;
        number = ring.made;
      }
      Piece& piece = ring.piece(number);
      piece.error = 0;
      piece.size = ReadPiece(file.get(), piece.bytes.get(), kPieceBytes, piece.error);
      piece.end = piece.size == 0;
      Ring::Locked hold(ring);
      ++ring.made;
      if (ring.windowWaits && (piece.end || ring.made - ring.used >= kPieces / 2)) ring.wake();
      if (piece.end) return;
    }
  }

  // The worker's start: parameter is its own reference, which it drops at its end.
  static DWORD WINAPI Work(void* parameter) {
    const std::unique_ptr<std::shared_ptr<ReadAhead>> own(
        static_cast<std::shared_ptr<ReadAhead>*>(parameter));
    (*own)->work();
    return 0;
  }
};

// The worker reads the file a piece at a time, as far ahead as the ring allows; the
// launcher's thread lends out the bytes of the pieces where they lie.
class Win32FileReader final : public BinaryFile {
 public:
  explicit Win32FileReader(UniqueHandle file)
      : shared_(std::make_shared<ReadAhead>(std::move(file))) {}
  Win32FileReader(const Win32FileReader&) = delete;
  Win32FileReader& operator=(const Win32FileReader&) = delete;
  ~Win32FileReader() override {
    if (shared_) ring().stop(kReaderPatienceMs);
  }

  std::int64_t length() override { return LengthOf(Open()); }

  // The file's handle for a mover, which reads from where the file is: only before the worker
  // has read ahead.
  HANDLE unread() {
    if (ring().started() || holding_) Raise(err::BadFileName);
    return Open();
  }

  std::size_t read(char* buffer, std::size_t count) override {
    const std::span<const char> bytes = lend(count);
    std::copy(bytes.begin(), bytes.end(), buffer);
    return bytes.size();
  }

  std::span<const char> lend(std::size_t count) override {
    Open();
    // The piece the last call lent from, once used up, goes back to the worker.
    if (holding_ && offset_ == ring().piece(ring().used).size && !ring().piece(ring().used).end) {
      giveBack();
    }
    if (!nextPiece()) return {};
    Piece& piece = ring().piece(ring().used);
    if (piece.size - offset_ >= count) {
      const std::span<const char> bytes(piece.bytes.get() + offset_, count);
      offset_ += count;
      return bytes;
    }
    // The bytes lie across pieces: gathered in a buffer of our own.
    gathered_.clear();
    while (gathered_.size() < count && nextPiece()) {
      Piece& p = ring().piece(ring().used);
      const std::size_t take = std::min(p.size - offset_, count - gathered_.size());
      gathered_.insert(gathered_.end(), p.bytes.get() + offset_, p.bytes.get() + offset_ + take);
      offset_ += take;
      if (offset_ == p.size && !p.end) giveBack();
    }
    return gathered_;
  }

  // The system refuses it: the file is open for reading only.
  void write(const char* data, std::size_t count) override {
    if (const DWORD error = WritePiece(Open(), data, count)) RaiseWin32(error);
  }

  void close() override {
    if (!shared_) return;  // closed already
    holding_ = false;
    const bool ended = ring().stop(kReaderPatienceMs);
    // A worker let go keeps the file open until its read returns.
    const std::shared_ptr<ReadAhead> shared = std::move(shared_);
    if (ended && !shared->file.reset()) RaiseLastError();
  }

 private:
  // The file's handle; using a closed file is using a file number that is not open.
  HANDLE Open() const {
    if (!shared_) Raise(err::BadFileName);
    return OpenOrRaise(shared_->file);
  }

  // Makes the piece at ring().used the one to lend from, waiting for the worker when it is not
  // read yet; false at the end of the file. A failed read is raised when it is reached.
  bool nextPiece() {
    if (!holding_) {
      if (!ring().started() && !ring().quit) {
        auto own = std::make_unique<std::shared_ptr<ReadAhead>>(shared_);
        ring().start(own.get(), &ReadAhead::Work);
        own.release();  // the worker's now
      }
      Ring::Locked hold(ring());
      ring().waitOnWindowThread([&] { return ring().made > ring().used; });
      holding_ = true;
      offset_ = 0;
    }
    Piece& piece = ring().piece(ring().used);
    if (offset_ < piece.size) return true;
    if (piece.error != 0) RaiseWin32(piece.error);
    return false;
  }

  void giveBack() {
    Ring::Locked hold(ring());
    ++ring().used;
    holding_ = false;
    if (ring().workerWaits && ring().made - ring().used <= kPieces / 2) ring().wake();
  }

  // Only while the file is open.
  Ring& ring() { return shared_->ring; }

  std::shared_ptr<ReadAhead> shared_;  // null once closed
  bool holding_ = false;               // the piece at ring().used is the one lent from
  std::size_t offset_ = 0;
  std::vector<char> gathered_;
};

// The launcher's thread fills pieces; the worker writes each with one call. A failed write
// stops the worker; the failure is raised by the next call on the file, once.
class Win32FileWriter final : public NewFile {
 public:
  Win32FileWriter(UniqueHandle file, std::wstring path, bool marked, UniqueHandle folder)
      : folder_(std::move(folder)),
        file_(std::move(file)),
        path_(std::move(path)),
        marked_(marked) {}
  Win32FileWriter(const Win32FileWriter&) = delete;
  Win32FileWriter& operator=(const Win32FileWriter&) = delete;
  // Whatever is still pending goes to the file; a failure here has nobody to tell.
  ~Win32FileWriter() override {
    try {
      if (!marked_) flush();
    } catch (const PlatformError&) {
    }
    ring_.stop();
  }

  std::int64_t length() override {
    flush();
    return LengthOf(OpenOrRaise(file_));
  }

  // The system refuses it: the file is open for writing only.
  std::size_t read(char* buffer, std::size_t count) override {
    flush();
    DWORD error = 0;
    const std::size_t got = ReadPiece(OpenOrRaise(file_), buffer, count, error);
    if (error != 0) RaiseWin32(error);
    return got;
  }

  std::span<const char> lend(std::size_t count) override {
    lent_.resize(count);
    lent_.resize(read(lent_.data(), count));
    return lent_;
  }

  void write(const char* data, std::size_t count) override {
    OpenOrRaise(file_);
    raiseFailure();
    copyIn(data, count);
  }

  void keep() override {
    flush();
    if (!marked_) return;
    FILE_DISPOSITION_INFO keepIt{FALSE};
    if (!SetFileInformationByHandle(file_.get(), FileDispositionInfo, &keepIt, sizeof keepIt)) {
      RaiseLastError();
    }
    marked_ = false;
  }

  void finish() override {
    flush();
    ring_.stop();
  }

  std::unique_ptr<Transfer> copyFrom(BinaryFile& source, std::int64_t count) override {
    const HANDLE to = OpenOrRaise(file_);
    auto* reader = dynamic_cast<Win32FileReader*>(&source);
    if (reader == nullptr) Raise(err::BadFileName);
    flush();  // what was written before goes first
    return StartMover(reader->unread(), to, count, heldWrite_);
  }

  Placing place(const std::string& target, bool replace) override {
    const HANDLE file = OpenOrRaise(file_);
    finish();
    // The long form for a deep folder, as the file was made by: the rename converts its name as
    // every file call does, so a plain name is refused from MAX_PATH on.
    const std::wstring to = FileCallPath(target);
    // Windows refuses to replace a read-only file; Wine replaces it. It stays, on both.
    if (replace) {
      const DWORD attributes = GetFileAttributesW(to.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        Raise(err::PermissionDenied);
      }
    }
    // A file about to be deleted cannot be renamed: the mark is lifted for the rename and put
    // back when it fails, so the file still goes with its handle, wherever it lies.
    if (marked_ && !SetDeleteMark(file, false)) RaiseLastError();
    const DWORD error = RenameThrough(file, to, replace);
    if (error == 0) {
      marked_ = false;
      path_ = to;
      return Placing::Placed;
    }
    // Without the mark the file goes by its name, which the failed rename left as it was.
    if (marked_ && !SetDeleteMark(file, true)) marked_ = false;
    // A folder of that name is never replaced, and asking would not change that.
    if ((error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ||
         error == ERROR_ACCESS_DENIED) &&
        IsFolder(to)) {
      Raise(err::PathFileAccess);
    }
    switch (error) {
      case ERROR_ALREADY_EXISTS:
      case ERROR_FILE_EXISTS:
        if (!replace) return Placing::NameTaken;
        break;
      // Someone has the file open right now; that may pass. No right to delete the file is
      // final.
      case ERROR_ACCESS_DENIED:
        if (!replace || !HeldOpenElsewhere(to)) break;
        [[fallthrough]];
      case ERROR_SHARING_VIOLATION:
      case ERROR_LOCK_VIOLATION:
        Sleep(kHeldWaitMs);
        return Placing::Held;
      default:
        break;
    }
    RaiseWin32(error);
  }

  void close() override {
    if (!file_.valid()) return;
    if (marked_) {
      discard();
      return;
    }
    try {
      flush();
    } catch (const PlatformError&) {
      ring_.stop();
      file_.reset();  // the handle goes even so; the write failure is the one reported
      throw;
    }
    ring_.stop();
    if (!file_.reset()) RaiseLastError();
  }

  // Drops what is pending, empties the file (closing a large file that is to be deleted
  // costs the file system far more than closing an empty one) and removes it.
  void discard() override {
    if (!file_.valid()) return;
    ring_.stop();
    holding_ = false;
    LARGE_INTEGER start{};
    if (SetFilePointerEx(file_.get(), start, nullptr, FILE_BEGIN)) SetEndOfFile(file_.get());
    // Emptying gave this process a descriptor of the file under Wine, which Wine closes only
    // after the system's last close has removed the file: a file system that is told of the
    // removal while a descriptor is open (FUSE) shows a hidden file until then. The last close
    // goes through a fresh handle, which has none.
    HANDLE last = nullptr;
    const HANDLE self = GetCurrentProcess();
    if (DuplicateHandle(self, file_.get(), self, &last, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
      file_.reset();
      file_ = UniqueHandle(last);
    }
    file_.reset();
    // A file the system would not mark goes by its name.
    if (!std::exchange(marked_, false) && !DeleteFileW(path_.c_str())) RaiseLastError();
  }

  // Closing a large file marked for deletion costs the file system as much as emptying it
  // (tens of milliseconds a gigabyte); left open, it goes with the process.
  void abandon() override {
    if (!file_.valid()) return;
    ring_.stop();
    holding_ = false;
    // A destination whose device held a write of the copy gets the file emptied and closed
    // now, while the program still waits: its device may hold the last close too.
    if (!marked_ || *heldWrite_) {
      discard();
      return;
    }
    file_.release();
  }

 private:
  void copyIn(const char* data, std::size_t count) {
    while (count > 0) {
      if (!holding_) takePiece();
      Piece& piece = ring_.piece(ring_.made);
      const std::size_t take = std::min(kPieceBytes - piece.size, count);
      std::copy_n(data, take, piece.bytes.get() + piece.size);
      piece.size += take;
      data += take;
      count -= take;
      if (piece.size == kPieceBytes) handOver(false);
    }
  }

  // Waits for a free piece to fill.
  void takePiece() {
    Ring::Locked hold(ring_);
    ring_.waitOnWindowThread([&] { return ring_.made - ring_.used < kPieces; });
    ring_.piece(ring_.made).size = 0;
    holding_ = true;
  }

  // Hands the piece being filled to the worker; the worker is woken when half the ring is
  // ready for it, or at once when everything is to be written now.
  void handOver(bool now) {
    if (!ring_.started()) ring_.start(this, &Win32FileWriter::Work);
    Ring::Locked hold(ring_);
    ++ring_.made;
    holding_ = false;
    if (ring_.workerWaits && (now || ring_.made - ring_.used >= kPieces / 2)) ring_.wake();
  }

  // Everything written to the file, a failure raised.
  void flush() {
    if (!file_.valid()) return;
    if (holding_ && ring_.piece(ring_.made).size > 0) handOver(true);
    if (ring_.started()) {
      Ring::Locked hold(ring_);
      if (ring_.workerWaits) ring_.wake();
      ring_.waitOnWindowThread([&] { return ring_.used == ring_.made; });
    }
    raiseFailure();
  }

  void raiseFailure() {
    DWORD error = 0;
    {
      Ring::Locked hold(ring_);
      error = std::exchange(failure_, 0);
    }
    if (error != 0) RaiseWin32(error);
  }

  static DWORD WINAPI Work(void* self) {
    static_cast<Win32FileWriter*>(self)->work();
    return 0;
  }

  void work() {
    bool failed = false;
    for (;;) {
      std::uint64_t number = 0;
      {
        Ring::Locked hold(ring_);
        ring_.waitOnWorker([&] { return ring_.made > ring_.used; });
        if (ring_.quit) return;
        number = ring_.used;
      }
      Piece& piece = ring_.piece(number);
      // After a failure the rest is dropped: it is reported once, not tried again.
      const DWORD error = failed ? 0 : WritePiece(file_.get(), piece.bytes.get(), piece.size);
      Ring::Locked hold(ring_);
      if (error != 0) {
        failure_ = error;
        failed = true;
      }
      ++ring_.used;
      if (ring_.windowWaits && ring_.made - ring_.used <= kPieces / 2) ring_.wake();
    }
  }

  UniqueHandle folder_;  // declared before the file: closed after it
  UniqueHandle file_;
  std::wstring path_;
  bool marked_;
  Ring ring_;
  bool holding_ = false;  // the piece at ring_.made is being filled
  DWORD failure_ = 0;     // guarded by the ring's lock
  // Set by a transfer into the file whose end waited for a write its device held.
  std::shared_ptr<bool> heldWrite_ = std::make_shared<bool>(false);
  std::string lent_;
};

}  // namespace

void SetWaitPump(std::function<void()> pump) {
  RingWaitPump() = std::move(pump);
}

std::unique_ptr<BinaryFile> MakeFileReader(UniqueHandle file) {
  return std::make_unique<Win32FileReader>(std::move(file));
}

std::unique_ptr<NewFile> MakeFileWriter(UniqueHandle file, std::wstring path, bool marked,
                                        UniqueHandle folder) {
  return std::make_unique<Win32FileWriter>(std::move(file), std::move(path), marked,
                                           std::move(folder));
}

}  // namespace kolvar::win32
