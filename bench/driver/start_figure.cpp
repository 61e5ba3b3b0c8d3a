// Start-up and memory against the minimal window program with the same controls.
#include <cstdio>

#include "bench/driver/common.h"

namespace bench {

int StartBench(const std::wstring& kolvar, const std::wstring& minimal, const std::wstring& source,
               const std::wstring& folder, int rounds) {
  if (!WriteRecord(folder)) return 2;
  std::printf("window shown: Kolvar on %s against the minimal window program\n",
              Utf8(source).c_str());
  auto kolvarRun = [&] { return ShowWindowRun(kolvar, source, L"KolvarWindow"); };
  auto minimalRun = [&] { return ShowWindowRun(minimal, folder, L"MinimalWindow"); };
  if (!kolvarRun() || !minimalRun()) return 1;  // warm-up
  Figure start{"start to window shown", "ms", "minimal window program"};
  Figure memory{"peak working set", "MB", "minimal window program"};
  for (int i = 1; i <= rounds; ++i) {
    const auto [k, m] = InTurn(i, kolvarRun, minimalRun);
    if (!k || !m) return 1;
    start.add(k->ms, m->ms);
    memory.add(k->peak / 1048576, m->peak / 1048576);
    std::printf("round %d: Kolvar %.0f ms %.1f MB, minimal %.0f ms %.1f MB\n", i, k->ms,
                k->peak / 1048576, m->ms, m->peak / 1048576);
    std::fflush(stdout);
  }
  start.print();
  if (memory.reference.front() > 0) {
    memory.print();
  } else {
    std::printf("RESULT peak working set: not reported by this system\n");
  }
  return 0;
}

}  // namespace bench
