// The reader's machine as the checker sees it: the disc (read through the checker's Disc,
// never written), drive C: with the Windows directory and its table, and nothing else. It
// implements the launcher's platform, so Kolvar's own code runs on it unchanged; what that code
// would start, make, copy or show is recorded instead of done. A file of the disc reads as
// empty (its tables excepted): where a copy goes is the prediction, not its bytes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "checker/disc.h"
#include "checker/prediction.h"
#include "platform/os.h"
#include "platform/toolkit.h"

namespace kolvar::check {

// Thrown by endProgram: the run of the launcher ends there.
struct LauncherEnded {
  int exitCode;
};

// The program the system would start for a command line, as CreateProcess finds it.
struct ProgramLookup {
  int error = 0;        // 0, or the launcher's error number for the refusal (52, 53)
  std::string program;  // the file run, or the file looked for when none was found
  std::string arguments;
  ProgramPlace place = ProgramPlace::None;
};

class ReaderControls;

class ReaderMachine : public Os, public Toolkit {
 public:
  explicit ReaderMachine(const Disc& disc);
  ~ReaderMachine() override;

  // Back to the machine before any run: nothing made, copied, started or shown; the current
  // drive the disc's, its current directory the disc's root.
  void reset(const std::string& commandLine);

  // What the runs did since reset.
  struct Started {
    std::string commandLine, currentDirectory;
    ProgramLookup found;
  };
  std::vector<Started> started;
  std::vector<ProgramLookup> refused;  // starts the system would refuse
  std::vector<Message> messages;
  std::vector<std::string> foldersMade;
  std::string copiedTo;
  // The text of a file made on the reader's machine since reset ("" when none).
  std::string written(const std::string& path) const;
  ReaderControls& readerControls() { return *controls_; }

  // The program CreateProcess starts for line, with the current directory as it is now.
  ProgramLookup findProgram(const std::string& line);
  // A path as Windows completes it: drive letter in upper case, "." and ".." resolved, "/"
  // read as "\".
  std::string full(const std::string& path) const;
  // Whether a folder is there (on the disc, or made or present on the reader's machine).
  bool isFolder(const std::string& fullPath) const;
  const Disc& disc() const { return disc_; }

  // --- Os ----------------------------------------------------------------------------------
  std::string windowsDirectory() override;
  std::string localAppDataFolder() override { return ""; }
  std::string ownFolder() override { return disc_.drive + "\\"; }
  std::string appTitle() override { return "Kolvar"; }
  std::string fileDescription() override { return "Doranel for VELK Magazin"; }
  std::string commandLine() override { return commandLine_; }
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
  std::uint64_t tickCount() override { return ticks_ += 16; }
  std::string inAnsiCodePage(const std::string& text) override {
    return disc_.ansiReading ? disc_.ansiReading(text) : text;
  }
  void startProgram(const std::string& commandLine) override;
  [[noreturn]] void endProgram(int exitCode) override;

  // --- Toolkit -----------------------------------------------------------------------------
  // Every box is recorded; a question is answered with its default, No.
  int messageBox(const std::string& text, int style, const std::string& title) override;
  void beep() override {}
  void pumpEvents() override {}
  void sendEndKey() override {}
  int screenWidthTwips() override { return 1024 * 15; }
  int screenHeightTwips() override { return 768 * 15; }
  ControlFactory& controls() override;

  // --- used by the files and controls ------------------------------------------------------
  struct Node {
    std::string path;  // full path as made
    bool folder = false;
    std::string data;
  };
  // A file or folder of the reader's machine (not the disc); null when there is none.
  Node* node(const std::string& fullPath);
  void put(const std::string& fullPath, bool folder, const std::string& data);
  void remove(const std::string& fullPath);
  // The path as stored (the disc's or the machine's own case); empty when nothing is there.
  std::string stored(const std::string& fullPath) const;
  // The current directory of a drive that is there; empty for one that is not.
  std::string driveDirectory(char letter) const;

 private:
  struct DiscEntry {
    std::string path;  // full path, as the disc has it
    bool folder = false;
    bool hidden = false;
  };
  bool onDisc(const std::string& fullPath) const;
  const DiscEntry* discEntry(const std::string& fullPath) const;
  bool driveThere(char letter) const;
  // Whether the system can run this file of the disc as a program.
  bool runnable(const DiscEntry& entry) const;
  // CreateProcess's answer for one program file: where it is, or nothing (place None).
  ProgramPlace locate(const std::string& file, std::string& fullFile);
  const TableFile* tableAt(const std::string& fullPath) const;
  void requireWritable(const std::string& fullPath) const;

  const Disc& disc_;
  const char discLetter_;
  std::map<std::string, DiscEntry> discEntries_;  // by UpperName of the full path
  std::map<std::string, Node> nodes_;             // the reader's machine, by UpperName
  std::map<char, std::string> directories_;       // each drive's current directory
  char current_;
  std::string commandLine_;
  std::uint64_t ticks_ = 0;
  std::unique_ptr<ReaderControls> controls_;
};

}  // namespace kolvar::check
