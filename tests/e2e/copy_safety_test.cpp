// End-to-end tests of what a copy must never do: replace a file without the question, whatever
// its attributes; replace a read-only file at all; leave a partial file behind when it is killed.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/test_machine.h"
#include "tests/e2e/harness/win_text.h"
#include "tests/e2e/harness/window_driver.h"
#include "tests/e2e/harness/window_session.h"

namespace e2e {
namespace {

const std::string kOverwrite = "A file már létezik. Felülírjam?";
const std::string kDenied = "A hozzáférés nem engedélyezett!";
const std::string kStopped = "A másolás megszakítva.";
constexpr wchar_t kOld[] = L"C:\\VELK_CD\\A.PDF";

class CopySafety : public FreshDiscTest {};

TEST_F(CopySafety, AnyFileThereGetsTheQuestionAndAReadOnlyOneStays) {
  const struct {
    const char* name;
    DWORD attributes;
  } cases[] = {
      {"hidden", FILE_ATTRIBUTE_HIDDEN},
      {"hidden system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
      {"read-only", FILE_ATTRIBUTE_READONLY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDisc();
    WriteBytes(L"D:\\DOCS\\A.PDF", "the new bytes");
    WriteBytes(kOld, "the old bytes");
    ASSERT_TRUE(SetFileAttributesW(kOld, c.attributes));
    if ((GetFileAttributesW(kOld) & c.attributes) != c.attributes) {
      std::printf("[  NOTE    ] %s: this file system does not keep the attribute\n", c.name);
      SetFileAttributesW(kOld, FILE_ATTRIBUTE_NORMAL);
      continue;
    }
    const bool readOnly = (c.attributes & FILE_ATTRIBUTE_READONLY) != 0;
    WindowSession session(kolvar_, L"D:\\DOCS\\A.PDF");
    ASSERT_TRUE(session.Up());
    WindowDriver::Click(session.window().btnCopy);
    auto question = session.process().WaitForMessageBox();
    ASSERT_TRUE(question) << "no overwrite question";
    EXPECT_EQ(Utf8(question->text), kOverwrite);
    session.process().Answer(*question, IDYES);

    if (readOnly) {
      Ending end = session.process().WaitForEnd();
      ASSERT_TRUE(end.box) << "no report for the read-only file";
      EXPECT_EQ(Utf8(end.box->title), "Hiba");
      EXPECT_EQ(Utf8(end.box->text), kDenied);
      session.process().Answer(*end.box, IDOK);
      ExpectEndWithoutBox(session.process(), 1);
      EXPECT_EQ(ReadBytes(kOld), std::optional<std::string>("the old bytes"));
      EXPECT_FALSE(ReadBytes(WindowsDir() + L"\\Kolvar.log"));
    } else {
      ExpectEndWithoutBox(session.process(), kExitDone);
      EXPECT_EQ(ReadBytes(kOld), std::optional<std::string>("the new bytes"));
    }
    // Nothing else in the folder: no temporary file.
    EXPECT_EQ(NamesIn(L"C:\\VELK_CD"), std::vector<std::wstring>{L"A.PDF"});
    SetFileAttributesW(kOld, FILE_ATTRIBUTE_NORMAL);
  }
}

// A folder with the file's name can never be replaced by the copy: it gets no question, only
// the copy-failure report for 75 before anything is written, and the controls come back. The
// folder and what it holds stay; no file is left beside it and no record is written.
TEST_F(CopySafety, AFolderOfTheFilesNameIsReportedNeverAskedAbout) {
  WriteBytes(L"D:\\DOCS\\A.PDF", "the new bytes");
  WriteBytes(std::wstring(kOld) + L"\\INSIDE.TXT", "inside");
  WindowSession session(kolvar_, L"D:\\DOCS\\A.PDF");
  ASSERT_TRUE(session.Up());
  WindowDriver::Click(session.window().btnCopy);
  auto report = session.process().WaitForMessageBox();
  ASSERT_TRUE(report) << "no report";
  EXPECT_EQ(Utf8(report->title), "Hiba");
  EXPECT_EQ(Utf8(report->text), "Útvonal vagy file elérési hiba!");
  session.process().Answer(*report, IDOK);
  for (DWORD waited = 0; !IsWindowEnabled(session.window().btnCopy) && waited < kPatienceMs;
       waited += 20)
    Sleep(20);
  EXPECT_TRUE(IsWindowEnabled(session.window().btnCopy)) << "the controls did not come back";
  session.window().ClickCloseBox();
  ExpectEndWithoutBox(session.process(), kExitDone);
  EXPECT_EQ(ReadBytes(std::wstring(kOld) + L"\\INSIDE.TXT"), std::optional<std::string>("inside"));
  EXPECT_EQ(NamesIn(L"C:\\VELK_CD"), std::vector<std::wstring>{L"A.PDF"});
  EXPECT_FALSE(ReadBytes(WindowsDir() + L"\\Kolvar.log"));
}

// A copy killed half-way (here while the Stop notice holds it) leaves no partial file.
TEST_F(CopySafety, AKilledCopyLeavesNothingBehind) {
  // Large enough that the copy still runs when the test sees its file and clicks Stop.
  constexpr std::uint64_t kLarge = 600ull << 20;
  MakeLargeFile(L"D:\\DEMO\\BIG.DAT", kLarge);
  std::vector<std::wstring> during;
  {
    WindowSession session(kolvar_, L"D:\\DEMO\\BIG.DAT");
    ASSERT_TRUE(session.Up());
    WindowDriver& w = session.window();
    ASSERT_EQ(Utf8(WindowDriver::TypeOver(w.txtCopy, L"E:\\OUT")), "E:\\OUT");
    WindowDriver::Click(w.btnCopy);
    for (DWORD waited = 0; NamesIn(L"E:\\OUT").empty() && waited < kPatienceMs; ++waited) {
      Sleep(1);
    }
    WindowDriver::Click(w.btnStop);
    auto box = session.process().WaitForMessageBox();
    ASSERT_TRUE(box) << "Kolvar ended without the stop notice: was the copy already done?";
    ASSERT_EQ(Utf8(box->text), kStopped);
    // The notice holds the copy with its file open; the process is killed now.
    during = NamesIn(L"E:\\OUT");
  }  // the session ends the process that is still running
  ASSERT_EQ(during.size(), 1u) << "the copy's file was not there while it was written";
  EXPECT_NE(during[0], L"BIG.DAT") << "the copy wrote the destination itself";
  EXPECT_EQ(NamesIn(L"E:\\OUT"), std::vector<std::wstring>{});
}

// A read-only record in the Windows directory is never replaced: the copy still ends well, and
// its folder is remembered in the user's own record, which the next start offers.
TEST_F(CopySafety, AReadOnlyRecordStaysAndTheUsersRecordTakesTheFolder) {
  const std::wstring record = WindowsDir() + L"\\Kolvar.log";
  const std::wstring userRecord = LocalAppDataDir() + L"\\Kolvar\\Kolvar.log";
  WriteBytes(L"D:\\DOCS\\A.PDF", "the bytes");
  WriteBytes(record, "C:\\VELK_CD\r\n");
  ASSERT_TRUE(SetFileAttributesW(record.c_str(), FILE_ATTRIBUTE_READONLY));
  {
    WindowSession session(kolvar_, L"D:\\DOCS\\A.PDF");
    ASSERT_TRUE(session.Up());
    WindowDriver& w = session.window();
    ASSERT_EQ(Utf8(WindowDriver::TypeOver(w.txtCopy, L"E:\\MINE")), "E:\\MINE");
    WindowDriver::Click(w.btnCopy);
    ExpectEndWithoutBox(session.process(), kExitDone);
  }
  EXPECT_EQ(ReadBytes(L"E:\\MINE\\A.PDF"), std::optional<std::string>("the bytes"));
  EXPECT_EQ(ReadBytes(record), std::optional<std::string>("C:\\VELK_CD\r\n"));
  EXPECT_EQ(ReadBytes(userRecord), std::optional<std::string>("E:\\MINE\r\n"));

  WindowSession next(kolvar_, L"D:\\DOCS\\A.PDF");
  ASSERT_TRUE(next.Up());
  EXPECT_EQ(Utf8(WindowDriver::WaitForText(next.window().txtCopy, L"E:\\MINE")), "E:\\MINE");
  SetFileAttributesW(record.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace e2e
