#include "checker/report.h"

namespace kolvar::check {

namespace {

std::string TableLine(const TableFile& table) {
  if (!table.present) return table.path + " (none)";
  return table.path + " (" + std::to_string(table.length) + " bytes)";
}

void Findings(std::string& out, const char* title, const std::vector<Finding>& findings) {
  if (findings.empty()) return;
  out += '\n';
  out += title;
  out += " (" + std::to_string(findings.size()) + "):\n";
  for (const auto& f : findings) {
    out += "  " + f.kind + "  " + f.where + ": " + f.text + "\n";
    for (const auto& c : f.consequences) out += "      " + c + "\n";
  }
}

}  // namespace

std::string FormatReport(const Disc& disc, const std::string& root, const Result& result) {
  std::string out =
      "Disc " + root + " as drive " + disc.drive + ", Windows directory " + disc.winDir + "\n";
  out += "Disc table: " + TableLine(disc.discTable) + "\n";
  if (!disc.winTable.path.empty())
    out += "Windows directory's table: " + TableLine(disc.winTable) + "\n";
  out += std::string("Taken for the reader's machine: ") + kReaderAssumptions + "\n";
  for (const auto& g : result.groups) {
    out += '\n';
    out += g.ext.empty() ? std::string("(no extension)") : g.ext;
    out += ": " + g.result + "  [" + g.origin + "]\n";
    for (const auto& d : g.detail) out += "    " + d + "\n";
    if (!g.command.empty()) out += "    command: " + ShowCommand(g.command) + "\n";
    for (const auto& f : g.files) out += "  " + f + "\n";
  }
  Findings(out, "Faults", result.faults);
  Findings(out, "Notes", result.notes);
  std::size_t files = 0;
  for (const auto& g : result.groups) files += g.files.size();
  out += '\n';
  out +=
      std::to_string(result.faults.size()) + " fault(s) in " + std::to_string(files) + " file(s)\n";
  return out;
}

}  // namespace kolvar::check
