// The binary files of Win32Os: each moves its bytes through a worker thread of its own, so a
// device that keeps a read or write waiting for seconds (a disc spinning up, a scratched spot
// retried, a slow stick) never freezes the window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/os.h"
#include "platform/win32/base/unique_handle.h"

namespace kolvar::win32 {

// What a file call does while it waits for its worker: handle the window's events. Nothing
// until the program's entry point hands over the toolkit's pump; a test may put its own here.
void SetWaitPump(std::function<void()> pump);

// A file opened for reading, read ahead by its worker.
std::unique_ptr<BinaryFile> MakeFileReader(UniqueHandle file);
// A file opened for writing, written behind by its worker. marked: the file has been marked
// for deletion when it is closed (a NewFile before keep()); path is its name. folder, when
// given, is held open as long as the file is, so the folder keeps its name meanwhile.
std::unique_ptr<NewFile> MakeFileWriter(UniqueHandle file, std::wstring path, bool marked,
                                        UniqueHandle folder = {});

}  // namespace kolvar::win32
