// The ring of a binary file and its worker thread: the launcher's thread and the worker pass
// 64 KiB pieces (the piece Wine's own CopyFileW moves) around it. A hand-off takes a slim lock
// and wakes the other side only when it sleeps, and a sleeping worker only when half the ring
// is ready for it: the wait and the wake are condition variables, which need no round trip to
// wineserver. While the launcher's thread waits, it handles window events every few
// milliseconds, so the window repaints and Stop is answered.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/win32/base/unique_handle.h"

namespace kolvar::win32 {

constexpr std::size_t kPieceBytes = 1u << 16;
constexpr std::size_t kPieces = 16;
// How long the launcher's thread sleeps before it looks at the window's events again.
constexpr DWORD kWaitSliceMs = 10;
// What a thread waiting for a worker does between its slices: handle the window's events.
// Nothing until the program hands over its window's pump (SetWaitPump).
std::function<void()>& RingWaitPump();

struct Piece {
  std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(kPieceBytes);
  std::size_t size = 0;
  DWORD error = 0;   // the system's error code of the read that ended here
  bool end = false;  // nothing follows (end of file or error)
};

// The ring and its worker thread. `made` pieces have been handed from the producer to the
// consumer, `used` given back; the piece of the ring at made % kPieces belongs to the
// producer, the one at used % kPieces to the consumer. Fields below the lock are guarded by
// it; each side reads its own piece's bytes without the lock.
class Ring {
 public:
  Ring() = default;
  Ring(const Ring&) = delete;
  Ring& operator=(const Ring&) = delete;
  ~Ring() { stop(); }

  Piece& piece(std::uint64_t number) { return pieces_[number % kPieces]; }

  // Starts proc(parameter) on the worker thread; raises when the system cannot.
  void start(void* parameter, DWORD(WINAPI* proc)(void*));
  bool started() const { return thread_.valid(); }

  // Tells the worker to stop and waits for its end, handling window events meanwhile. A read
  // or write the worker is still waiting on is cancelled where the system can. False when the
  // worker is still busy after patienceMs: it is let go then, and ends on its own once the
  // call it waits on returns (whoever lets it go must keep its ring until then).
  bool stop(DWORD patienceMs = INFINITE);

  class Locked {
   public:
    explicit Locked(Ring& ring) : ring_(ring) { AcquireSRWLockExclusive(&ring_.lock_); }
    ~Locked() { ReleaseSRWLockExclusive(&ring_.lock_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    Ring& ring_;
  };

  // On the launcher's thread, lock held: until ready(), sleeps in slices and handles the
  // window's events between them (without the lock). The worker wakes it only when half the
  // ring is ready for it (or at the end); a piece that is ready sooner is taken at the end of
  // a slice. A wake for every piece costs more, in switches between the threads, than the
  // piece's copying.
  template <class Ready>
  void waitOnWindowThread(Ready ready) {
    while (!ready()) {
      windowWaits = true;
      SleepConditionVariableSRW(&changed_, &lock_, kWaitSliceMs, 0);
      windowWaits = false;
      if (ready()) return;
      ReleaseSRWLockExclusive(&lock_);
      // Taken again however the pump returns.
      struct Relock {
        SRWLOCK* lock;
        ~Relock() { AcquireSRWLockExclusive(lock); }
      } relock{&lock_};
      RingWaitPump()();
    }
  }

  // On the worker, lock held: until ready() or quit.
  template <class Ready>
  void waitOnWorker(Ready ready) {
    while (!quit && !ready()) {
      workerWaits = true;
      SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
      workerWaits = false;
    }
  }

  // Lock held: wakes whoever sleeps.
  void wake() { WakeAllConditionVariable(&changed_); }

  std::uint64_t made = 0;
  std::uint64_t used = 0;
  bool quit = false;
  bool windowWaits = false;
  bool workerWaits = false;

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
  std::array<Piece, kPieces> pieces_;
  UniqueHandle thread_;
};

// One read of up to count bytes; how many came, 0 with error set when the read failed.
std::size_t ReadPiece(HANDLE file, char* buffer, std::size_t count, DWORD& error);
// Writes all count bytes; the system's error code, 0 when all went.
DWORD WritePiece(HANDLE file, const char* data, std::size_t count);

}  // namespace kolvar::win32
