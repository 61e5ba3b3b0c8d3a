// The arguments the launcher puts into a command, read back by the system's own
// CommandLineToArgvW: each folder arrives as one argument, unchanged, with the options after it
// in their places, for a program and for the command a batch file is given.
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/command/arguments.h"
#include "platform/win32/base/text_convert.h"

namespace kolvar::contract {
namespace {

std::vector<std::string> SystemArgv(const std::string& line) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(win32::Widen(line).c_str(), &count);
  std::vector<std::string> out;
  if (args == nullptr) return out;
  for (int i = 0; i < count; ++i) out.push_back(win32::Narrow(args[i]));
  LocalFree(args);
  return out;
}

TEST(Win32Arguments, CommandLineToArgvWReadsEachFolderWhole) {
  const char* folders[] = {
      "C:\\VELK_CD", "E:\\My Games\\",      "E:\\My Games\\\\", "E:\\",
      "E:\\R&D",     "E:\\Games&notepad",   "E:\\100%PATH%",    "E:\\a\\\\b c",
      "E:\\x\ty",    "E:\\a^b (c),d;e=f'g", "E:\\R&D\\",        "E:\\J\xC3\xA1t\xC3\xA9k \\",
  };
  for (bool batch : {false, true}) {
    const std::string program = batch ? "D:\\TOOLS\\UNPACK.BAT" : "D:\\TOOLS\\UNZIP.EXE";
    const std::string disc = "D:\\R&D\\GAME.ZIP";
    const std::string command = program + " " + DiscArgument(program, disc, batch) + " [path]  -o";
    for (const char* folder : folders) {
      if (batch && !CanPassToBatch(folder)) continue;
      const std::string line = PutArgument(command, command.find("[path]"), 6, folder, batch);
      const std::vector<std::string> want = {program, disc, folder, "-o"};
      EXPECT_EQ(SystemArgv(line), want) << line;
    }
  }
}

}  // namespace
}  // namespace kolvar::contract
