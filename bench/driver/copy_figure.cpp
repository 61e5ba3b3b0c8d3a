// The copy against CopyFileW: from the click on Copy to the end of Kolvar, from a signal to the
// end of the reference program.
#include <cstdio>

#include "bench/driver/common.h"

namespace bench {

namespace {

bool CopiedWhole(const CopySetup& s) {
  const auto want = SizeOf(s.source);
  const auto got = SizeOf(s.destination());
  if (!want || !got || *want != *got) {
    std::printf("the destination is missing or has the wrong size\n");
    return false;
  }
  return true;
}

}  // namespace

// Kolvar copying the source: milliseconds from the click on Copy to the end of the process.
std::optional<double> KolvarCopy(const CopySetup& s) {
  EmptyFolder(s.folder);
  Process kolvar(s.kolvar, s.source);
  HWND copy = StartKolvar(kolvar);
  if (copy == nullptr) return std::nullopt;
  const double clicked = NowMs();
  PostMessageW(copy, BM_CLICK, 0, 0);
  double ended = 0;
  if (!WaitForEnd(kolvar, kCopyPatienceMs, ended)) return std::nullopt;
  if (kolvar.exitCode() != 0) {
    std::printf("Kolvar ended with exit code %lu\n", kolvar.exitCode());
    return std::nullopt;
  }
  if (!CopiedWhole(s)) return std::nullopt;
  return ended - clicked;
}

namespace {

// CopyFileW of the same file into the same folder: milliseconds from the signal to the end.
std::optional<double> ReferenceCopy(const CopySetup& s, int number) {
  EmptyFolder(s.folder);
  std::wstring tag = L"KolvarBench";
  tag += std::to_wstring(GetCurrentProcessId());
  tag += L'-';
  tag += std::to_wstring(number);
  const std::wstring readyName = tag + L"Ready";
  const std::wstring goName = tag + L"Go";
  Handle ready(CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
  Handle go(CreateEventW(nullptr, TRUE, FALSE, goName.c_str()));
  std::wstring arguments = Quoted(s.source);
  const std::wstring destination = Quoted(s.destination());
  for (const std::wstring* more : {&destination, &readyName, &goName}) {
    arguments += L' ';
    arguments += *more;
  }
  Process reference(s.reference, arguments);
  if (!reference.started()) return std::nullopt;
  HANDLE waits[] = {ready.get(), reference.handle()};
  if (WaitForMultipleObjects(2, waits, FALSE, kPatienceMs) != WAIT_OBJECT_0) {
    std::printf("the reference did not get ready\n");
    return std::nullopt;
  }
  const double signalled = NowMs();
  SetEvent(go.get());
  double ended = 0;
  if (!WaitForEnd(reference, kCopyPatienceMs, ended)) return std::nullopt;
  if (reference.exitCode() != 0) {
    std::printf("CopyFileW failed with error %lu\n", reference.exitCode());
    return std::nullopt;
  }
  if (!CopiedWhole(s)) return std::nullopt;
  return ended - signalled;
}

}  // namespace

int CopyBench(const CopySetup& s, int rounds) {
  const auto size = SizeOf(s.source);
  if (!size || !WriteRecord(s.folder)) return 2;
  std::printf("copy of %s (%lld bytes) into %s\n", Utf8(s.source).c_str(), *size,
              Utf8(s.folder).c_str());
  // Warm-up: the file into the host's cache, Wine's DLLs loaded once.
  if (!ReferenceCopy(s, 0) || !KolvarCopy(s)) return 1;
  Figure figure{"copy into " + Utf8(s.folder), "ms", "CopyFileW"};
  for (int i = 1; i <= rounds; ++i) {
    const auto [kolvar, reference] = InTurn(
        i, [&] { return KolvarCopy(s); }, [&] { return ReferenceCopy(s, i); });
    if (!kolvar || !reference) return 1;
    figure.add(*kolvar, *reference);
    std::printf("round %d: Kolvar %.0f ms, CopyFileW %.0f ms\n", i, *kolvar, *reference);
    std::fflush(stdout);
  }
  EmptyFolder(s.folder);
  figure.print();
  return 0;
}

}  // namespace bench
