// The copy engine: the disc's file into a folder, block by block, with progress and Stop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kolvar {

// Every read and write moves one block.
inline constexpr int kBlockBytes = 2048;
// Window events are pumped at most this often during a copy (a pump costs far more than a
// block), so a click on Stop is still handled at once.
inline constexpr unsigned kPumpSliceMs = 5;
// The longest the copy sleeps while the system moves the bytes before it looks again; window
// events and the bar's next step wake it sooner.
inline constexpr unsigned kTransferWaitMs = 50;

// Declined: a file took the destination's name during the copy, and the user would not have
// it replaced.
enum class CopyOutcome { Copied, Stopped, Failed, Declined };

// The name of a temporary file for a file called name, drawn from value: "~kv" and five hex
// digits of value, ".tmp" (an 8.3 name); for a name shorter than that, "~" and hex digits, no
// longer than name, so a path that is legal for the file is legal for its temporary file; for a
// one-character name, one hex digit and no "~" (a lone "~" would leave no digit to vary).
std::string TemporaryName(const std::string& name, std::uint64_t value);

// Copies source into destination through a new temporary file beside it (a name no other
// file has), which takes the destination's name only when it is complete. A file that has the
// name then is replaced only when replace is set (the user agreed before the copy) or when
// mayReplace, asked at that moment, says yes. stopRequested is read after every block and
// after every wait that handles window events (which may set it); once it is set, nothing is
// kept. drawBar gets the percentage when the bar is due. The first failure is reported with
// the copy-failure text and ends the copy: the temporary file goes and whatever the
// destination held stays as it was.
CopyOutcome CopyWithProgress(const std::string& source, const std::string& destination,
                             bool replace, bool& stopRequested,
                             const std::function<void(int)>& drawBar,
                             const std::function<bool()>& mayReplace);

}  // namespace kolvar
