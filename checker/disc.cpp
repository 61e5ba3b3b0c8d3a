#include "checker/disc.h"

#include <algorithm>

#include "launch/command/association_table.h"
#include "launch/context.h"
#include "launch/text.h"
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

void SortFiles(std::vector<std::string>& files) {
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    const std::string la = LowerAscii(a), lb = LowerAscii(b);
    return la != lb ? la < lb : a < b;
  });
}

}  // namespace kolvar::check
