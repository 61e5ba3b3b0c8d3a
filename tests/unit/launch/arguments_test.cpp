// Arguments put into a command: when they are quoted, how, and which programs are batch files.
#include "launch/command/arguments.h"

#include <gtest/gtest.h>

#include "launch/command/decision.h"

#include <string>

#include "tests/unit/launch_fixture.h"

namespace kolvar::test {
namespace {

struct QuoteCase {
  const char* name;
  const char* text;
  const char* forProgram;  // AsArgument(text, false)
  const char* forBatch;    // AsArgument(text, true)
};

class ArgumentQuoting : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ArgumentQuoting, QuotesOnlyWhatWouldSplitOrBeRead) {
  const QuoteCase& c = GetParam();
  EXPECT_EQ(AsArgument(c.text, false), c.forProgram);
  EXPECT_EQ(AsArgument(c.text, true), c.forBatch);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ArgumentQuoting,
    ::testing::Values(
        QuoteCase{"Plain", "C:\\VELK_CD", "C:\\VELK_CD", "C:\\VELK_CD"},
        QuoteCase{"Root", "E:\\", "E:\\", "E:\\"},
        QuoteCase{"TrailingBackslashUnquoted", "E:\\Games\\", "E:\\Games\\", "E:\\Games\\"},
        QuoteCase{"Space", "C:\\My Games", "\"C:\\My Games\"", "\"C:\\My Games\""},
        // A backslash before the closing quote would escape it: it is doubled, a run too.
        QuoteCase{"SpaceAndTrailingBackslash", "E:\\My Games\\", "\"E:\\My Games\\\\\"",
                  "\"E:\\My Games\\\\\""},
        QuoteCase{"SpaceAndTrailingRun", "E:\\My Games\\\\", "\"E:\\My Games\\\\\\\\\"",
                  "\"E:\\My Games\\\\\\\\\""},
        QuoteCase{"RunInTheMiddleStays", "E:\\a\\\\b c", "\"E:\\a\\\\b c\"", "\"E:\\a\\\\b c\""},
        QuoteCase{"Tab", "E:\\a\tb", "\"E:\\a\tb\"", "\"E:\\a\tb\""},
        QuoteCase{"QuoteEscaped", "a\\\"b", "\"a\\\\\\\"b\"", "\"a\\\\\\\"b\""},
        QuoteCase{"Empty", "", "\"\"", "\"\""},
        // cmd.exe reads these outside quotes; any other program takes them as they are.
        QuoteCase{"Ampersand", "E:\\R&D", "E:\\R&D", "\"E:\\R&D\""},
        QuoteCase{"CaretAndParentheses", "E:\\a^(b)", "E:\\a^(b)", "\"E:\\a^(b)\""},
        QuoteCase{"BatchDelimiters", "E:\\a,b;c=d'e", "E:\\a,b;c=d'e", "\"E:\\a,b;c=d'e\""},
        QuoteCase{"AmpersandAndTrailingBackslash", "E:\\R&D\\", "E:\\R&D\\", "\"E:\\R&D\\\\\""},
        QuoteCase{"NonAscii", "E:\\J\xC3\xA1t\xC3\xA9k", "E:\\J\xC3\xA1t\xC3\xA9k",
                  "\"E:\\J\xC3\xA1t\xC3\xA9k\""}),
    CaseName{});

TEST(BatchProgram, IsKnownByTheExtensionOfWhatCreateProcessMayRun) {
  struct Case {
    const char* command;
    bool batch;
  };
  const Case cases[] = {
      {"D:\\TOOLS\\UNPACK.BAT D:\\A.ZIP", true},
      {"D:\\TOOLS\\unpack.Cmd", true},
      {"\"D:\\MY DISC\\unpack.bat\" D:\\A.ZIP", true},
      {"  D:\\x.bat", true},
      {"D:\\x.bat. -q", true},  // Windows drops the dot
      {"unpack.bat -o", true},  // found by the search; the extension stays
      {"\"D:\\x.bat", true},    // no closing quote: the rest is the name
      // Unquoted with a blank: Windows tries D:\MY.exe, then D:\MY DISC\UNPACK.BAT.
      {"D:\\MY DISC\\UNPACK.BAT D:\\A.ZIP", true},
      {"D:\\UNZIP.EXE D:\\A.ZIP", false},
      {"D:\\TOOLS\\UNPACK", false},  // ".exe" is added, never ".bat"
      // Tried when D:\UNZIP.EXE is missing: counted, to be safe.
      {"D:\\UNZIP.EXE -x.bat", true},
      {"\"D:\\UNZIP.EXE\" x.bat", false},
      // Pieces with a second colon or a quote name no file.
      {"D:\\UNZIP.EXE D:\\DOCS\\RUN.BAT", false},
      {"D:\\UNZIP.EXE \"a.bat", false},
      {"D:\\x.batch", false},
      {"", false},
      // cmd.exe named directly reads the rest of the line as batch files are read.
      {"C:\\WINDOWS\\system32\\cmd.exe /c D:\\UNPACK.BAT", true},
      {"C:\\WINDOWS\\SYSTEM32\\CMD /C copy", true},  // ".exe" is added
      {"cmd /c dir", true},                          // found by the search
      {"\"C:\\MY WIN\\system32\\Cmd.Exe\" /c x", true},
      {"D:\\TOOLS\\cmd.exe. /k", true},  // Windows drops the dot
      {"D:\\MYCMD.EXE /c x", false},
      {"D:\\CMD\\X.EXE /c x", false},
      {"D:\\cmd.com /c x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBatchCommand(c.command), c.batch) << c.command;
}

TEST(BatchProgram, TakesOnlyWhatCmdLeavesAsItIsInsideQuotes) {
  for (const char* text : {"E:\\R&D", "E:\\a^b(c)", "E:\\x,y;z=w", "E:\\J\xC3\xA1t\xC3\xA9k"})
    EXPECT_TRUE(CanPassToBatch(text)) << text;
  for (const char* text : {"E:\\100%PATH%", "E:\\100%", "E:\\Wow!", "E:\\a\"b", "E:\\a\nb"})
    EXPECT_FALSE(CanPassToBatch(text)) << text;
}

TEST(PutArgument, InsideTheCommandsOwnQuotesTheValueGoesInAsItIs) {
  EXPECT_EQ(PutArgument("X.EXE [path] -o", 6, 6, "E:\\My Games\\", false),
            "X.EXE  \"E:\\My Games\\\\\"  -o");
  EXPECT_EQ(PutArgument("X.EXE \"[path]\" -o", 7, 6, "E:\\My Games\\", false),
            "X.EXE \" E:\\My Games\\ \" -o");
}

}  // namespace
}  // namespace kolvar::test

namespace kolvar::test {
namespace {

// Found by the start-command fuzz target.
TEST(DiscArgument, AfterAnOpenQuoteGoesInAsItIsAndAfterAProgramIsQuotedForCmd) {
  // Quotes of its own would close the program part's open quote and leave "&" outside.
  EXPECT_EQ(DiscArgument("D:\\V.CMD /p\"E", "D:\\R&F\\V.IP", true), "D:\\R&F\\V.IP");
  EXPECT_EQ(DiscArgument("D:\\V.CMD /p", "D:\\R&F\\V.IP", true), "\"D:\\R&F\\V.IP\"");
  EXPECT_EQ(DiscArgument("D:\\V.EXE /p", "D:\\R&F\\V.IP", false), "D:\\R&F\\V.IP");
  EXPECT_EQ(DiscArgument("D:\\V.CMD", "D:\\100%\\V.IP", true), "D:\\100%\\V.IP");  // refused later
}

TEST(BatchProgram, IsReadOnlyUpToThePlaceholder) {
  // The window's set-up and the start read the same program, before and after the folder.
  EXPECT_TRUE(IsBatchCommand("D:\\x.bat[path] D:\\A.ZIP [path] "));
  EXPECT_FALSE(IsBatchCommand("D:\\x.exe [PATH] y.bat"));
  EXPECT_FALSE(IsBatchCommand("D:\\x.exe \"[path]\" y.bat"));
  // Inside the program's quoted name the folder becomes part of the name: counted.
  EXPECT_TRUE(IsBatchCommand("\"D:\\START[path]\\view.cmd\" /p"));
  EXPECT_TRUE(IsBatchCommand("\"D:\\START[path]\\view.exe\" /p"));
  // First, the folder is the program's start.
  EXPECT_TRUE(IsBatchCommand("[path]\\setup.exe D:\\A.ZIP"));
  EXPECT_TRUE(IsBatchCommand("  [PATH] x"));
  // A direct start puts nothing in: the line is read whole, placeholder and all.
  EXPECT_TRUE(IsBatchLine("D:\\[path]\\view.cmd D:\\A.TXT"));
  EXPECT_TRUE(RefusedForBatch("D:\\[path]\\view.cmd", "D:\\100%\\A.TXT"));
}

}  // namespace
}  // namespace kolvar::test

namespace kolvar::test {
namespace {

// cmd.exe takes away the first quote after /c and the last of the line: one more pair for it.
TEST(GuardedForCmd, GivesCmdAPairToTakeAwayWhereTheCommandBeginsWithAQuote) {
  struct Case {
    const char* line;
    const char* guarded;
  };
  const Case cases[] = {
      {"C:\\W\\system32\\cmd.exe /k \"D:\\R&D\\RUN.BAT\"",
       "C:\\W\\system32\\cmd.exe /k \"\"D:\\R&D\\RUN.BAT\"\""},
      {"cmd /c \"D:\\X.BAT\"  \"E:\\My Games\\\\\"  -o",
       "cmd /c \"\"D:\\X.BAT\"  \"E:\\My Games\\\\\"  -o\""},
      {"\"C:\\MY WIN\\CMD.EXE\" /D/C\"D:\\X.BAT\"",
       "\"C:\\MY WIN\\CMD.EXE\" /D/C\"\"D:\\X.BAT\"\""},
      {"cmd /s /v:off /c \"D:\\X.BAT\" a", "cmd /s /v:off /c \"\"D:\\X.BAT\" a\""},
      // Nothing for cmd.exe to take away: as it is.
      {"cmd /c D:\\X.BAT \"E:\\R&D\"", "cmd /c D:\\X.BAT \"E:\\R&D\""},
      {"cmd /c \"\"D:\\X.BAT\" a\"", "cmd /c \"\"D:\\X.BAT\" a\""},  // the author's own pair
      {"cmd \"D:\\X.BAT\"", "cmd \"D:\\X.BAT\""},                    // no /c: no command
      {"cmd /c", "cmd /c"},
      {"D:\\UNZIP.EXE /c \"E:\\R&D\"", "D:\\UNZIP.EXE /c \"E:\\R&D\""},  // not cmd.exe
      {"D:\\X.BAT /c \"E:\\R&D\"", "D:\\X.BAT /c \"E:\\R&D\""},          // a batch file's /c
  };
  for (const Case& c : cases) EXPECT_EQ(GuardedForCmd(c.line), c.guarded) << c.line;
}

// cmd.exe counts its whole command line: its own path, the switch, the quoted command.
TEST(CmdLineLength, CountsTheLineCmdReceivesInUtf16Units) {
  struct Case {
    const char* line;
    const char* windowsDirectory;
    std::size_t length;
  };
  const Case cases[] = {
      // C:\WINDOWS\system32\cmd.exe /s/c "D:\X.BAT"
      {"D:\\X.BAT", "C:\\WINDOWS", 43},
      {"D:\\X.BAT", "C:\\WINDOWS\\", 43},
      {"D:\\X.BAT", "C:\\WINNT", 41},
      {"D:\\\xC5\x91.BAT", "C:\\WINDOWS", 43},          // a Hungarian letter: one unit
      {"D:\\\xF0\x9F\x98\x80.BAT", "C:\\WINDOWS", 44},  // outside the basic plane: two
  };
  for (const Case& c : cases)
    EXPECT_EQ(CmdLineLength(c.line, c.windowsDirectory), c.length) << c.line;
}

}  // namespace
}  // namespace kolvar::test
