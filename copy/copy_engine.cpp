#include "copy/copy_engine.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "launch/error_texts.h"
#include "platform/errors.h"
#include "platform/services.h"

namespace kolvar {

std::string TemporaryFor(const std::string& destination) {
  return destination + ".kolvar-tmp";
}

namespace {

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

void ReadExactly(BinaryFile& file, char* buffer, std::size_t count) {
  if (file.read(buffer, count) != count) Raise(err::PastEndOfFile);
}

int Percent(std::int64_t done, std::int64_t blocks) {
  const double pct = static_cast<double>(done) / static_cast<double>(blocks) * 100.0;
  return std::min(100, static_cast<int>(pct));
}

}  // namespace

CopyOutcome CopyWithProgress(const std::string& source, const std::string& destination,
                             bool& stopRequested, const std::function<void(int)>& drawBar) {
  const std::string temporary = TemporaryFor(destination);
  CopyRun run(stopRequested);
  std::unique_ptr<BinaryFile> in;
  std::unique_ptr<BinaryFile> out;

  run.step([&] { in = Sys().openRead(source); });
  run.step([&] { out = Sys().openWrite(temporary); });
  const bool made = out != nullptr;
  std::int64_t length = 0;
  run.step([&] { length = in->length(); });

  const std::int64_t blocks = length / kBlockBytes;
  const double stepSize = blocks > 0 ? static_cast<double>(blocks) / 100.0 : 1.0;
  double threshold = stepSize;
  std::vector<char> block(kBlockBytes);
  std::uint64_t lastPump = Sys().tickCount();

  for (std::int64_t i = 1; i <= blocks; ++i) {
    run.step([&] { ReadExactly(*in, block.data(), block.size()); });
    run.step([&] { out->write(block.data(), block.size()); });
    if (static_cast<double>(i) >= threshold) {
      drawBar(Percent(i, blocks));
      threshold += stepSize;
    }
    if (stopRequested) break;
    const std::uint64_t now = Sys().tickCount();
    if (now - lastPump >= kPumpSliceMs) {
      Ui().pumpEvents();  // a click on Stop is handled here
      lastPump = now;
    }
  }

  if (!stopRequested) {
    const auto rest = static_cast<std::size_t>(length - blocks * kBlockBytes);
    run.step([&] { ReadExactly(*in, block.data(), rest); });
    run.step([&] { out->write(block.data(), rest); });
    if (!run.failed()) drawBar(100);
  }

  run.step([&] { in->close(); });
  run.step([&] { out->close(); });
  in.reset();
  out.reset();

  if (!stopRequested) {
    run.step([&] { Sys().replaceFile(temporary, destination); });
    if (!run.failed()) return CopyOutcome::Copied;
  }
  if (made) {
    if (run.failed()) {
      try {
        Sys().deleteFile(temporary);
      } catch (const PlatformError&) {
        // The failure is reported already; one report is enough.
      }
    } else {
      run.step([&] { Sys().deleteFile(temporary); });
    }
  }
  return run.failed() ? CopyOutcome::Failed : CopyOutcome::Stopped;
}

}  // namespace kolvar
