// Stop while the disc holds a read for 2 s: click to the notice, OK until the window is gone, OK
// to the end of the process.
#include <cstdio>
#include <string>

#include "bench/driver/common.h"
#include "bench/driver/stop_run.h"

namespace bench {

namespace {

// How many reads slowfs has held so far: the "hold" lines of its log.
int HeldReads(const std::wstring& log) {
  Handle file(CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return 0;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    text.append(buffer, got);
  }
  int holds = 0;
  for (size_t at = text.find("hold "); at != std::string::npos; at = text.find("hold ", at + 1)) {
    if (at == 0 || text[at - 1] == '\n') ++holds;
  }
  return holds;
}

}  // namespace

int SlowStopBench(const std::wstring& kolvar, const std::wstring& source,
                  const std::wstring& folder, const std::wstring& log, int rounds) {
  if (!WriteRecord(folder)) return 2;
  std::printf("Stop while the disc holds a read of %s (copy into %s)\n", Utf8(source).c_str(),
              Utf8(folder).c_str());
  Figure notice{"Stop while a disc read is held: click to the notice", "ms"};
  Figure gone{"Stop while a disc read is held: OK on the notice until the window is gone", "ms"};
  Figure end{"Stop while a disc read is held: OK on the notice to the end of the process", "ms"};
  for (int i = 1; i <= rounds; ++i) {
    const int before = HeldReads(log);
    const auto times = StopRun(kolvar, source, folder, [&] {
      const double end = NowMs() + kPatienceMs;
      while (HeldReads(log) == before && NowMs() < end) Sleep(1);
      if (HeldReads(log) != before) return true;
      std::printf("the copy never reached the held read\n");
      return false;
    });
    if (!times) return 1;
    notice.add(times->toNotice);
    gone.add(times->okToGone);
    end.add(times->okToEnd);
    std::printf(
        "round %d: notice after %.0f ms; after OK the window gone in %.0f ms, the process in "
        "%.0f ms\n",
        i, times->toNotice, times->okToGone, times->okToEnd);
    std::fflush(stdout);
  }
  EmptyFolder(folder);
  notice.print();
  gone.print();
  end.print();
  return 0;
}

}  // namespace bench
