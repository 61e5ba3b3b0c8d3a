#include "launch/association_table.h"

#include "launch/context.h"
#include "launch/text.h"
#include "platform/services.h"

namespace kolvar {

std::string LookupExt(const std::string& ext, const std::string& text) {
  // The leading LF lets the first line match; the trailing CR ends the last line.
  const std::string key = "\n" + ext + " ";
  const std::string body = "\n" + text + "\r";
  auto found = body.find(key);
  if (found == std::string::npos) return "";
  auto start = found + key.size();
  return Trim(body.substr(start, body.find('\r', start) - start));
}

namespace {

// The entry of ext in the table at path; empty when the table is missing, too long or lacks it.
std::string EntryOf(const std::string& path, const std::string& ext) {
  if (!FileExists(path)) return "";
  auto length = Sys().fileLength(path);
  if (length > kMaxTableBytes) {
    Ui().messageBox("Túl hosszú a " + Launch().AppTitle + ".ext (max. 32,000 byte)!",
                    mb::Exclamation, "Hiba");
    return "";
  }
  if (length == 0) return "";
  return LookupExt(ext, Sys().readText(path, static_cast<std::size_t>(length)));
}

}  // namespace

std::string TemplateForFile(const std::string& ext) {
  if (LowerAscii(ext) == "exe") return "{PC}";
  const std::string name = Launch().AppTitle + ".ext";
  std::string found = EntryOf(Launch().WinDir + name, ext);
  if (found.empty()) found = EntryOf(Launch().AppDir + name, ext);
  if (found.empty()) found = "{C}";
  return found;
}

}  // namespace kolvar
