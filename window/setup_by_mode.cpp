#include "launch/handover.h"
#include "platform/services.h"

namespace kolvar {

// The launcher window is not built yet: a file that needs it ends the run.
void SetUpWindow(const std::string&, const std::string&) {
  EndProgram(exitcode::Done);
}

}  // namespace kolvar
