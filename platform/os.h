// What the launcher's logic needs of the operating system. Every operation that fails
// throws PlatformError with one of the numbers in errors.h. Texts are UTF-8; paths are
// Windows paths (drive letter, colon, backslashes), compared without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kolvar {

// An open binary file. The destructor closes it and ignores failures; close() reports them.
// A read, write or close that has to wait for a slow device keeps the window live: window
// events are handled meanwhile, as Toolkit::pumpEvents handles them.
class BinaryFile {
 public:
  virtual ~BinaryFile() = default;
  virtual std::int64_t length() = 0;
  // Reads up to count bytes at the current position; returns how many were read.
  virtual std::size_t read(char* buffer, std::size_t count) = 0;
  // Writes all count bytes at the current position.
  virtual void write(const char* data, std::size_t count) = 0;
  virtual void close() = 0;
  // Reads up to count bytes at the current position (fewer only at the end of the file) and
  // lends them: they stay valid until the next call on this file. No copy is made where the
  // file's own buffer holds them.
  virtual std::span<const char> lend(std::size_t count) = 0;
};

// Bytes of one file moved into another by a worker of the system's own, a piece at a time
// (reading a piece, then writing it), while the caller's thread sleeps and handles window
// events. Destroying it stops the worker; the files are the caller's again then, except that a
// worker still held by its device is let go and touches neither file after that call returns.
class Transfer {
 public:
  virtual ~Transfer() = default;
  struct Progress {
    std::int64_t bytes = 0;      // moved so far
    bool done = false;           // every byte is moved
    bool eventsWaiting = false;  // window events came in while it waited: handle them now
  };
  // Sleeps until at least `bytes` bytes in all are moved (asked for every byte: until the
  // transfer has ended, done or failed), window events come in or ms milliseconds pass,
  // whichever is first. The first failed read or write is raised here, and the transfer ends
  // with it.
  virtual Progress wait(std::int64_t bytes, unsigned ms) = 0;
};

// A file that is not the user's yet: until keep() it goes when it is closed or discarded, and
// when the program dies while it is open, so a copy that never finished leaves nothing behind.
class NewFile : public BinaryFile {
 public:
  // Writes out whatever is pending and lifts the mark: once closed, the file stays.
  virtual void keep() = 0;
  // Writes out whatever is pending (window events are handled while it waits); the file takes
  // no more writes. Nothing waits after it: place() and close() handle no window events.
  virtual void finish() = 0;
  // Gives the finished file the name path through its own handle (wherever its folder has
  // gone meanwhile) and makes it the user's: once closed, it stays. A file that has the name
  // is replaced only when replace is set, a read-only one never (70), a folder never (75).
  // Any answer but Placed, or a failure, leaves the file marked and the name as they were.
  enum class Placing { Placed, NameTaken, Held };
  // NameTaken: a file has the name and replace was not set. Held: the file there is open
  // elsewhere and refused the replacement this time; after a short wait.
  virtual Placing place(const std::string& path, bool replace) = 0;
  // Closes and removes the file; it is emptied first, so a large file goes at once.
  virtual void discard() = 0;
  // For a program that ends next: leaves the file to the system, which removes it with the
  // program's end and frees it then without the program waiting, however large it is. A file
  // the system would not mark is removed now, as discard() removes it. No other call follows.
  virtual void abandon() = 0;
  // Starts moving the first count bytes of source, a file of openRead not read from yet, into
  // this file after what it holds. Until the transfer is destroyed, neither file takes another
  // call. Fewer bytes in source are a failure (62).
  virtual std::unique_ptr<Transfer> copyFrom(BinaryFile& source, std::int64_t count) = 0;
};

// The longest current directory Windows takes, in characters without a trailing backslash:
// MAX_PATH (260) holds it, the backslash Windows adds and the terminating zero. It holds
// whatever the long-path setting: CreateProcess fails under a longer one.
inline constexpr std::size_t kMaxCurrentDirectory = 260 - 2;
// The longest path Windows allows, in characters (UTF-16 units).
inline constexpr std::size_t kMaxPathCharacters = 32767;
// Enough bytes for a line of kMaxPathCharacters characters in a text file, whatever its
// encoding (at most 3 bytes a UTF-16 unit in UTF-8 or any code page), behind a UTF-8
// byte-order mark, with its CR LF.
inline constexpr std::size_t kMaxLineBytes = 3 + 3 * kMaxPathCharacters + 2;

class Os {
 public:
  virtual ~Os() = default;

