#include "checker/report.h"

namespace kolvar::check {

namespace {

std::string TableLine(const TableFile& table) {
  if (!table.present) return table.path + " (none)";
  return table.path + " (" + std::to_string(table.length) + " bytes)";
}

std::string Count(std::size_t n, const char* what) {
  return std::to_string(n) + " " + what + "(s)";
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

std::string Buttons(int style) {
  switch (style & 0xF) {
    case 1:
      return "OK/Cancel";
    case 3:
      return "Yes/No/Cancel";
    case 4:
      return "Yes/No";
    default:
      return "OK";
  }
}

void Field(std::string& line, const char* key, const std::string& value) {
  line += '\t';
  line += key;
  line += ' ';
  line += Visible(value);
}

std::string ActionLine(const std::string& file, const ActionPrediction& a) {
  std::string line = Visible(file) + '\t' + NameOf(a.action) + '\t' + NameOf(a.outcome);
  if (a.exitCode >= 0) Field(line, "exit", std::to_string(a.exitCode));
  for (const auto& m : a.messages)
    Field(line, "box", m.title + ": " + m.text + " (" + Buttons(m.style) + ")");
  if (a.outcome == Outcome::Started) {
    Field(line, "start", a.commandLine);
    Field(line, "program", a.program);
    Field(line, "in", a.currentDirectory);
  }
  for (const auto& folder : a.foldersMade) Field(line, "made", folder);
  if (a.outcome == Outcome::Copied) {
    Field(line, "copied", a.copiedTo);
    Field(line, "recorded", a.recorded);
  }
  return line + '\n';
}

std::string GroupTitle(const Group& g) {
  return (g.ext.empty() ? std::string("(no extension)") : g.ext) + ": " + g.result;
}

void FullGroup(std::string& out, const Group& g) {
  out += '\n';
  out += GroupTitle(g) + "  [" + g.origin + "]\n";
  for (const auto& d : g.detail) out += "    " + d + "\n";
  if (!g.command.empty()) out += "    command: " + ShowCommand(g.command) + "\n";
  out += "    " + Count(g.files.size(), "file") + ":\n";
  for (const auto& f : g.files) out += "  " + f + "\n";
}

}  // namespace

std::string FormatReport(const Disc& disc, const std::string& root, const Result& result,
                         bool faultsOnly) {
  std::string out =
      "Disc " + root + " as drive " + disc.drive + ", Windows directory " + disc.winDir + "\n";
  out += "Disc table: " + TableLine(disc.discTable) + "\n";
  if (!disc.winTable.path.empty())
    out += "Windows directory's table: " + TableLine(disc.winTable) + "\n";
  out += std::string("Taken for the reader's machine: ") + kReaderAssumptions + "\n";
  std::size_t files = 0;
  for (const auto& g : result.groups) files += g.files.size();
  if (faultsOnly) {
    if (!result.groups.empty()) out += "\nGroups (" + std::to_string(result.groups.size()) + "):\n";
    for (const auto& g : result.groups)
      out += "  " + GroupTitle(g) + "  " + Count(g.files.size(), "file") + "\n";
  } else {
    for (const auto& g : result.groups) FullGroup(out, g);
  }
  Findings(out, "Faults", result.faults);
  if (!faultsOnly) Findings(out, "Notes", result.notes);
  out += "\nSummary: " + Count(result.faults.size(), "fault") + ", " +
         Count(result.notes.size(), "note") + "; " + Count(files, "file") + " in " +
         Count(result.groups.size(), "group") + "\n";
  return out;
}

std::string FormatPredictions(const std::vector<FilePrediction>& predictions) {
  std::string out;
  for (const auto& p : predictions) {
    for (const auto& a : p.actions) {
      out += ActionLine(p.file, a);
      if (a.action != Action::Open || !p.window) continue;
      std::string line = Visible(p.file) + "\tshown";
      Field(line, "caption", p.shown.caption);
      Field(line, "command", p.shown.command);
      Field(line, "folder", p.shown.copyFolder);
      Field(line, "frame", p.shown.copyCaption);
      Field(line, "enabled", p.shown.enabled);
      out += line + '\n';
    }
  }
  return out;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace kolvar::check
