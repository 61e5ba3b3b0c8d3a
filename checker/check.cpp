#include "checker/check.h"

#include <algorithm>
#include <map>
#include <set>

#include "launch/command/association_table.h"
#include "launch/command/command_template.h"
#include "launch/command/decision.h"
#include "launch/main.h"
#include "launch/text.h"

namespace kolvar::check {

namespace {

constexpr char kFile[] = "<file>";
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// The 1-based line of position at, lines ending in LF as the lookup sees them.
std::size_t LineAt(const std::string& text, std::size_t at) {
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n'));
}

std::string Where(const TableFile& table, std::size_t line) {
  return table.path + " line " + std::to_string(line);
}

// The command with the file's path shown as "<file>", so that files alike share one line. The
// path goes in whole, at most in quotes (a disc path holds no quote to escape).
std::string Pattern(const std::string& command, const std::string& cmdLine) {
  std::string out = command;
  if (const auto at = out.rfind(cmdLine); at != std::string::npos)
    out.replace(at, cmdLine.size(), kFile);
  return out;
}

// One line of a table that the lookup can find: the extension before its first space.
struct Entry {
  std::string ext;
  std::size_t line;
};

std::vector<Entry> EntriesOf(const std::string& text) {
  std::vector<Entry> entries;
  std::size_t start = 0, line = 1;
  while (start <= text.size()) {
    const auto end = std::min(text.find('\n', start), text.size());
    const std::string segment = text.substr(start, end - start);
    const auto space = segment.find(' ');
    if (space != std::string::npos && segment.find('\r') > space)
      entries.push_back({segment.substr(0, space), line});
    start = end + 1;
    ++line;
  }
  return entries;
}

// The program a completed program part starts: the quoted first word, or up to a blank.
std::string ProgramOf(const std::string& prog) {
  if (!prog.empty() && prog[0] == '"') return prog.substr(1, prog.find('"', 1) - 1);
  return prog.substr(0, prog.find_first_of(" \t"));
}

class Checker {
 public:
  explicit Checker(const Disc& disc) : disc_(disc), appDir_(disc.drive + "\\") {
    for (const auto& file : disc.files) onDisc_.insert(LowerAscii(file));
  }

  Result run() {
    CheckTable(disc_.winTable);
    CheckTable(disc_.discTable);
    if (!disc_.discTable.present)
      result_.notes.push_back({"no-table", disc_.discTable.path,
                               "no table beside Kolvar.exe: every file but programs is copy only"});
    for (const auto& file : disc_.files) CheckFile(file);
    CheckEntries(disc_.winTable, false);
    CheckEntries(disc_.discTable, true);
    std::stable_sort(result_.groups.begin(), result_.groups.end(),
                     [](const Group& a, const Group& b) { return a.ext < b.ext; });
    return std::move(result_);
  }

 private:
  void Fault(const std::string& kind, const std::string& where, const std::string& text) {
    result_.faults.push_back({kind, where, text});
  }

  static bool Readable(const TableFile& table) { return table.present && !table.tooLong; }

  // What the table says of the whole file: its size, its line ends, its code page.
  void CheckTable(const TableFile& table) {
    if (table.tooLong) {
      Fault("table-too-long", table.path,
            std::to_string(table.length) + " bytes, over " + std::to_string(kMaxTableBytes) +
                ": every reader gets an error box and nothing is read from it");
      return;
    }
    if (!table.present) return;
    const std::string& text = table.text;
    std::size_t first = std::string::npos, count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool lfAlone = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
      const bool crAlone = text[i] == '\r' && i + 1 < text.size() && text[i + 1] != '\n';
      if (!lfAlone && !crAlone) continue;
      if (first == std::string::npos) first = i;
      ++count;
    }
    if (first != std::string::npos)
      Fault("lf-line-ends", Where(table, LineAt(text, first)),
            std::to_string(count) +
                " line end(s) without CR LF: a template runs on into the next line");
    if (table.bytes.compare(0, 3, kUtf8Bom) != 0) {
      const auto high = std::find_if(table.bytes.begin(), table.bytes.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
      if (high != table.bytes.end())
        Fault("non-ascii", Where(table, LineAt(table.bytes, high - table.bytes.begin())),
              "bytes over 127 without a UTF-8 byte-order mark read differently under each code "
              "page");
    }
  }

