// The operating-system services of the launcher on real Windows (W functions throughout).
#pragma once

#include <string>

#include "platform/os.h"

namespace kolvar::win32 {

// The process's current directory, however long it is (UTF-16, as the system gives it).
std::wstring CurrentDirectoryW();
// An environment variable's value; empty when it is not set.
std::wstring EnvironmentVariable(const std::wstring& name);

class Win32Os : public Os {
 public:
  // Turns off the system's "insert a disk" boxes for this process: a drive that is not
  // ready must come back to the launcher as error 71, not as a dialog of its own.
  Win32Os();

  std::string windowsDirectory() override;
  std::string localAppDataFolder() override;
  std::string ownFolder() override;
  std::string appTitle() override { return "Kolvar"; }
  std::string fileDescription() override;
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
  std::uint64_t tickCount() override;

  std::string inAnsiCodePage(const std::string& text) override;
  void startProgram(const std::string& commandLine) override;
  [[noreturn]] void endProgram(int exitCode) override;
};

}  // namespace kolvar::win32
