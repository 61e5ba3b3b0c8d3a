// End-to-end tests of the launcher window: the real Kolvar.exe under Wine, started from the
// root of the disc on one file, its window read and driven from outside by class and caption.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/test_machine.h"
#include "tests/e2e/harness/win_text.h"
#include "tests/e2e/harness/window_driver.h"
#include "tests/e2e/harness/window_session.h"

namespace e2e {
namespace {

const Rgb kLightOrange{255, 192, 128};
const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};
const std::wstring kDefaultFolder = L"C:\\VELK_CD";

class Window : public FreshDiscTest {};

// Where the run keeps its screenshots (a folder of the build tree); empty when not asked.
std::wstring ScreenshotFolder() {
  wchar_t buffer[1024];
  DWORD len = GetEnvironmentVariableW(L"KOLVAR_E2E_SHOTS", buffer, 1024);
  return len > 0 && len < 1024 ? std::wstring(buffer, len) : std::wstring();
}

struct Expected {
  bool on;
  std::wstring text;
};

// The window for each combination of letters: which controls can be used and what they show.
TEST_F(Window, EachCombinationOfLettersGivesItsWindow) {
  const std::wstring command = L"D:\\TOOLS\\UNZIP.EXE D:\\DEMO\\GAME.ZIP";
  const std::wstring withPath = command + L" [path] ";
  const std::wstring copyOnly = L"Másolás útvonala";
  struct Case {
    const char* name;  // also names the screenshot
    std::string flags;
    Expected txtStart;
    bool btnStart;
    Expected txtCopy;  // enabled also stands for dirCopy and drvCopy
    bool btnCopy;
    std::wstring copyCaption;
    Rgb startColour;
  };
  const Case cases[] = {
      {"C", "{C}", {false, L""}, false, {true, kDefaultFolder}, true, copyOnly, kWhite},
      {"T",
       "{T}",
       {false, withPath},
       true,
       {true, kDefaultFolder},
       false,
       L"Kicsomagolás útvonala [path]",
       kLightOrange},
      {"CT",
       "{CT}",
       {false, withPath},
       true,
       {true, kDefaultFolder},
       true,
       L"Másolás/kicsomagolás útvonala [path]",
       kLightOrange},
      // Without C or T the copy group shows the launcher's current directory, unused.
      {"E", "{E}", {false, command}, true, {false, L"C:\\"}, false, copyOnly, kWhite},
      {"P", "{P}", {true, command}, true, {false, L"C:\\"}, false, copyOnly, kWhite},
      {"PE", "{PE}", {true, command}, true, {false, L"C:\\"}, false, copyOnly, kWhite},
      {"PC", "{PC}", {true, command}, true, {true, kDefaultFolder}, true, copyOnly, kWhite},
      {"none", "{X}", {false, L""}, false, {false, L"C:\\"}, false, copyOnly, kWhite},
      {"lower-case pc", "{pc}", {false, L""}, false, {false, L"C:\\"}, false, copyOnly, kWhite},
  };
  const std::wstring shots = ScreenshotFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("letters ") + c.name);
    FreshDisc();
    LayOutArchive(c.flags);
    WindowSession session(kolvar_, L"D:\\DEMO\\GAME.ZIP");
    ASSERT_TRUE(session.Up());
    WindowDriver& w = session.window();

    EXPECT_EQ(Utf8(w.Caption()), "Kolvar - GAME.ZIP");
    EXPECT_EQ(Utf8(WindowDriver::TextOf(w.fraStart)), "Indítandó program");
    EXPECT_EQ(Utf8(WindowDriver::TextOf(w.fraCopy)), Utf8(c.copyCaption));

    auto expectState = [](const char* name, HWND control, bool enabled, bool visible,
                          const std::wstring* text) {
      ControlState seen = WindowDriver::StateOf(control);
      EXPECT_EQ(seen.enabled, enabled) << name << ": " << Describe(seen);
      EXPECT_EQ(seen.visible, visible) << name << ": " << Describe(seen);
      if (text) {
        EXPECT_EQ(Utf8(seen.text), Utf8(*text)) << name;
      }
    };
    expectState("txtStart", w.txtStart, c.txtStart.on, true, &c.txtStart.text);
    expectState("btnStart", w.btnStart, c.btnStart, true, nullptr);
    expectState("txtCopy", w.txtCopy, c.txtCopy.on, true, &c.txtCopy.text);
    expectState("btnCopy", w.btnCopy, c.btnCopy, true, nullptr);
    expectState("dirCopy", w.dirCopy, c.txtCopy.on, true, nullptr);
    expectState("drvCopy", w.drvCopy, c.txtCopy.on, true, nullptr);
    expectState("btnExit", w.btnExit, true, true, nullptr);
    EXPECT_FALSE(IsWindowVisible(w.btnStop)) << "btnStop";
    EXPECT_FALSE(IsWindowVisible(w.picBar)) << "picBar";

