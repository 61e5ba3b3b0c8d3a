// The disc as the checker sees it: its files, its table and the reader's table, read without
// changing anything.
#pragma once

#include <cstdint>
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
  TableFile discTable;  // Kolvar.ext in the disc's root, beside Kolvar.exe
  TableFile winTable;   // a Windows directory's Kolvar.ext, read first; absent unless named
};

// Reads a table the way Kolvar does (a hidden or missing file is no table, one over the
// limit is not read) through the installed platform; never writes.
TableFile LoadTable(const std::string& path);

// Sorts relative paths without regard to ASCII case, so the output never depends on the order
// in which the file system lists them.
void SortFiles(std::vector<std::string>& files);

}  // namespace kolvar::check
