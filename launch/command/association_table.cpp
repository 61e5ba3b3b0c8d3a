#include "launch/command/association_table.h"

#include "launch/context.h"
#include "launch/text.h"
#include "platform/services.h"

namespace kolvar {

std::size_t EntryPosition(const std::string& ext, const std::string& text) {
  // The leading LF lets the first line match; in the body, the key's LF stands one place
  // before the line it begins.
  return ("\n" + text).find("\n" + ext + " ");
}

std::string LookupExt(const std::string& ext, const std::string& text) {
  const auto line = EntryPosition(ext, text);
  if (line == std::string::npos) return "";
  // The trailing CR ends the last line even without a final line break.
  const std::string rest = text.substr(line + ext.size() + 1) + "\r";
  return Trim(rest.substr(0, rest.find('\r')));
}

bool IsProgramExt(const std::string& ext) {
  return LowerAscii(ext) == "exe";
}

std::string ChooseTemplate(const std::string& ext, const std::function<std::string()>& winEntry,
                           const std::function<std::string()>& discEntry) {
  if (IsProgramExt(ext)) return "{PC}";
  std::string found = winEntry();
  if (found.empty()) found = discEntry();
  if (found.empty()) found = "{C}";
  return found;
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
  const std::string name = Launch().AppTitle + ".ext";
  return ChooseTemplate(
      ext, [&] { return EntryOf(Launch().WinDir + name, ext); },
      [&] { return EntryOf(Launch().AppDir + name, ext); });
}

}  // namespace kolvar
