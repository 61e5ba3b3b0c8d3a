// The disc as the checker sees it: its files, its table and the reader's table, read without
// changing anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kolvar::check {

// One Kolvar.ext. Both forms are kept: the bytes for what depends on the code page, the text
// as Kolvar reads it (the same platform call) for every lookup.
struct TableFile {
  std::string path;  // where it was read, for the messages
  bool present = false;
  std::int64_t length = 0;
  bool tooLong = false;  // over the limit: Kolvar reads nothing from it
  std::string bytes;
  std::string text;
};

struct Disc {
  std::string drive;   // the drive the disc will have on the reader's machine, "D:"
  std::string winDir;  // the reader's Windows directory, ending with a backslash
  // The disc's files below its root, backslashes, in a fixed order (see SortFiles).
  std::vector<std::string> files;
  // Those of files that are hidden or system: Kolvar does not find them ("Nem találom a
  // file-t a CD-n!").
  std::vector<std::string> hidden;
  // Up to count bytes from the start of a file of the disc (a relative path as in files), to
  // tell a program the system can run from any other file; unset, a file's name decides.
  std::function<std::string(const std::string& relative, std::size_t count)> readHead;
  // A command line as a program that reads it in the system code page sees it (Windows'
  // best-fit conversion); unset, unchanged. The editor's system stands in for the reader's.
  std::function<std::string(const std::string& text)> ansiReading;
  TableFile discTable;  // Kolvar.ext in the disc's root, beside Kolvar.exe
  TableFile winTable;   // a Windows directory's Kolvar.ext, read first; absent unless named
};

// Reads a table the way Kolvar does (a hidden or missing file is no table, one over the
// limit is not read) through the installed platform; never writes.
TableFile LoadTable(const std::string& path);

// Reads the first bytes of the disc's files below root through the installed platform, for
// Disc::readHead; a file that cannot be read gives nothing.
std::function<std::string(const std::string&, std::size_t)> HeadReader(const std::string& root);

// Sorts relative paths without regard to ASCII case, so the output never depends on the order
// in which the file system lists them.
void SortFiles(std::vector<std::string>& files);

}  // namespace kolvar::check