  // The entry of ext in table, remembering where it lies; empty when there is none.
  std::string Lookup(const TableFile& table, const std::string& ext, std::string& origin) {
    if (!Readable(table)) return "";
    const std::string found = LookupExt(ext, table.text);
    if (!found.empty()) {
      const std::size_t line = LineAt(table.text, EntryPosition(ext, table.text));
      used_.insert({table.path, line});
      origin = Where(table, line) + ": " + Visible(found);
    }
    return found;
  }

  void CheckFile(const std::string& relative) {
    const std::string cmdLine = disc_.drive + "\\" + relative;
    std::string cmdDir, cmdFile;
    SplitCmdLine(cmdLine, cmdDir, cmdFile);
    if (cmdDir == appDir_ &&
        (LowerAscii(cmdFile) == "kolvar.exe" || LowerAscii(cmdFile) == "kolvar.ext"))
      return;  // the launcher and its table
    const std::string ext = ExtOf(cmdFile);
    exts_.insert(ext);
    if (cmdLine.find(' ') != std::string::npos) {
      Fault("space-in-path", cmdLine,
            "the path holds a space: Kolvar refuses it (\"Hibás paraméter!\")");
      Add(ext, "refused", "a path with a space", "", {}, cmdLine);
      return;
    }
    if (IsInstaller(cmdFile)) {
      Add(ext, "installer, started from its folder", "built in: setup.exe and install.exe", kFile,
          {}, cmdLine);
      return;
    }
    std::string origin = IsProgramExt(ext) ? "built in for programs: {PC}" : "no entry: {C}";
    const std::string tmpl = ChooseTemplate(
        ext, [&] { return Lookup(disc_.winTable, ext, origin); },
        [&] { return Lookup(disc_.discTable, ext, origin); });
    const CommandTemplate parts = SplitTemplate(tmpl);
    const std::string prog = Complete(parts.ProgPart);
    if (parts.Flags.empty()) {
      if (RefusedForBatch(prog, cmdLine)) {
        Fault("batch-name", cmdLine,
              "a batch file would get this name, which cmd.exe cannot be given safely (% or !): "
              "Kolvar refuses to start it");
        Add(ext, "refused", origin, "", {}, cmdLine);
        return;
      }
      Add(ext, "opened at once", origin, Pattern(DirectCommand(prog, cmdLine), cmdLine), {},
          cmdLine);
      return;
    }
    const WindowOffer offer = OfferFor(parts.Flags);
    std::vector<std::string> detail;
    std::string letters;
    for (char letter : std::string("CTEP"))
      if (HasFlag(parts.Flags, letter)) letters += letter;
    detail.push_back("letters: " + (letters.empty() ? std::string("none") : letters));
    if (offer.copyGroup) detail.push_back(offer.copyButton ? "copy to a folder" : "no copy button");
    if (offer.target) detail.push_back("the chosen folder is put in for [path]");
    if (offer.startGroup)
      detail.push_back(offer.editable ? "start, the command can be edited"
                                      : "start, fixed command");
    std::string kind = "window";
    if (!offer.copyGroup && !offer.startGroup)
      kind = "window with Exit only";
    else if (!offer.startGroup && offer.copyButton)
      kind = "copy only";
    Add(ext, kind, origin,
        offer.startGroup ? Pattern(ShownCommand(prog, cmdLine, offer), cmdLine) : "", detail,
        cmdLine);
  }

  std::string Complete(const std::string& progPart) const {
    return CompleteProgPart(progPart, disc_.winDir, disc_.drive, appDir_);
  }

  void Add(const std::string& ext, const std::string& result, const std::string& origin,
           const std::string& command, const std::vector<std::string>& detail,
           const std::string& file) {
    const std::string key = ext + '\0' + result + '\0' + origin + '\0' + command;
    auto [at, fresh] = groupIndex_.try_emplace(key, result_.groups.size());
    if (fresh) result_.groups.push_back({ext, result, origin, command, detail, {}});
    result_.groups[at->second].files.push_back(file);
  }