    const Rgb colour = WindowDriver::DominantColour(w.txtStart, c.startColour);
    EXPECT_EQ(colour, c.startColour) << "txtStart shows " << Describe(colour);
    if (c.startColour == kLightOrange) {
      // The command is written in black on the orange, although the field is disabled.
      const auto colours = WindowDriver::ColoursOf(w.txtStart);
      ASSERT_GE(colours.size(), 2u) << "no text in txtStart";
      EXPECT_EQ(colours[1].first, kBlack) << "the text is " << Describe(colours[1].first);
    }

    if (!shots.empty()) {
      const std::wstring file = shots + L"\\window-" + Wide(c.name) + L".bmp";
      EXPECT_TRUE(w.SaveScreenshot(file)) << "screenshot " << Utf8(file);
    }
    WindowDriver::Click(w.btnExit);
    ExpectEndWithoutBox(session.process(), kExitDone);
  }
}

TEST_F(Window, ProgramWithoutTableEntryOffersEditableCommandAndCopy) {
  // "{PC}" is what an .EXE gets when no table names it.
  PutProbe(L"D:\\PROGS\\X.EXE");
  WindowSession session(kolvar_, L"D:\\PROGS\\X.EXE");
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();
  EXPECT_EQ(Utf8(w.Caption()), "Kolvar - X.EXE");
  EXPECT_EQ(Describe(WindowDriver::StateOf(w.txtStart)),
            Describe(ControlState{true, true, L" D:\\PROGS\\X.EXE"}));
  EXPECT_EQ(Describe(WindowDriver::StateOf(w.txtCopy)),
            Describe(ControlState{true, true, kDefaultFolder}));
  EXPECT_TRUE(IsWindowEnabled(w.btnStart));
  EXPECT_TRUE(IsWindowEnabled(w.btnCopy));
  WindowDriver::Click(w.btnExit);
  ExpectEndWithoutBox(session.process(), kExitDone);
}

