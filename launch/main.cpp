#include "launch/main.h"

#include "launch/command/association_table.h"
#include "launch/command/command_template.h"
#include "launch/context.h"
#include "launch/error_texts.h"
#include "launch/text.h"
#include "platform/errors.h"
#include "platform/services.h"

namespace kolvar {

bool IsInstaller(const std::string& cmdFile) {
  const std::string name = LowerAscii(cmdFile);
  return name == "setup.exe" || name == "install.exe";
}

std::string ExtOf(const std::string& cmdFile) {
  const auto dot = cmdFile.find('.');
  return dot == std::string::npos ? "" : cmdFile.substr(dot + 1);
}

std::string WithoutEnclosingQuotes(const std::string& argument) {
  // No file's name holds a quote: one pair around the whole is a caller's habit, not the name.
  if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
    return argument.substr(1, argument.size() - 2);
  return argument;
}

void SplitCmdLine(const std::string& cmdLine, std::string& cmdDir, std::string& cmdFile) {
  // Windows takes "/" as a folder separator too: D:\a/../B.DOC names the file B.DOC.
  const auto last = cmdLine.find_last_of("\\/");
  cmdDir = last == std::string::npos ? "" : cmdLine.substr(0, last + 1);
  cmdFile = last == std::string::npos ? cmdLine : cmdLine.substr(last + 1);
}

namespace {

// Starts the installer from its own folder; never returns.
[[noreturn]] void RunInstaller() {
  LaunchContext& c = Launch();
  // A bare SETUP.EXE has no folder to drop a backslash from.
  if (c.CmdDir.empty()) Raise(err::InvalidArgument);
  c.CmdDir.pop_back();
  Sys().changeDrive(c.CmdDir.size() >= 2 && c.CmdDir[1] == ':' ? c.CmdDir : Sys().ownFolder());
  Sys().changeDirectory(c.CmdDir);
  try {
    Sys().startProgram(c.CmdLine);
  } catch (const PlatformError& e) {
    ErrorReport(ReportForm::RunFailure, e.number());
    EndProgram(exitcode::AfterError);
  }
  EndProgram(exitcode::Done);
}

}  // namespace

void Main() {
  InitErrTexts();
  LaunchContext& c = Launch();
  c.CmdLine = WithoutEnclosingQuotes(Trim(Sys().commandLine()));
  if (c.CmdLine.empty()) {
    Ui().messageBox(Sys().fileDescription(), mb::Exclamation, c.AppTitle);
    EndProgram(exitcode::Usage);
  }
  if (c.CmdLine.find(' ') != std::string::npos) {
    Ui().messageBox("Hibás paraméter!", mb::Exclamation, "Hiba");
    EndProgram(exitcode::Usage);
  }

  SplitCmdLine(c.CmdLine, c.CmdDir, c.CmdFile);
  c.Ext = ExtOf(c.CmdFile);

  if (IsInstaller(c.CmdFile)) RunInstaller();

  const std::string ownFolder = Sys().ownFolder();
  c.WinDir = WithBackslash(GetWinDir());
  c.AppDir = WithBackslash(ownFolder);
  c.CdDrive = ownFolder.substr(0, 2);

  RunTemplate(TemplateForFile(c.Ext));
}

}  // namespace kolvar
