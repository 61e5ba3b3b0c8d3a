// A simulated Windows machine: drives with per-drive current directories, files and folders
// in memory, fault injection, a log of started programs and message boxes. It implements the
// platform interfaces so the launcher's logic runs on it unchanged.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/os.h"
#include "platform/toolkit.h"

namespace kolvar::sim {

// Thrown by endProgram: tests catch it to see where and how the run ended.
struct ProgramEnded {
  int exitCode;
};

struct StartedProgram {
  std::string commandLine;
  std::string currentDirectory;  // of the current drive when it was started
};

struct ShownMessage {
  std::string text;
  int style;
  std::string title;
};

enum class DriveState { Ready, NotReady };

class SimControlFactory;

class SimMachine : public Os, public Toolkit {
 public:
  SimMachine();
  ~SimMachine() override;

  // --- building the machine --------------------------------------------------------------
  // Adds a drive (letter only, "C"); its current directory is its root.
  SimMachine& addDrive(char letter, DriveState state = DriveState::Ready,
                       const std::string& label = "");
  SimMachine& setDriveState(char letter, DriveState state);
  // Creates a folder and its missing parents ("C:\A\B").
  SimMachine& folder(const std::string& path);
  // Creates or replaces a file (parents created); hidden/system set its attributes.
  SimMachine& file(const std::string& path, const std::string& content = "", bool hidden = false,
                   bool system = false);
  // Sets or clears the read-only attribute of a file or folder that is there.
  SimMachine& readOnly(const std::string& path, bool on = true);
  SimMachine& setWindowsDirectory(const std::string& path);
  SimMachine& setOwnFolder(const std::string& path);
  // The user's local application data folder; none ("") unless a test sets one.
  SimMachine& setLocalAppData(const std::string& path);
  // Sets when a file was last written; every write sets it to the next tick of a write clock.
  SimMachine& setWriteTime(const std::string& path, std::int64_t time);
  SimMachine& setCommandLine(const std::string& text);
  // Makes the drive current and sets its directory ("D:\DEMO").
  SimMachine& setCurrent(const std::string& path);

  // --- reading the machine ---------------------------------------------------------------
  bool exists(const std::string& path) const;
  bool isFolder(const std::string& path) const;
  std::string content(const std::string& path) const;  // "" when missing
  // Every folder and file, one per line, for failure messages.
  std::string dump() const;
  // The current directory of one drive ("D:\DEMO"), whichever drive is current.
  std::string driveDirectory(char letter) const;
  char currentDrive() const { return current_; }

  // --- fault injection ---------------------------------------------------------------------
  // The operation op (the Os/BinaryFile method name: "openRead", "write", "makeFolder", ...)
  // fails with number when its path contains pathPart (case-insensitive; "" matches any),
  // after skip matching calls have passed, for times calls (-1: for ever).
  void fail(const std::string& op, int number, const std::string& pathPart = "", int skip = 0,
            int times = 1);
  // The operation op waits on its device like fail() picks its calls: window events are
  // pumped `pumps` times before it goes on (a slow disc, a scratched spot being retried).
  void stall(const std::string& op, int pumps, const std::string& pathPart = "", int skip = 0,
             int times = 1);

  // --- logs and scripted answers -----------------------------------------------------------
  std::vector<StartedProgram> started;
  std::vector<ShownMessage> messages;
  int beeps = 0;
  int pumps = 0;
  int endKeys = 0;
  // Answers for message boxes in order; when empty: Ok for style 48, No for 292 (its default).
  std::deque<int> answers;
  // Runs inside each message box after it is logged (the user acting while it is open).
  std::function<void(const ShownMessage&)> onMessage;
  // Runs inside pumpEvents with the number of the pump (1 for the first).
  std::function<void(int pump)> onPump;
  // Whether another program holds the file at this full path open without sharing now, so
  // that replacing it is refused for the moment; none does when unset.
  std::function<bool(const std::string& fullPath)> holds;
  int screenWidthPx = 1024;
  int screenHeightPx = 768;

