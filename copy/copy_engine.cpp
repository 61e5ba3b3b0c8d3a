#include "copy/copy_engine.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "launch/error_texts.h"
#include "platform/errors.h"
#include "platform/services.h"

namespace kolvar {

namespace {

// Characters of a UTF-8 text (continuation bytes not counted). A character outside the
// basic plane counts once here and twice for the system, so the count never runs high.
std::size_t Characters(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string HexDigits(std::uint64_t value, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(count, '0');
  for (std::size_t i = count; i-- > 0; value >>= 4) out[i] = kDigits[value & 0xF];
  return out;
}

// A well-mixed 64-bit value from a seed (SplitMix64).
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// How long a file held open at the destination is waited for before the copy fails with 70.
constexpr std::uint64_t kHeldPatienceMs = 1000;

// Names tried before a clash counts as a failure.
constexpr int kNameAttempts = 64;

// Creates the temporary file beside destination under a name no other file has; a name that
// is taken (75) is never touched, another one is drawn.
std::unique_ptr<NewFile> CreateTemporary(const std::string& destination, std::string& path) {
  const std::size_t slash = destination.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? "" : destination.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
  static std::uint64_t drawn = 0;
  // From a random start the names follow each other, so that the few names of a short
  // destination name are all tried before the copy gives up.
  const std::uint64_t start = Mix(Sys().tickCount() + (++drawn << 32));
  for (int attempt = 1;; ++attempt) {
    path = folder + TemporaryName(name, start + static_cast<std::uint64_t>(attempt));
    try {
      return Sys().createNew(path);
    } catch (const PlatformError& e) {
      if (e.number() != err::PathFileAccess || attempt == kNameAttempts) throw;
    }
  }
}

// Runs the steps of one copy; after the first failure (reported once) the rest are skipped.
class CopyRun {
 public:
  explicit CopyRun(bool& stopRequested) : stop_(stopRequested) {}

  template <class Step>
  void step(Step body) {
    if (failed_) return;
    try {
      body();
    } catch (const PlatformError& e) {
      ErrorReport(ReportForm::CopyFailure, e.number());
      failed_ = true;
      stop_ = true;
    }
  }
  bool failed() const { return failed_; }

 private:
  bool& stop_;
  bool failed_ = false;
};

int Percent(std::int64_t done, std::int64_t blocks) {
  const double pct = static_cast<double>(done) / static_cast<double>(blocks) * 100.0;
  return std::min(100, static_cast<int>(pct));
}

// Cleaning up after a failure that is reported already: one report is enough.
template <class Body>
void Quietly(Body body) {
  try {
    body();
  } catch (const PlatformError&) {
  }
}

}  // namespace

std::string TemporaryName(const std::string& name, std::uint64_t value) {
  constexpr std::size_t kFullLength = 12;  // "~kv" + 5 digits + ".tmp"
  const std::size_t length = Characters(name);
  if (length <= 1) return HexDigits(value, 1);
  // Built by appending: GCC 12 warns (-Wrestrict) on "x" + string.
  std::string out = length >= kFullLength ? "~kv" : "~";
  out += HexDigits(value, length >= kFullLength ? 5 : length - 1);
  if (length >= kFullLength) out += ".tmp";
  return out;
}

CopyOutcome CopyWithProgress(const std::string& source, const std::string& destination,
                             bool replace, bool& stopRequested,
                             const std::function<void(int)>& drawBar,
                             const std::function<bool()>& mayReplace) {
  CopyRun run(stopRequested);
  std::unique_ptr<BinaryFile> in;
  std::unique_ptr<NewFile> out;
  std::string temporary;

  run.step([&] { in = Sys().openRead(source); });
  run.step([&] { out = CreateTemporary(destination, temporary); });
  std::int64_t length = 0;
  run.step([&] { length = in->length(); });

  const std::int64_t blocks = length / kBlockBytes;
  const double stepSize = blocks > 0 ? static_cast<double>(blocks) / 100.0 : 1.0;
  double threshold = stepSize;

  // The system's worker moves the bytes; this thread sleeps until the bar is due, a window
  // event comes in or the copy ends, and goes through the blocks moved meanwhile one by one,
  // as if it had copied each itself: the bar is drawn at the same blocks, and a Stop lets one
  // more pass go (the next block, or the rest after the last).
  std::unique_ptr<Transfer> move;
  run.step([&] { move = out->copyFrom(*in, length); });
  std::int64_t counted = 0;  // whole blocks gone through
  std::uint64_t lastPump = Sys().tickCount();
  while (move && !run.failed()) {
    // After the last whole block a Stop keeps the rest from being copied.
    if (stopRequested && counted == blocks) break;
    std::int64_t due = length;
    if (!stopRequested && counted < blocks) {
      due = std::max(counted + 1, static_cast<std::int64_t>(std::ceil(threshold)));
      due = std::min(due, blocks) * kBlockBytes;
    } else if (stopRequested) {
      due = 0;  // what is moved already is enough
    }
    Transfer::Progress moved;
    run.step([&] { moved = move->wait(due, kTransferWaitMs); });
    if (run.failed()) break;
    const std::int64_t through = std::min(moved.bytes / kBlockBytes, blocks);
    int pct = -1;
    while (counted < through) {
      if (static_cast<double>(++counted) >= threshold) {
        pct = Percent(counted, blocks);
        threshold += stepSize;
      }
    }
    if (pct >= 0) drawBar(pct);
    if (stopRequested) break;
    if (moved.done) {
      drawBar(100);
      break;
    }
    const std::uint64_t now = Sys().tickCount();
    if (moved.eventsWaiting || now - lastPump >= kPumpSliceMs) {
      Ui().pumpEvents();  // a click on Stop is handled here
      lastPump = now;
    }
  }
  move.reset();

  run.step([&] { in->close(); });
  in.reset();

  // The last pieces may wait on a slow device, with window events handled meanwhile: a Stop
  // or a close seen there, or in any wait before, keeps nothing. After this check nothing
  // handles events until the file has its name, except a wait on a held file or a question,
  // which are checked again.
  if (!stopRequested) run.step([&] { out->finish(); });
  bool placed = false;
  bool declined = false;
  // The patience for a held file runs from its first refusal after the last answer, so the time
  // a user takes over a question never counts against it.
  bool held = false;  // refused since the last answer; heldSince is when it first was
  std::uint64_t heldSince = 0;
  while (!stopRequested && !placed && !declined) {
    NewFile::Placing answer = NewFile::Placing::Placed;
    run.step([&] { answer = out->place(destination, replace); });
    if (run.failed()) break;
    switch (answer) {
      case NewFile::Placing::Placed:
        placed = true;
        break;
      case NewFile::Placing::NameTaken:
        // A file that took the name during the copy is replaced only when the user agrees.
        if (mayReplace()) {
          replace = true;
          held = false;
        } else {
          declined = true;
        }
        break;
      case NewFile::Placing::Held:
        if (!std::exchange(held, true)) heldSince = Sys().tickCount();
        if (Sys().tickCount() - heldSince >= kHeldPatienceMs) {
          run.step([] { Raise(err::PermissionDenied); });
        } else {
          Ui().pumpEvents();
        }
        break;
    }
  }
  if (placed) {
    run.step([&] { out->close(); });
    return run.failed() ? CopyOutcome::Failed : CopyOutcome::Copied;
  }
  // The program ends after a Stop or a failure: the system removes the partial file then,
  // without the window waiting for it. After a refused question the window stays, and the file
  // goes at once.
  if (out) {
    const auto remove = [&] { declined ? out->discard() : out->abandon(); };
    if (run.failed()) {
      Quietly(remove);
    } else {
      run.step(remove);
    }
  }
  if (run.failed()) return CopyOutcome::Failed;
  return declined ? CopyOutcome::Declined : CopyOutcome::Stopped;
}

}  // namespace kolvar
