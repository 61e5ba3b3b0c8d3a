#include "launch/command_template.h"

#include "launch/context.h"
#include "launch/error_texts.h"
#include "launch/handover.h"
#include "launch/text.h"
#include "platform/errors.h"
#include "platform/services.h"

namespace kolvar {

CommandTemplate SplitTemplate(const std::string& tmpl) {
  auto brace = tmpl.find('{');
  if (brace == std::string::npos) return {Trim(tmpl), ""};
  return {Trim(tmpl.substr(0, brace)), Trim(tmpl.substr(brace + 1))};
}

namespace {

std::string ReplaceFirst(const std::string& text, const std::string& lowerPlaceholder,
                         const std::string& value) {
  auto at = LowerAscii(text).find(lowerPlaceholder);
  if (at == std::string::npos) return text;
  return text.substr(0, at) + value + text.substr(at + lowerPlaceholder.size());
}

}  // namespace

std::string CompleteProgPart(const std::string& progPart, const std::string& winDir,
                             const std::string& cdDrive, const std::string& appDir) {
  std::string prog = ReplaceFirst(progPart, "%windir%\\", winDir);
  prog = ReplaceFirst(prog, "%cd%:", cdDrive);
  if (!prog.empty() && prog.find('\\') == std::string::npos) prog = appDir + prog;
  return prog;
}

bool HasFlag(const std::string& flags, char letter) {
  return flags.find(letter) != std::string::npos;
}

void RunTemplate(const std::string& tmpl) {
  LaunchContext& c = Launch();
  CommandTemplate parts = SplitTemplate(tmpl);
  std::string prog = CompleteProgPart(parts.ProgPart, c.WinDir, c.CdDrive, c.AppDir);
  if (!parts.Flags.empty()) {
    SetUpWindow(prog, parts.Flags);
    return;
  }
  try {
    Sys().startProgram(Trim(prog + " " + c.CmdLine));
  } catch (const PlatformError& e) {
    ErrorReport(ReportForm::RunFailure, e.number());
    EndProgram(exitcode::AfterError);
  }
  EndProgram(exitcode::Done);
}

}  // namespace kolvar
