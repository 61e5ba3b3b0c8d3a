// Where a copy goes: the chosen folder and the file's own name, checked so that the copy lands
// in that folder as Windows reads the path, under that name, and nowhere else.
#pragma once

#include <string>

namespace kolvar {

enum class DestinationCheck {
  Ok,
  BadFolder,  // the folder text holds a character Windows refuses in a path
  BadName,    // the name would leave the folder, name another file, or is a device
};

struct Destination {
  DestinationCheck check = DestinationCheck::Ok;
  std::string path;  // folder + "\" + name, one separator between them; empty when refused
};

// The destination of the file named name in folder (the trimmed folder text).
Destination BuildDestination(const std::string& folder, const std::string& name);

// False when the folder text holds a character Windows refuses in a path (? " < > | * or a
// control character, or a colon after the drive's).
bool IsUsableFolderText(const std::string& folder);

// True when Windows takes name as a device (NUL, CON, COM1, LPT1, ...) in any folder: any
// case, with or without an extension, with trailing spaces or dots.
bool IsDeviceName(const std::string& name);

}  // namespace kolvar
