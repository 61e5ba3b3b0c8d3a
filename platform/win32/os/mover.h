// The copy's mover: one worker thread that reads a piece of one file and writes it to the
// other, as the system's own copy does, while the launcher's thread sleeps until the bar is
// due, a window event comes in or the copy ends. Nothing passes between the threads but a few
// counters and one event.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "platform/os.h"

namespace kolvar::win32 {

// Starts moving count bytes from the current position of from to the current position of to.
// The mover works on handles of its own (duplicates), so closing the caller's never pulls a
// file from under a worker that was let go.
// Once the transfer is destroyed, the mover uses the destination no more; held is set when its
// end had to wait for a write that the destination's device held.
std::unique_ptr<Transfer> StartMover(HANDLE from, HANDLE to, std::int64_t count,
                                     std::shared_ptr<bool> held);

}  // namespace kolvar::win32
