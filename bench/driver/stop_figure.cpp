// Stop a third into a copy onto the disk: click to the notice, OK on it to the end of the process.
#include <cstdio>

#include "bench/driver/common.h"
#include "bench/driver/stop_run.h"

namespace bench {

int StopBench(const std::wstring& kolvar, const std::wstring& source, const std::wstring& folder,
              int rounds) {
  if (!WriteRecord(folder)) return 2;
  // A whole copy first (also the warm-up): Stop comes a third of its time into each copy, when
  // the partial file is large. A round whose copy ends before that is tried again sooner.
  const auto whole = KolvarCopy({kolvar, L"", source, folder});
  if (!whole) return 1;
  std::printf("Stop into the copy of %s into %s (a whole copy took %.0f ms)\n",
              Utf8(source).c_str(), Utf8(folder).c_str(), *whole);
  Figure notice{"Stop: click to the notice", "ms"};
  Figure end{"Stop: OK on the notice to the end of the program", "ms"};
  for (int i = 1; i <= rounds; ++i) {
    std::optional<StopTimes> times;
    auto delay = static_cast<DWORD>(*whole / 3);
    for (int attempt = 0; attempt < 3; ++attempt) {
      times = StopRun(kolvar, source, folder, [delay] {
        Sleep(delay);
        return true;
      });
      if (times) break;
      delay /= 2;
    }
    if (!times) return 1;
    notice.add(times->toNotice);
    end.add(times->okToEnd);
    std::printf(
        "round %d: Stop %lu ms into the copy, notice after %.0f ms, end %.0f ms after OK, with "
        "a partial file of %.0f MB\n",
        i, delay, times->toNotice, times->okToEnd, times->partialMb);
    std::fflush(stdout);
  }
  EmptyFolder(folder);
  notice.print();
  end.print();
  return 0;
}

}  // namespace bench
