// One copy stopped by the user, shared by the Stop figures.
#pragma once

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "bench/driver/common.h"

namespace bench {

struct StopTimes {
  double toNotice = 0;   // from the click on Stop to the notice "A másolás megszakítva."
  double okToGone = 0;   // from OK on the notice until the window is gone
  double okToEnd = 0;    // from OK on the notice to the end of the process
  double partialMb = 0;  // the size of the partial file when OK was clicked
};

// Kolvar copying the source into the folder; `clickWhen` waits (untimed) for the moment to click
// Stop and returns false when that moment never comes. The notice is answered at once.
template <class When>
std::optional<StopTimes> StopRun(const std::wstring& kolvarExe, const std::wstring& source,
                                 const std::wstring& folder, When clickWhen) {
  EmptyFolder(folder);
  Process kolvar(kolvarExe, source);
  HWND copy = StartKolvar(kolvar);
  if (copy == nullptr) return std::nullopt;
  PostMessageW(copy, BM_CLICK, 0, 0);
  if (!clickWhen()) return std::nullopt;
  HWND stop = ButtonIn(GetParent(copy), L"&Stop");
  if (!kolvar.running() || !Usable(stop)) {
    std::printf("the copy was no longer running when Stop was to be clicked\n");
    return std::nullopt;
  }
  StopTimes times;
  const double clicked = NowMs();
  PostMessageW(stop, BM_CLICK, 0, 0);
  HWND box = WaitForWindow(kolvar, kPatienceMs, [&] { return MessageBoxOf(kolvar.id()); });
  if (box == nullptr) {
    std::printf(kolvar.running() ? "no message box after Stop\n"
                                 : "Kolvar ended after Stop without a message box, exit code %lu\n",
                kolvar.exitCode());
    return std::nullopt;
  }
  times.toNotice = NowMs() - clicked;
  if (Utf8(TextOf(GetDlgItem(box, 0xFFFF))) != "A másolás megszakítva.") {
    std::printf("after Stop: %s\n", MessageOf(box).c_str());
    return std::nullopt;
  }
  const HWND window = GetAncestor(copy, GA_ROOT);
  for (const std::wstring& name : EntriesOf(folder)) {
    times.partialMb += static_cast<double>(SizeOf(Joined(folder, name)).value_or(0)) / 1048576;
  }
  const double ok = AnswerOk(box);
  while (IsWindow(window) && NowMs() - ok < kPatienceMs) Sleep(1);
  times.okToGone = NowMs() - ok;
  double ended = 0;
  if (!WaitForEnd(kolvar, kPatienceMs, ended)) return std::nullopt;
  times.okToEnd = ended - ok;
  if (const auto left = EntriesOf(folder); !left.empty()) {
    std::printf("after Stop the destination folder still holds %s\n", Utf8(left.front()).c_str());
    return std::nullopt;
  }
  return times;
}

}  // namespace bench
