#include "platform/win32/os/mover.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/errors.h"
#include "platform/win32/base/unique_handle.h"
#include "platform/win32/base/win32_error.h"
#include "platform/win32/os/ring.h"

namespace kolvar::win32 {

namespace {

// How long a stopped transfer waits for its worker before letting it go.
constexpr DWORD kWorkerPatienceMs = 50;
// The shortest time between two looks at a transfer that a step of the bar wakes: about a
// frame of the screen.
constexpr ULONGLONG kFrameMs = 15;

UniqueHandle Duplicate(HANDLE handle) {
  HANDLE copy = nullptr;
  const HANDLE self = GetCurrentProcess();
  if (!DuplicateHandle(self, handle, self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    RaiseLastError();
  }
  return UniqueHandle(copy);
}

// Whether the worker may write to the destination: it does only from Idle to Writing, and the
// waiting thread takes the destination from it by Idle to Closed, after which no write comes.
enum Writes : int { kIdle, kWriting, kClosed };

// What the worker and the waiting thread share. The worker holds a reference of its own: one
// that is let go while its device holds a read for seconds ends into memory that is still
// there, and the source closes after it.
struct Move {
  Move(UniqueHandle f, UniqueHandle t, std::int64_t n)
      : from(std::move(f)), to(std::move(t)), count(n) {}
  UniqueHandle from;
  UniqueHandle to;
  const std::int64_t count;
  UniqueHandle wake{CreateEventW(nullptr, FALSE, FALSE, nullptr)};  // auto-reset
  std::atomic<std::int64_t> moved{0};
  // The waiter is woken once moved reaches this; 0 when nobody waits for a count.
  std::atomic<std::int64_t> due{0};
  std::atomic<bool> quit{false};
  std::atomic<bool> ended{false};
  std::atomic<int> writes{kIdle};
  // Written before ended is set: the system's error code, or the source ending early.
  DWORD error = 0;
  bool pastEnd = false;

  void run() {
    const auto buffer = std::make_unique_for_overwrite<char[]>(kPieceBytes);
    std::int64_t done = 0;
    while (done < count && !quit.load(std::memory_order_relaxed)) {
      const auto want = static_cast<DWORD>(
          std::min<std::int64_t>(static_cast<std::int64_t>(kPieceBytes), count - done));
      DWORD got = 0;
      if (!ReadFile(from.get(), buffer.get(), want, &got, nullptr)) {
        error = GetLastError();
        break;
      }
      if (got == 0) {
        pastEnd = true;
        break;
      }
      int idle = kIdle;
      if (quit.load(std::memory_order_relaxed) || !writes.compare_exchange_strong(idle, kWriting)) {
        break;
      }
      error = WritePiece(to.get(), buffer.get(), got);
      writes.store(kIdle, std::memory_order_release);
      if (error != 0) break;
      done += got;
      moved.store(done, std::memory_order_release);
      std::int64_t wanted = due.load(std::memory_order_acquire);
      if (wanted != 0 && done >= wanted && due.compare_exchange_strong(wanted, 0)) {
        SetEvent(wake.get());
      }
    }
    ended.store(true, std::memory_order_release);
    SetEvent(wake.get());
  }

  static DWORD WINAPI Work(void* parameter) {
    const std::unique_ptr<std::shared_ptr<Move>> own(
        static_cast<std::shared_ptr<Move>*>(parameter));
    (*own)->run();
    return 0;
  }
};

class Mover final : public Transfer {
 public:
  Mover(std::shared_ptr<Move> move, std::shared_ptr<bool> held)
      : move_(std::move(move)), held_(std::move(held)) {
    if (!move_->wake.valid()) RaiseLastError();
    auto own = std::make_unique<std::shared_ptr<Move>>(move_);
    thread_ = UniqueHandle(CreateThread(nullptr, 0, &Move::Work, own.get(), 0, nullptr));
    if (!thread_.valid()) RaiseLastError();
    own.release();  // the worker's now
  }
  Mover(const Mover&) = delete;
  Mover& operator=(const Mover&) = delete;
  // Stops the worker after its piece. One that its device holds in a read is let go, and the
  // destination taken from it; one held in a write is waited for, with the window's events
  // handled meanwhile, as only the write's end lets the file go cleanly.
  ~Mover() override {
    Move& m = *move_;
    m.quit.store(true);
    if (WaitForSingleObject(thread_.get(), 0) == WAIT_TIMEOUT) {
      CancelSynchronousIo(thread_.get());
      WaitForSingleObject(thread_.get(), kWorkerPatienceMs);
    }
    for (;;) {
      int idle = kIdle;
      if (m.writes.compare_exchange_strong(idle, kClosed)) break;
      if (WaitForSingleObject(thread_.get(), kWaitSliceMs) != WAIT_TIMEOUT) break;
      *held_ = true;
      RingWaitPump()();
    }
    m.to.reset();
  }

  Progress wait(std::int64_t bytes, unsigned ms) override {
    Move& m = *move_;
    bool events = false;
    // Within a frame of the last look, only the end or a window event wakes the caller: the
    // bar's steps that come sooner are drawn together, as a paint would show them anyway.
    const ULONGLONG now = GetTickCount64();
    if (bytes > 0 && now < nextLook_) {
      bytes = m.count;
      ms = static_cast<unsigned>(std::min<ULONGLONG>(ms, nextLook_ - now));
    }
    // A caller that asks for every byte waits for the worker's end, which comes a moment after
    // its last byte: it would otherwise be answered "not done" at once, again and again, for as
    // long as the worker is not given the processor.
    const auto asleep = [&] {
      return !m.ended.load(std::memory_order_acquire) &&
             (bytes >= m.count || m.moved.load(std::memory_order_acquire) < bytes);
    };
    if (asleep()) {
      m.due.store(bytes, std::memory_order_release);
      // Looked at again after the due count is set: a worker that passed it in between has
      // not seen it.
      if (asleep()) {
        const HANDLE wake = m.wake.get();
        events = MsgWaitForMultipleObjects(1, &wake, FALSE, ms, QS_ALLINPUT) == WAIT_OBJECT_0 + 1;
      }
      m.due.store(0, std::memory_order_release);
    }
    nextLook_ = GetTickCount64() + kFrameMs;
    Progress progress{m.moved.load(std::memory_order_acquire), false, events};
    if (m.ended.load(std::memory_order_acquire)) {
      if (!std::exchange(reported_, true)) {
        if (m.error != 0) RaiseWin32(m.error);
        if (m.pastEnd) Raise(err::PastEndOfFile);
      }
      progress.done = m.error == 0 && !m.pastEnd && progress.bytes == m.count;
    }
    return progress;
  }

 private:
  std::shared_ptr<Move> move_;
  std::shared_ptr<bool> held_;
  UniqueHandle thread_;
  bool reported_ = false;
  ULONGLONG nextLook_ = 0;
};

}  // namespace

std::unique_ptr<Transfer> StartMover(HANDLE from, HANDLE to, std::int64_t count,
                                     std::shared_ptr<bool> held) {
  return std::make_unique<Mover>(std::make_shared<Move>(Duplicate(from), Duplicate(to), count),
                                 std::move(held));
}

}  // namespace kolvar::win32
