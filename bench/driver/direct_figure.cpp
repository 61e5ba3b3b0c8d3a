// A document opened at once against the minimal launcher.
#include <cstdio>

#include "bench/driver/common.h"

namespace bench {

namespace {

std::optional<double> ToEnd(const std::wstring& exe, const std::wstring& arguments) {
  Sleep(kSettleMs / 3);
  Process process(exe, arguments);
  if (!process.started()) return std::nullopt;
  double ended = 0;
  if (!WaitForEnd(process, kPatienceMs, ended)) return std::nullopt;
  if (process.exitCode() != 0) {
    std::printf("%s ended with exit code %lu\n", Utf8(exe).c_str(), process.exitCode());
    return std::nullopt;
  }
  return ended - process.startedAt();
}

}  // namespace

int DirectBench(const std::wstring& kolvar, const std::wstring& launcher,
                const std::wstring& document, const std::wstring& program, int rounds) {
  std::printf("a document opened at once: Kolvar %s against the minimal launcher\n",
              Utf8(document).c_str());
  const std::wstring launcherArguments = program + L" " + document;
  auto kolvarRun = [&] { return ToEnd(kolvar, document); };
  auto launcherRun = [&] { return ToEnd(launcher, launcherArguments); };
  if (!kolvarRun() || !launcherRun()) return 1;  // warm-up
  Figure figure{"direct start", "ms", "minimal launcher"};
  for (int i = 1; i <= rounds; ++i) {
    const auto [k, l] = InTurn(i, kolvarRun, launcherRun);
    if (!k || !l) return 1;
    figure.add(*k, *l);
    std::printf("round %d: Kolvar %.0f ms, minimal launcher %.0f ms\n", i, *k, *l);
    std::fflush(stdout);
  }
  figure.print();
  return 0;
}

}  // namespace bench
