// Start-up with a large destination record against start-up with a short one.
#include <cstdio>
#include <string>
#include "bench/driver/common.h"

namespace bench {

int RecordBench(const std::wstring& kolvar, const std::wstring& source, const std::wstring& folder,
                int rounds) {
  std::printf("window shown: Kolvar on %s with a large record against a short one\n",
              Utf8(source).c_str());
  auto run = [&](const std::string& record) -> std::optional<double> {
    if (!WriteRecordBytes(record)) return std::nullopt;
    // The record's writing back to the disk must not fall into the timed start.
    RunAndWait(L"Z:\\bin\\sync");
    const std::optional<Shown> shown = ShowWindowRun(kolvar, source, L"KolvarWindow");
    if (!shown) return std::nullopt;
    return shown->ms;
  };
  const std::string shortRecord = Utf8(folder) + "\r\n";
  if (!run(shortRecord)) return 1;  // warm-up
  for (const std::size_t kilobytes : {std::size_t{1}, std::size_t{1024}, std::size_t{65536}}) {
    // A folder and then no line end at all: the whole bound is read before the reading gives up.
    std::string large = "C:\\VELK_CD";
    large.resize(kilobytes * 1024, 'A');
    const std::string name =
        "start with a record of " + (kilobytes < 1024 ? std::to_string(kilobytes) + " KB"
                                                      : std::to_string(kilobytes / 1024) + " MB");
    Figure figure{name, "ms", "start with a short record"};
    for (int i = 1; i <= rounds; ++i) {
      const auto [l, r] = InTurn(
          i, [&] { return run(large); }, [&] { return run(shortRecord); });
      if (!l || !r) {
        std::printf("%s: the window did not come up\n", name.c_str());
        return 1;
      }
      figure.add(*l, *r);
      std::printf("round %d: %s %.0f ms, short record %.0f ms\n", i, name.c_str(), *l, *r);
      std::fflush(stdout);
    }
    figure.print();
  }
  WriteRecordBytes(shortRecord);
  return 0;
}

}  // namespace bench