  // The Windows directory, whole, as the system gives it (no trailing backslash added).
  virtual std::string windowsDirectory() = 0;
  // The user's folder for application data kept on this machine (local application data),
  // without a trailing backslash; empty when the system has none.
  virtual std::string localAppDataFolder() = 0;
  // Folder of the launcher's executable; a trailing backslash only at a drive root (D:\).
  virtual std::string ownFolder() = 0;
  // The title built into the program ("Kolvar").
  virtual std::string appTitle() = 0;
  // FileDescription of the program's own version record.
  virtual std::string fileDescription() = 0;
  // The text after the program's name on its command line.
  virtual std::string commandLine() = 0;

  // Name (no folder) of the first normal file that matches path, wildcards allowed;
  // empty when none matches. Hidden, system files and folders never match.
  virtual std::string firstMatch(const std::string& path) = 0;
  virtual std::int64_t fileLength(const std::string& path) = 0;
  // When the file was last written, as a count that grows with time: only comparisons mean
  // anything. 53 when there is no such file.
  virtual std::int64_t lastWriteTime(const std::string& path) = 0;
  // True when a file or folder of exactly this name is there, whatever its attributes
  // (hidden, system, read-only); wildcards match nothing. Fails when the system cannot tell.
  virtual bool pathExists(const std::string& path) = 0;

  // Text files: 8-bit text in the system code page on disk, UTF-8 here.
  // Opens the file, reads count characters (fewer at the end of the file), closes it.
  virtual std::string readText(const std::string& path, std::size_t count) = 0;
  // Opens the file, reads its first line without CR LF, closes it; 62 when it has none. At
  // most kMaxLineBytes bytes are read: a line that has not ended within them counts as no line
  // (62), so a file of any size is read in a bounded time.
  virtual std::string readTextLine(const std::string& path) = 0;
  // Creates path as a new file, as createNew does (75 when a file, folder or link of that name
  // is there; it is neither opened nor followed), writes line + CR LF and closes it. A file
  // that could not be written whole is removed.
  virtual void writeNewTextLine(const std::string& path, const std::string& line) = 0;

  virtual std::unique_ptr<BinaryFile> openRead(const std::string& path) = 0;
  // Creates the file or empties an existing one.
  virtual std::unique_ptr<BinaryFile> openWrite(const std::string& path) = 0;
  virtual void deleteFile(const std::string& path) = 0;
  // Moves from onto to, replacing to when it exists, written through to the disk. A read-only
  // to is never replaced (70), whatever the file system would allow.
  virtual void replaceFile(const std::string& from, const std::string& to) = 0;
  // Creates path as a new, empty file for writing, marked as NewFile says; 75 when a file,
  // folder or link of that name is there already (it is neither opened nor followed).
  virtual std::unique_ptr<NewFile> createNew(const std::string& path) = 0;

  // Creates one folder (relative to the current directory unless absolute); 75 when it exists.
  // An absolute path may be as long as Windows allows any path (32,767 characters).
  virtual void makeFolder(const std::string& path) = 0;
  // True when a folder of exactly this name is there; false when nothing or a file is. Fails
  // when the system cannot tell (71 for a drive that is not ready).
  virtual bool folderExists(const std::string& path) = 0;
  // Sets the current directory of the drive the path names (or of the current drive)
  // without switching drives; "\" is the root of the current drive. A folder whose full path
  // is longer than kMaxCurrentDirectory characters is refused with 52, as Windows refuses it.
  virtual void changeDirectory(const std::string& path) = 0;
  // Makes the drive named by the first letter of text current; 68 when it is unavailable,
  // 71 when it is not ready.
  virtual void changeDrive(const std::string& text) = 0;
  // Full path of the current directory of the current drive.
  virtual std::string currentDirectory() = 0;

  // Milliseconds since some fixed moment; cheap enough to read after every block of a copy.
  virtual std::uint64_t tickCount() = 0;

  // text as a program that reads its command line in the system code page (the ANSI functions,
  // GetCommandLineA, an ANSI C runtime) reads it: Windows converts the line for such a program
  // by best fit, so a character the code page lacks may become a look-alike it has (a
  // full-width quote U+FF02 becomes a quote), or "?". UTF-8 in and out.
  virtual std::string inAnsiCodePage(const std::string& text) = 0;

  // Starts a command line as a new process, shown normally with the focus; does not wait.
  virtual void startProgram(const std::string& commandLine) = 0;
  // Ends the launcher at once with the given exit code.
  [[noreturn]] virtual void endProgram(int exitCode) = 0;
};

// Exit codes of the launcher.
namespace exitcode {
inline constexpr int Done = 0;        // did its job, or the user ended it
inline constexpr int AfterError = 1;  // ended after an error report
inline constexpr int Usage = 2;       // usage text or bad parameter
}  // namespace exitcode

}  // namespace kolvar