  // What each entry line says: hidden duplicates, letters, programs, and whether any file
  // of the disc comes to it.
  void CheckEntries(const TableFile& table, bool onDisc) {
    if (!Readable(table)) return;
    std::map<std::string, std::size_t> firstLine;
    const auto entries = EntriesOf(table.text);
    for (const auto& entry : entries) {
      auto [at, fresh] = firstLine.try_emplace(entry.ext, entry.line);
      if (!fresh) {
        Fault("duplicate-entry", Where(table, entry.line),
              "a second entry for \"" + entry.ext + "\" is never read: line " +
                  std::to_string(at->second) + " comes first");
        continue;
      }
      CheckEntry(table, entry, onDisc);
    }
  }

  void CheckEntry(const TableFile& table, const Entry& entry, bool onDisc) {
    const std::string where = Where(table, entry.line);
    const std::string tmpl = LookupExt(entry.ext, table.text);
    const CommandTemplate parts = SplitTemplate(tmpl);
    if (!parts.Flags.empty()) CheckLetters(where, parts.Flags);
    CheckProgram(where, parts.ProgPart);

    if (used_.count({table.path, entry.line}) != 0 || !onDisc) return;
    if (IsProgramExt(entry.ext)) {
      Fault("unused-entry", where, "programs always get {PC}: this entry is never read");
      return;
    }
    // The extensions on the disc that differ only in case, and that the table has no line of
    // their own for.
    std::vector<std::string> variants;
    for (const auto& ext : exts_)
      if (ext != entry.ext && LowerAscii(ext) == LowerAscii(entry.ext) &&
          EntryPosition(ext, table.text) == std::string::npos)
        variants.push_back(ext);
    if (!variants.empty()) {
      std::string list;
      for (const auto& v : variants) list += (list.empty() ? "\"" : ", \"") + v + "\"";
      Fault("case-mismatch", where,
            "\"" + entry.ext + "\" never serves the disc's " + list +
                " files: the lookup tells upper from lower case");
      return;
    }
    std::string why = "no file on the disc has the extension \"" + entry.ext + "\"";
    if (tmpl.empty())
      why = "its template is empty, so it counts as no entry";
    else if (exts_.count(entry.ext) != 0)
      why = "the Windows directory's table answers first";
    Fault("unused-entry", where, why);
  }

  void CheckLetters(const std::string& where, const std::string& flags) {
    const bool any =
        HasFlag(flags, 'C') || HasFlag(flags, 'T') || HasFlag(flags, 'E') || HasFlag(flags, 'P');
    const bool lower = flags.find_first_of("ctep") != std::string::npos;
    if (lower)
      Fault("lower-case-letters", where,
            "{" + Visible(flags) + ": only upper-case C, T, E and P count" +
                (any ? "" : ", so the window offers only Exit"));
    else if (!any)
      Fault("no-letters", where,
            "{" + Visible(flags) + " holds none of C, T, E, P: the window offers only Exit");
  }

  void CheckProgram(const std::string& where, const std::string& progPart) {
    const std::string prog = Complete(progPart);
    const std::string program = ProgramOf(prog);
    if (program.empty()) return;
    const std::string lower = LowerAscii(program);
    const std::string root = LowerAscii(appDir_);
    if (lower.compare(0, root.size(), root) == 0) {
      const std::string relative = lower.substr(root.size());
      const auto name = relative.substr(relative.find_last_of('\\') + 1);
      // Windows adds ".exe" to a program named without an extension.
      const bool found = onDisc_.count(relative) != 0 ||
                         (name.find('.') == std::string::npos && onDisc_.count(relative + ".exe"));
      if (!found) Fault("missing-program", where, Visible(program) + " is not on the disc");
      return;
    }
    const std::string why = LowerAscii(progPart).find("%windir%\\") != std::string::npos
                                ? " lies in the reader's Windows directory"
                                : " is not on the disc";
    result_.notes.push_back(
        {"reader-machine", where, Visible(program) + why + ": it depends on the reader's machine"});
  }

  const Disc& disc_;
  const std::string appDir_;
  std::set<std::string> onDisc_;  // lower case
  std::set<std::string> exts_;
  std::set<std::pair<std::string, std::size_t>> used_;
  std::map<std::string, std::size_t> groupIndex_;
  Result result_;
};

}  // namespace

std::string Visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "<LF>";
    else if (c == '\r')
      out += "<CR>";
    else if (c == '\t')
      out += "<TAB>";
    else
      out += c;
  }
  return out;
}

Result CheckDisc(const Disc& disc) {
  return Checker(disc).run();
}

}  // namespace kolvar::check
