// The benchmarks' driver, run under Wine by scripts/bench. It works the real Kolvar.exe through
// its window like a user (BM_CLICK on "&Másol", later on "&Stop", OK on the notice) and times
// it against a reference program measured in the same run. Each figure is measured in rounds;
// a round runs Kolvar and its reference once each, alternating which goes first, and the figure
// is the median of the per-round ratios, printed with their spread (lowest to highest).
//   bench_driver.exe copy     KOLVAR COPYFILE_REF SOURCE FOLDER ROUNDS
//       the copy of SOURCE into FOLDER, from the click on Copy to the end of the process,
//       against CopyFileW from a signal to the end of its process
//   bench_driver.exe stop     KOLVAR SOURCE FOLDER ROUNDS
//       Stop a third into the copy: click to the notice, OK on it to the end of the process
//   bench_driver.exe slowstop KOLVAR SOURCE FOLDER HOLD-LOG ROUNDS
//       Stop while the disc holds a read (SOURCE on slowfs, whose log HOLD-LOG gains a "hold"
//       line when a held read starts): click to the notice
//   bench_driver.exe start    KOLVAR MINIMAL_WINDOW SOURCE FOLDER ROUNDS
//       from process start to the window shown with Copy usable, and the peak working set
//       then, against the minimal window program with the same controls
//   bench_driver.exe record   KOLVAR SOURCE FOLDER ROUNDS
//       from process start to the window shown with Copy usable, with a destination record of
//       1 KB, 1 MB and 64 MB without a line end, against the same start with a record of one
//       short line (FOLDER)
//   bench_driver.exe direct   KOLVAR MINIMAL_LAUNCHER DOCUMENT PROGRAM ROUNDS
//       a document opened at once (Kolvar's table sends it to PROGRAM), from process start to
//       its end, against the minimal launcher starting "PROGRAM DOCUMENT"
// FOLDER must be empty; the driver writes Kolvar's destination record naming it. Every program
// is started in C:\. Exit code 0 when every run worked.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/driver/common.h"

namespace bench {
namespace {

int Usage() {
  std::printf(
      "usage: bench_driver copy KOLVAR COPYFILE_REF SOURCE FOLDER ROUNDS\n"
      "       bench_driver stop KOLVAR SOURCE FOLDER ROUNDS\n"
      "       bench_driver slowstop KOLVAR SOURCE FOLDER HOLD-LOG ROUNDS\n"
      "       bench_driver start KOLVAR MINIMAL_WINDOW SOURCE FOLDER ROUNDS\n"
      "       bench_driver record KOLVAR SOURCE FOLDER ROUNDS\n"
      "       bench_driver direct KOLVAR MINIMAL_LAUNCHER DOCUMENT PROGRAM ROUNDS\n");
  return 2;
}

}  // namespace
}  // namespace bench

int wmain(int argc, wchar_t** argv) {
  using namespace bench;
  if (argc < 3) return Usage();
  const std::wstring what = argv[1];
  const int rounds = std::max(1, _wtoi(argv[argc - 1]));
  std::vector<std::wstring> a(argv + 2, argv + argc - 1);
  if (what == L"copy" && a.size() == 4) return CopyBench({a[0], a[1], a[2], a[3]}, rounds);
  if (what == L"stop" && a.size() == 3) return StopBench(a[0], a[1], a[2], rounds);
  if (what == L"slowstop" && a.size() == 4) return SlowStopBench(a[0], a[1], a[2], a[3], rounds);
  if (what == L"start" && a.size() == 4) return StartBench(a[0], a[1], a[2], a[3], rounds);
  if (what == L"record" && a.size() == 3) return RecordBench(a[0], a[1], a[2], rounds);
  if (what == L"direct" && a.size() == 4) return DirectBench(a[0], a[1], a[2], a[3], rounds);
  return Usage();
}