  // --- Os ------------------------------------------------------------------------------------
  std::string windowsDirectory() override;
  std::string localAppDataFolder() override { return localAppData_; }
  std::string ownFolder() override;
  std::string appTitle() override { return "Kolvar"; }
  std::string fileDescription() override { return "Doranel for VELK Magazin"; }
  std::string commandLine() override;
  std::string firstMatch(const std::string& path) override;
  std::int64_t fileLength(const std::string& path) override;
  std::int64_t lastWriteTime(const std::string& path) override;
  bool pathExists(const std::string& path) override;
  std::string readText(const std::string& path, std::size_t count) override;
  std::string readTextLine(const std::string& path) override;
  void writeNewTextLine(const std::string& path, const std::string& line) override;
  std::unique_ptr<BinaryFile> openRead(const std::string& path) override;
  std::unique_ptr<BinaryFile> openWrite(const std::string& path) override;
  void deleteFile(const std::string& path) override;
  void replaceFile(const std::string& from, const std::string& to) override;
  std::unique_ptr<NewFile> createNew(const std::string& path) override;
  void makeFolder(const std::string& path) override;
  bool folderExists(const std::string& path) override;
  void changeDirectory(const std::string& path) override;
  void changeDrive(const std::string& text) override;
  std::string currentDirectory() override;
  // The clock moves on by tickStep at every reading.
  std::uint64_t tickCount() override { return ticks += tickStep; }
  std::uint64_t ticks = 0;
  std::uint64_t tickStep = 1000;
  // A small model of the best fit of the machine's code page (Windows-1250): the full-width
  // forms U+FF01 to U+FF5E become their ASCII letters and signs, the ideographic space U+3000
  // and the spaces U+2000 to U+200A a space; every other character is kept, as if the code
  // page held it.
  std::string inAnsiCodePage(const std::string& text) override;
  void startProgram(const std::string& commandLine) override;
  [[noreturn]] void endProgram(int exitCode) override;

  // --- Toolkit -------------------------------------------------------------------------------
  int messageBox(const std::string& text, int style, const std::string& title) override;
  void beep() override { ++beeps; }
  void pumpEvents() override;
  void sendEndKey() override;
  int screenWidthTwips() override { return screenWidthPx * 15; }
  int screenHeightTwips() override { return screenHeightPx * 15; }
  ControlFactory& controls() override;
  SimControlFactory& simControls();

  // --- used by the simulated files and controls ----------------------------------------------
  struct Node {
    std::string path;  // full path as created ("C:\Velk_CD\A.TXT")
    bool folder = false;
    bool hidden = false;
    bool system = false;
    std::string data;
    std::int64_t written = 0;  // last write, on the machine's write clock
    bool readOnly = false;
  };
  struct Drive {
    DriveState state = DriveState::Ready;
    std::string label;
    std::string directory;  // current directory of the drive, "C:\" or "C:\A"
  };
  // Full path of path: drive letter upper case, as stored case where it exists.
  // Throws 76 (drive missing) or 71 (drive not ready) when resolve needs the drive.
  std::string full(const std::string& given) const;
  Node* node(const std::string& fullPath);
  const Node* node(const std::string& fullPath) const;
  // What a look at path finds: nothing for a name or drive that is not there; a drive that is
  // not ready answers 71.
  const Node* look(const std::string& path);
  const Drive* drive(char letter) const;
  void check(const std::string& op, const std::string& path);
  std::int64_t nextWriteTime() { return ++writeClock_; }
  void removeNode(const std::string& fullPath);
  // Moves a file to the name to (replacing what has it); 76 when its folder is not there.
  void moveNode(const std::string& fromFull, const std::string& to);

 private:
  static std::string key(const std::string& fullPath);
  static std::string parentOf(const std::string& fullPath);
  void requireReadyDrive(const std::string& fullPath) const;
  // 52 for a path Windows cannot name: over 32,767 characters, or a name over 255.
  static void requireNameableLength(const std::string& fullPath);
  Node& writableFile(const std::string& path);

  struct Fault {
    std::string op;
    int number;
    std::string pathPart;
    int skip;
    int times;
  };
  static bool strikes(Fault& f, const std::string& op, const std::string& path);
  std::map<char, Drive> drives_;
  std::map<std::string, Node> nodes_;  // by UpperName of the full path
  std::vector<Fault> faults_;
  std::vector<Fault> stalls_;  // number: the pumps of the wait
  char current_ = 'C';
  std::string windowsDirectory_ = "C:\\WINDOWS";
  std::string ownFolder_ = "D:\\";
  std::string commandLine_;
  std::string localAppData_;
  std::int64_t writeClock_ = 0;
  std::unique_ptr<SimControlFactory> controls_;
};

}  // namespace kolvar::sim