TEST_F(Window, ExitEscAndCloseBoxEndTheLauncher) {
  enum class Way { ExitButton, Esc, CloseBox };
  struct Case {
    const char* name;
    Way way;
    std::string flags;
  };
  const Case cases[] = {
      {"Exit button", Way::ExitButton, "{CT}"},
      {"Esc on a button", Way::Esc, "{CT}"},  // the focus is on btnStart
      {"Esc in the editable command", Way::Esc, "{PC}"},
      {"Esc when only Exit can be used", Way::Esc, "{X}"},
      {"close box", Way::CloseBox, "{CT}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDisc();
    LayOutArchive(c.flags);
    WindowSession session(kolvar_, L"D:\\DEMO\\GAME.ZIP");
    ASSERT_TRUE(session.Up());
    WindowDriver& w = session.window();
    switch (c.way) {
      case Way::ExitButton:
        WindowDriver::Click(w.btnExit);
        break;
      case Way::Esc:
        w.PressEsc();
        break;
      case Way::CloseBox:
        w.ClickCloseBox();
        break;
    }
    ExpectEndWithoutBox(session.process(), kExitDone);
    EXPECT_TRUE(ProbeRuns().empty()) << "a program was started";
  }
}

TEST_F(Window, ChoosingAFolderInTheTreePutsItIntoTheFolderField) {
  for (const wchar_t* folder : {L"C:\\VELK_CD\\ALPHA", L"C:\\VELK_CD\\BETA\\INNER"}) {
    CreateDirectoryW(kDefaultFolder.c_str(), nullptr);
    WriteBytes(std::wstring(folder) + L"\\keep.txt", "x");
  }
  LayOutArchive("{C}");
  WindowSession session(kolvar_, L"D:\\DEMO\\GAME.ZIP");
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();
  ASSERT_EQ(Utf8(WindowDriver::TextOf(w.txtCopy)), Utf8(kDefaultFolder));

  auto describeTree = [&w] {
    std::string all;
    for (const auto& entry : w.FolderEntries()) all += " [" + Utf8(entry) + "]";
    return all;
  };
  // The way down from the root, then the subfolders.
  EXPECT_EQ(w.FolderEntries(), (std::vector<std::wstring>{L"c:\\", L"VELK_CD", L"ALPHA", L"BETA"}))
      << describeTree();
  EXPECT_EQ(w.SelectedFolderEntry(), 1) << describeTree();

  struct Step {
    const char* name;
    std::wstring entry;
    WindowDriver::Open how;
    std::wstring folder;
  };
  const Step steps[] = {
      {"double click on a subfolder", L"BETA", WindowDriver::Open::DoubleClick,
       L"C:\\VELK_CD\\BETA"},
      {"Enter on a subfolder", L"INNER", WindowDriver::Open::Enter, L"C:\\VELK_CD\\BETA\\INNER"},
      {"double click on an ancestor", L"VELK_CD", WindowDriver::Open::DoubleClick, L"C:\\VELK_CD"},
      {"Enter on the root", L"c:\\", WindowDriver::Open::Enter, L"C:\\"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(w.OpenFolderEntry(step.entry, step.how)) << "not in the tree:" << describeTree();
    EXPECT_EQ(Utf8(WindowDriver::WaitForText(w.txtCopy, step.folder)), Utf8(step.folder));
  }
  // Choosing a folder starts nothing and does not write the record.
  EXPECT_FALSE(ReadBytes(WindowsDir() + L"\\Kolvar.log"));
  WindowDriver::Click(w.btnExit);
  ExpectEndWithoutBox(session.process(), kExitDone);
}

TEST_F(Window, DestinationComesFromTheRecordOrTheDefault) {
  struct Case {
    const char* name;
    std::optional<std::string> record;
    std::wstring offered;
  };
  const Case cases[] = {
      {"first run: no record", std::nullopt, kDefaultFolder},
      {"record names a folder", "E:\\GAMES\r\n", L"E:\\GAMES"},
      {"only the first line counts", "E:\\GAMES\\NEW\r\nC:\\OTHER\r\n", L"E:\\GAMES\\NEW"},
      {"record names a missing folder", "E:\\NOSUCH\r\n", kDefaultFolder},
      {"record names a missing drive", "Q:\\X\r\n", kDefaultFolder},
      {"empty record", "", kDefaultFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDisc();
    WriteBytes(L"E:\\GAMES\\NEW\\keep.txt", "x");
    if (c.record) WriteBytes(WindowsDir() + L"\\Kolvar.log", *c.record);
    LayOutArchive("{C}");
    WindowSession session(kolvar_, L"D:\\DEMO\\GAME.ZIP");
    ASSERT_TRUE(session.Up());
    WindowDriver& w = session.window();
    EXPECT_EQ(Utf8(WindowDriver::TextOf(w.txtCopy)), Utf8(c.offered));
    // The lists follow: the drive list shows the folder's drive, the tree its last name.
    const std::wstring drive = WindowDriver::TextOf(w.drvCopy);
    EXPECT_EQ(Utf8(drive.substr(0, 2)), Utf8(c.offered.substr(0, 1) == L"E" ? L"e:" : L"c:"));
    const auto entries = w.FolderEntries();
    const int selected = w.SelectedFolderEntry();
    ASSERT_TRUE(selected >= 0 && static_cast<size_t>(selected) < entries.size());
    EXPECT_EQ(Utf8(entries[static_cast<size_t>(selected)]),
              Utf8(c.offered.substr(c.offered.find_last_of(L'\\') + 1)));
    // The default folder is made when it is offered.
    if (c.offered == kDefaultFolder) {
      EXPECT_TRUE(FolderExists(kDefaultFolder));
    }
    WindowDriver::Click(w.btnExit);
    ExpectEndWithoutBox(session.process(), kExitDone);
  }
}

// Enter clicks the focused push button, so the focused button alone shows the default
// button's border, also after the logic moved the focus in code. Here: in the unpack-target
// window a keyboard user presses Enter on Start, the folder cannot be made, and the focus goes
// to the folder field.
TEST_F(Window, OnlyTheFocusedButtonLooksLikeTheDefaultOne) {
  LayOutArchive("{T}");
  WriteBytes(L"C:\\VELK_CD\\FILE.TXT", "a file where a folder should go");
  WindowSession session(kolvar_, L"D:\\DEMO\\GAME.ZIP");
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();
  ASSERT_EQ(w.Focus(), w.btnStart) << "the focus starts on Start in this window";
  EXPECT_EQ(w.ButtonsLookingDefault(), std::vector<std::string>{"btnStart"});
  // What Windows' dialog manager does when the user tabs to a push button (Wine's does not).
  SendMessageW(w.btnStart, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);

  const std::wstring impossible = L"C:\\VELK_CD\\FILE.TXT\\SUB";
  ASSERT_EQ(Utf8(WindowDriver::TypeOver(w.txtCopy, impossible)), Utf8(impossible));
  w.PressEnterKey();
  auto box = session.process().WaitForMessageBox();
  ASSERT_TRUE(box) << "no report of the folder that cannot be made";
  session.process().Answer(*box, IDOK);
  for (DWORD waited = 0; w.Focus() != w.txtCopy && waited < kPatienceMs; waited += 50) Sleep(50);
  ASSERT_EQ(w.Focus(), w.txtCopy) << "the focus is not in the folder field";
  // The focus may pass a button on its way back from the report; what stays is what counts.
  for (DWORD waited = 0; !w.ButtonsLookingDefault().empty() && waited < kPatienceMs; waited += 50) {
    Sleep(50);
  }
  EXPECT_EQ(w.ButtonsLookingDefault(), std::vector<std::string>{});
  if (const std::wstring shots = ScreenshotFolder(); !shots.empty()) {
    Sleep(200);  // the buttons' repaint
    EXPECT_TRUE(w.SaveScreenshot(shots + L"\\window-focus-back-in-folder.bmp"));
  }
  EXPECT_TRUE(ProbeRuns().empty()) << "a program was started";
  WindowDriver::Click(w.btnExit);
  ExpectEndWithoutBox(session.process(), kExitDone);
}

// Moved to a screen of twice the DPI, the window is laid out again: the sizes in twips give
// twice the pixels, the window takes the place the system suggests, and the lists' items grow
// with their icons and the font.
TEST_F(Window, ADpiChangeLaysTheWindowOutAgain) {
  LayOutArchive("{C}");
  WindowSession session(kolvar_, L"D:\\DEMO\\GAME.ZIP");
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();
  auto sizeOf = [](HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  };
  auto clientOf = [](HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return SIZE{r.right, r.bottom};
  };
  const int dpi = 96;  // Wine's DPI in this prefix; the sizes below are of it
  ASSERT_EQ(clientOf(w.window()).cx, MulDiv(6450, dpi, 1440));
  const LRESULT folderItem = SendMessageW(w.dirCopy, LB_GETITEMHEIGHT, 0, 0);
  const LRESULT driveItem = SendMessageW(w.drvCopy, CB_GETITEMHEIGHT, 0, 0);

  const RECT suggested{40, 30, 40 + 900, 30 + 600};
  ASSERT_TRUE(w.SendDpiChanged(2 * dpi, suggested));
  RECT outer{};
  GetWindowRect(w.window(), &outer);
  EXPECT_EQ(outer.left, suggested.left);
  EXPECT_EQ(outer.top, suggested.top);
  const SIZE client = clientOf(w.window());
  EXPECT_EQ(client.cx, MulDiv(6450, 2 * dpi, 1440));
  EXPECT_EQ(client.cy, MulDiv(4020, 2 * dpi, 1440));
  struct Case {
    const char* name;
    HWND hwnd;
    int widthTwips;
    int heightTwips;
  };
  const Case cases[] = {
      {"btnExit", w.btnExit, 1095, 300},  {"txtCopy", w.txtCopy, 5055, 300},
      {"dirCopy", w.dirCopy, 5055, 1830}, {"fraCopy", w.fraCopy, 6390, 2925},
      {"picBar", w.picBar, 5190, 300},
  };
  for (const Case& c : cases) {
    const SIZE seen = sizeOf(c.hwnd);
    EXPECT_EQ(seen.cx, MulDiv(c.widthTwips, 2 * dpi, 1440)) << c.name;
    EXPECT_EQ(seen.cy, MulDiv(c.heightTwips, 2 * dpi, 1440)) << c.name;
  }
  // The closed drive list keeps its designed height; the items hold icons of twice the size.
  EXPECT_EQ(sizeOf(w.drvCopy).cy, MulDiv(315, 2 * dpi, 1440));
  EXPECT_GE(SendMessageW(w.dirCopy, LB_GETITEMHEIGHT, 0, 0), 2 * 16 + 2);
  EXPECT_GT(SendMessageW(w.dirCopy, LB_GETITEMHEIGHT, 0, 0), folderItem);
  EXPECT_GT(SendMessageW(w.drvCopy, CB_GETITEMHEIGHT, 0, 0), driveItem);
  if (const std::wstring shots = ScreenshotFolder(); !shots.empty()) {
    Sleep(300);  // the icons of the new size come from another thread
    EXPECT_TRUE(w.SaveScreenshot(shots + L"\\window-dpi-192.bmp"));
  }
  WindowDriver::Click(w.btnExit);
  ExpectEndWithoutBox(session.process(), kExitDone);
}

// Starts a program of the host system (Wine starts Unix programs by their Z: path). Its
// handle tells neither its end nor its exit code, so the caller looks for its effect.
bool StartHost(std::wstring commandLine) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi)) {
    return false;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

// Waits until the folder can be reached (or no longer can); true when it got there.
bool WaitForFolder(const std::wstring& folder, bool reachable) {
  for (int i = 0; i < 100; ++i) {
    if ((GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) == reachable) return true;
    Sleep(50);
  }
  return false;
}

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[1024];
  const DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
  return length > 0 && length < 1024 ? std::wstring(buffer, length) : std::wstring();
}

// Drive L:, mapped while the system runs: Windows' list of drives (GetLogicalDrives) and its
// volume information lack it, as for some network drives on Windows, yet its folders can be
// reached by their paths.
class LateDrive {
 public:
  LateDrive() {
    const std::wstring prefix = Environment(L"WINEPREFIX");  // a Unix path
    if (prefix.empty()) {
      failure_ = "no WINEPREFIX";
      return;
    }
    unixFolder_ = prefix + L"/../drives/late";
    link_ = prefix + L"/dosdevices/l:";
    std::wstring windowsFolder = L"Z:" + unixFolder_;
    for (wchar_t& c : windowsFolder) c = c == L'/' ? L'\\' : c;
    CreateDirectoryW(windowsFolder.c_str(), nullptr);
    if (!StartHost(L"Z:\\bin\\ln -sfn \"" + unixFolder_ + L"\" \"" + link_ + L"\"") ||
        !WaitForFolder(L"L:\\", true)) {
      failure_ = "Z:\\bin\\ln did not map L:";
    }
  }
  ~LateDrive() {
    if (!link_.empty() && StartHost(L"Z:\\bin\\rm -f \"" + link_ + L"\"")) {
      WaitForFolder(L"L:\\", false);
    }
  }
  LateDrive(const LateDrive&) = delete;
  LateDrive& operator=(const LateDrive&) = delete;
  // Empty when L: is mapped, else why not.
  const std::string& failure() const { return failure_; }

 private:
  std::wstring unixFolder_;
  std::wstring link_;
  std::string failure_;
};

TEST_F(Window, RememberedFolderOnADriveMissingFromTheSystemsListComesBack) {
  LateDrive drive;
  if (!drive.failure().empty()) GTEST_SKIP() << "cannot map a drive: " << drive.failure();
  ASSERT_EQ(GetLogicalDrives() & (1u << (L'L' - L'A')), 0u)
      << "L: is in the system's list; the case needs a drive that is not";
  const std::wstring folder = L"L:\\KEPT";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  WriteBytes(WindowsDir() + L"\\Kolvar.log", "L:\\KEPT\r\n");
  LayOutArchive("{C}");
  WindowSession session(kolvar_, L"D:\\DEMO\\GAME.ZIP");
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();
  EXPECT_EQ(Utf8(WindowDriver::TextOf(w.txtCopy)), Utf8(folder));
  EXPECT_EQ(Utf8(WindowDriver::TextOf(w.drvCopy).substr(0, 2)), "l:");
  WindowDriver::Click(w.btnExit);
  ExpectEndWithoutBox(session.process(), kExitDone);
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace e2e
