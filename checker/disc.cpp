#include "checker/disc.h"

#include <algorithm>

#include "launch/command/association_table.h"
#include "launch/context.h"
#include "launch/text.h"
#include "platform/errors.h"
#include "platform/services.h"

namespace kolvar::check {

TableFile LoadTable(const std::string& path) {
  TableFile table;
  table.path = path;
  if (!FileExists(path)) return table;
  table.present = true;
  table.length = Sys().fileLength(path);
  if (table.length > kMaxTableBytes) {
    table.tooLong = true;
    return table;
  }
  if (table.length == 0) return table;
  const auto count = static_cast<std::size_t>(table.length);
  table.text = Sys().readText(path, count);
  auto file = Sys().openRead(path);
  table.bytes.resize(count);
  table.bytes.resize(file->read(table.bytes.data(), count));
  return table;
}

std::function<std::string(const std::string&, std::size_t)> HeadReader(const std::string& root) {
  Os& os = Sys();  // the real machine's, not the one the checker installs for its runs
  return [&os, folder = WithBackslash(root)](const std::string& relative, std::size_t count) {
    try {
      auto file = os.openRead(folder + relative);
      std::string bytes(count, '\0');
      bytes.resize(file->read(bytes.data(), count));
      return bytes;
    } catch (const PlatformError&) {
      return std::string();
    }
  };
}

void SortFiles(std::vector<std::string>& files) {
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    const std::string la = LowerAscii(a), lb = LowerAscii(b);
    return la != lb ? la < lb : a < b;
  });
}

}  // namespace kolvar::check
