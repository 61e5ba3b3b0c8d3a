#include "checker/check.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "checker/predict.h"
#include "checker/reader_machine.h"
#include "launch/command/arguments.h"
#include "launch/command/association_table.h"
#include "launch/command/command_template.h"
#include "launch/context.h"
#include "launch/main.h"
#include "launch/text.h"
#include "platform/name_case.h"
#include "platform/services.h"
#include "window/frm_start.h"

namespace kolvar::check {

namespace {

constexpr char kFile[] = "<file>";
constexpr char kFolder[] = "<folder>";
constexpr char kName[] = "<name>";
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kNotFound[] = "Nem találom a file-t a CD-n!";
constexpr char kBadParameter[] = "Hibás paraméter!";

// The 1-based line of position at, lines ending in LF as the lookup sees them.
std::size_t LineAt(const std::string& text, std::size_t at) {
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n'));
}

std::string Where(const TableFile& table, std::size_t line) {
  return table.path + " line " + std::to_string(line);
}

std::string Quote(const std::string& text) {
  return "\"" + Visible(text) + "\"";
}

// An extension as the report names it: a line that begins with a space serves names without
// a dot, and nothing is shown as "".
std::string ExtName(const std::string& ext) {
  return ext.empty() ? std::string("names without a dot") : Quote(ext);
}

std::string Shorten(const std::string& text, std::size_t most) {
  return text.size() <= most ? text : text.substr(0, most) + "...";
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// One line of a table: the extension before its first space, or a line that is no entry.
struct Line {
  std::string ext;
  std::size_t line;
  bool entry;
  std::string text;  // without its CR
};

std::vector<Line> LinesOf(const std::string& text) {
  std::vector<Line> lines;
  std::size_t start = 0, number = 1;
  while (start <= text.size()) {
    const auto end = std::min(text.find('\n', start), text.size());
    std::string segment = text.substr(start, end - start);
    if (!segment.empty() && segment.back() == '\r') segment.pop_back();
    if (segment.find_first_not_of(" \t\r") == std::string::npos) {
      start = end + 1;
      ++number;
      continue;  // a blank line serves nothing and harms nothing
    }
    const auto space = segment.find(' ');
    // A tab before the space makes an extension that no file name can hold.
    const bool entry = space != std::string::npos && segment.find_first_of("\r\t") > space;
    lines.push_back({entry ? segment.substr(0, space) : "", number, entry, segment});
    start = end + 1;
    ++number;
  }
  return lines;
}

// "[CT]" or "(CT)" as the last word of a program part: letters meant for "{".
std::string BracketedLetters(const std::string& progPart) {
  const auto start = progPart.find_last_of(" \t");
  const std::string word = progPart.substr(start == std::string::npos ? 0 : start + 1);
  if (word.size() < 3) return "";
  const bool paired = (word.front() == '[' && word.back() == ']') ||
                      (word.front() == '(' && word.back() == ')') ||
                      (word.front() == '<' && word.back() == '>');
  if (!paired) return "";
  const std::string inside = word.substr(1, word.size() - 2);
  if (inside.find_first_not_of("CTEPctep") != std::string::npos) return "";
  return word;
}

struct Ranked {
  std::tuple<int, std::size_t, std::size_t> rank;  // section, place, line
  Finding finding;
};

class Checker {
 public:
  explicit Checker(const Disc& disc)
      : disc_(disc), appDir_(WithBackslash(disc.drive)), machine_(disc) {
    for (const auto& file : disc.files) onDisc_.insert(UpperName(file));
    for (const auto& file : disc.hidden) hidden_.insert(UpperName(file));
  }

  Result run() {
    CheckTable(disc_.winTable, 0);
    CheckTable(disc_.discTable, 1);
    if (onDisc_.count("KOLVAR.EXE") == 0)
      Fault("no-kolvar", appDir_ + "Kolvar.exe", {2, 0, 0},
            "no Kolvar.exe in the disc's root: the menu has nothing to start, and no file below "
            "is ever opened");
    if (!disc_.discTable.present)
      Note("no-table", disc_.discTable.path, {2, 0, 0},
           "no table beside Kolvar.exe: every file but programs is copy only");
    CheckLines(disc_.winTable, 0);
    CheckLines(disc_.discTable, 1);
    {
      ScopedPlatform platform(machine_, machine_);
      std::size_t index = 0;
      for (const auto& relative : disc_.files) {
        ++index;
        if (IsLauncherFile(relative)) continue;
        FilePrediction p = PredictFile(machine_, appDir_ + relative);
        CheckFile(p, relative, index);
        result_.predictions.push_back(std::move(p));
      }
      UnloadFrmStart();
      Launch() = LaunchContext{};
    }
    CheckUse(disc_.discTable, 1);
    std::stable_sort(result_.groups.begin(), result_.groups.end(),
                     [](const Group& a, const Group& b) { return a.ext < b.ext; });
    result_.faults = Sorted(faults_);
    result_.notes = Sorted(notes_);
    return std::move(result_);
  }

 private:
  using Rank = std::tuple<int, std::size_t, std::size_t>;

  static std::vector<Finding> Sorted(std::vector<Ranked>& ranked) {
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
    std::vector<Finding> out;
    for (auto& r : ranked) out.push_back(std::move(r.finding));
    return out;
  }

  // The one finding of a cause: made at its first mention, found again by kind and place.
  Finding& Add(std::vector<Ranked>& list, const std::string& kind, const std::string& where,
               Rank rank, const std::string& text) {
    const char which = &list == &faults_ ? 'F' : 'N';
    const auto [at, fresh] = index_.try_emplace(which + kind + '\0' + where, list.size());
    if (fresh) {
      Finding f;
      f.kind = kind;
      f.where = where;
      f.text = text;
      list.push_back({rank, std::move(f)});
    }
    return list[at->second].finding;
  }
  Finding& Fault(const std::string& kind, const std::string& where, Rank rank,
                 const std::string& text) {
    return Add(faults_, kind, where, rank, text);
  }
  Finding& Note(const std::string& kind, const std::string& where, Rank rank,
                const std::string& text) {
    return Add(notes_, kind, where, rank, text);
  }

  static bool Readable(const TableFile& table) { return table.present && !table.tooLong; }

  // What the table says of the whole file: its size, its line ends, its code page.
  void CheckTable(const TableFile& table, std::size_t order) {
    if (table.tooLong) {
      Fault("table-too-long", table.path, {1, order, 0},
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
    if (first != std::string::npos) {
      const std::size_t line = LineAt(text, first);
      lfWhere_[table.path] = {Where(table, line), {1, order, line}};
      Fault("lf-line-ends", Where(table, line), {1, order, line},
            std::to_string(count) +
                " line end(s) without CR LF: a template runs on into the next line (save the "
                "table with CR LF line ends)");
    }
    if (table.bytes.compare(0, 3, kUtf8Bom) != 0) {
      const auto high = std::find_if(table.bytes.begin(), table.bytes.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
      if (high != table.bytes.end()) {
        const std::size_t line = LineAt(table.bytes, high - table.bytes.begin());
        Fault("non-ascii", Where(table, line), {1, order, line},
              "bytes over 127 without a UTF-8 byte-order mark read differently under each code "
              "page");
      }
    }
  }

  // Where the template of ext comes from in table, remembering its line; empty without one.
  struct Origin {
    std::string text;   // for the report: the table line and the template, or the built-in
    std::string where;  // the table line; empty for a built-in template
    Rank rank{};
    std::string tablePath;
  };

  std::string Lookup(const TableFile& table, std::size_t order, const std::string& ext,
                     Origin& origin) {
    if (!Readable(table)) return "";
    const std::string found = LookupExt(ext, table.text);
    if (!found.empty()) {
      const std::size_t line = LineAt(table.text, EntryPosition(ext, table.text));
      used_.insert({table.path, line});
      origin = {Where(table, line) + ": " + Visible(found),
                Where(table, line),
                {1, order, line},
                table.path};
    }
    return found;
  }

  // The file's path, folder and name shown as <file>, <folder> and <name>, so that files alike
  // share one line.
  static std::string Pattern(std::string text, const std::string& file) {
    std::string dir, name;
    SplitCmdLine(file, dir, name);
    ReplaceAll(text, file, kFile);
    if (dir.size() > 3) ReplaceAll(text, dir.substr(0, dir.size() - 1), kFolder);
    if (!name.empty() && text.size() > name.size() &&
        text.compare(text.size() - name.size(), name.size(), name) == 0 &&
        text[text.size() - name.size() - 1] == '\\')
      text.replace(text.size() - name.size(), name.size(), kName);
    return text;
  }

  static std::string Said(const ActionPrediction& a) {
    std::string out;
    for (const auto& m : a.messages) out += (out.empty() ? "" : ", then ") + Quote(m.text);
    out += a.exitCode == -1 ? ", and the window waits again"
                            : ", and Kolvar ends (exit " + std::to_string(a.exitCode) + ")";
    return out;
  }

  // What an action does, for the group's lines.
  static std::string Describe(const ActionPrediction& a, const std::string& file) {
    std::string out = a.action == Action::Start ? "Start: " : "Copy: ";
    switch (a.outcome) {
      case Outcome::Started:
        out += "starts " + ShowCommand(Pattern(a.commandLine, file)) + " in " +
               Pattern(a.currentDirectory, file);
        if (a.place == ProgramPlace::Search) out += " (found by Windows' program search)";
        if (a.place == ProgramPlace::Reader) out += " (a program of the reader's machine)";
        break;
      case Outcome::Copied:
        out += "copies it to " + Pattern(a.copiedTo, file) + " and remembers " + a.recorded;
        break;
      default:
        out += "shows " + Said(a);
        break;
    }
    return out;
  }

  void CheckFile(const FilePrediction& p, const std::string& relative, std::size_t index) {
    const std::string& file = p.file;
    std::string cmdDir, cmdFile;
    SplitCmdLine(file, cmdDir, cmdFile);
    const std::string& ext = p.ext;
    exts_.insert(ext);
    const Rank fileRank{3, index, 0};
    const ActionPrediction& open = p.actions.front();

    if (open.outcome == Outcome::Report && !open.messages.empty() &&
        open.messages.front().text == kBadParameter) {
      Fault("space-in-path", file, fileRank,
            "the path holds a space: Kolvar refuses it (" + Quote(kBadParameter) + ")");
      Add(ext, "refused", "a path with a space", "", {}, file);
      return;
    }

    Origin origin{IsProgramExt(ext) ? "built in for programs: {PC}" : "no entry: {C}", "", {}, ""};
    const std::string tmpl = IsInstaller(cmdFile)
                                 ? ""
                                 : ChooseTemplate(
                                       ext, [&] { return Lookup(disc_.winTable, 0, ext, origin); },
                                       [&] { return Lookup(disc_.discTable, 1, ext, origin); });
    if (IsInstaller(cmdFile)) origin = {"built in: setup.exe and install.exe", "", {}, ""};
    const CommandTemplate parts = SplitTemplate(tmpl);

    std::vector<std::string> detail;
    std::string result, command;
    if (open.outcome == Outcome::Started) {
      result = IsInstaller(cmdFile) ? "installer, started from its folder" : "opened at once";
      command = Pattern(open.commandLine, file);
    } else if (open.outcome == Outcome::Window) {
      const std::string& on = p.shown.enabled;  // txtStart btnStart txtCopy btnCopy ...
      const bool start = on[1] == '1', copyGroup = on[2] == '1', copyButton = on[3] == '1';
      std::string letters;
      for (char letter : std::string("CTEP"))
        if (HasFlag(parts.Flags, letter)) letters += letter;
      detail.push_back("letters: " + (letters.empty() ? std::string("none") : letters));
      if (copyButton)
        detail.push_back("copy to a folder");
      else if (copyGroup)
        detail.push_back("Másol is there, greyed out: no copy, the folder is for [path] only");
      if (start && LowerAscii(p.shown.command).find("[path]") != std::string::npos)
        detail.push_back("the chosen folder is put in for [path]");
      if (start)
        detail.push_back(on[0] == '1' ? "start, the command can be edited"
                                      : "start, fixed command");
      result = !copyGroup && !start   ? "window with Exit only"
               : !start && copyButton ? "copy only"
                                      : "window";
      if (start) command = Pattern(p.shown.command, file);
      for (std::size_t i = 1; i < p.actions.size(); ++i)
        detail.push_back(Describe(p.actions[i], file));
    } else {
      result = "refused";
      detail.push_back("Kolvar shows " + Said(open));
    }
    if (std::count(cmdFile.begin(), cmdFile.end(), '.') > 1)
      detail.push_back("the extension is the text after the first dot of the name");
    Add(ext, result, origin.text, command, detail, file);

    Explain(p, relative, fileRank, origin, parts, tmpl);
    CheckDottedName(file, cmdFile, ext, fileRank, tmpl.empty() || origin.where.empty());
  }

  // Names the cause of every action that ends in a report, and puts the file under it.
  void Explain(const FilePrediction& p, const std::string& relative, Rank fileRank,
               const Origin& origin, const CommandTemplate& parts, const std::string& tmpl) {
    const std::string& file = p.file;
    const bool hidden = hidden_.count(UpperName(relative)) != 0;
    bool hiddenHurts = false;
    for (const ActionPrediction& a : p.actions) {
      if (a.outcome != Outcome::Report || a.messages.empty()) continue;
      const std::string& said = a.messages.front().text;
      if (said.rfind("Túl hosszú", 0) == 0) continue;  // the table's own fault, for every file
      const std::string consequence = file + ": " + NameOf(a.action) + " shows " + Said(a);
      if (said == kNotFound && hidden) {
        hiddenHurts = true;
        Fault("hidden-file", file, fileRank,
              "the file is hidden or system: Kolvar does not find it, so its window's Start and "
              "Copy answer " +
                  Quote(kNotFound))
            .consequences.push_back(consequence);
        continue;
      }
      if (tmpl.find('\n') != std::string::npos && lfWhere_.count(origin.tablePath) != 0) {
        const auto& [where, rank] = lfWhere_.at(origin.tablePath);
        Fault("lf-line-ends", where, rank, "").consequences.push_back(consequence);
        continue;
      }
      if (!a.program.empty()) {
        // The system refused the start: 53 nothing there, 52 no program it can run.
        const bool itself = SameName(a.program, file);
        const bool missing = a.place == ProgramPlace::None;
        if (itself && parts.ProgPart.empty() && !origin.where.empty()) {
          Fault("no-program", origin.where, origin.rank,
                "the template names no program, so the file itself is started, and Windows "
                "cannot run it: name the program before \"{\"")
              .consequences.push_back(consequence);
        } else if (itself) {
          Fault("not-a-program", file, fileRank, "Windows cannot run this file as a program")
              .consequences.push_back(consequence);
        } else if (!origin.where.empty() && !parts.ProgPart.empty()) {
          Fault(missing ? "missing-program" : "not-a-program", origin.where, origin.rank,
                Visible(a.program) +
                    (missing ? " is not on the disc" : " is no program Windows can run"))
              .consequences.push_back(consequence);
        } else {
          Fault("action-fails", file, fileRank, "an action of the window ends in a report")
              .consequences.push_back(consequence);
        }
        continue;
      }
      // Refused before the system was asked: a batch file that cmd.exe would misread.
      const std::string prog = CompleteProgPart(parts.ProgPart, disc_.winDir, disc_.drive, appDir_);
      const bool batch = a.action == Action::Open ? IsBatchCommand(Trim(prog + " " + file))
                                                  : IsBatchCommand(Trim(p.shown.command));
      if (batch && !CanPassToBatch(file)) {
        Fault("batch-name", file, fileRank,
              "a batch file would get this name, which cmd.exe cannot be given safely (it holds "
              "%, !, a quote or a control character): Kolvar refuses to start it")
            .consequences.push_back(consequence);
        continue;
      }
      Fault("action-fails", file, fileRank, "an action of the window ends in a report")
          .consequences.push_back(consequence);
    }
    if (hidden && !hiddenHurts)
      Note("hidden-file", file, fileRank,
           "the file is hidden or system: Kolvar does not find it for Start or Copy, which its "
           "window does not offer");
  }

  // A name with more than one dot whose last part has an entry that Kolvar never reads for it.
  void CheckDottedName(const std::string& file, const std::string& name, const std::string& ext,
                       Rank rank, bool noEntry) {
    const auto last = name.rfind('.');
    if (!noEntry || last == std::string::npos || name.find('.') == last) return;
    const std::string tail = name.substr(last + 1);
    for (const TableFile* table : {&disc_.winTable, &disc_.discTable}) {
      if (!Readable(*table) || LookupExt(tail, table->text).empty()) continue;
      const std::size_t line = LineAt(table->text, EntryPosition(tail, table->text));
      Note("dotted-name", file, rank,
           "Kolvar takes the text after the first dot, " + Quote(ext) +
               ", as the extension: the entry for " + Quote(tail) + " (" + Where(*table, line) +
               ") does not serve this file");
      return;
    }
  }

  void Add(const std::string& ext, const std::string& result, const std::string& origin,
           const std::string& command, const std::vector<std::string>& detail,
           const std::string& file) {
    std::string key = ext + '\0' + result + '\0' + origin + '\0' + command;
    for (const auto& d : detail) key += '\0' + d;
    auto [at, fresh] = groupIndex_.try_emplace(key, result_.groups.size());
    if (fresh) result_.groups.push_back({ext, result, origin, command, detail, {}});
    result_.groups[at->second].files.push_back(file);
  }

  // What each line says: lines that are no entry, hidden duplicates, letters and programs.
  void CheckLines(const TableFile& table, std::size_t order) {
    if (!Readable(table)) return;
    std::map<std::string, std::size_t> firstLine;
    for (const auto& line : LinesOf(table.text)) {
      const std::string where = Where(table, line.line);
      const Rank rank{1, order, line.line};
      if (!line.entry) {
        const std::string word = line.text.substr(0, line.text.find_first_of(" \t\r"));
        std::string why = Quote(Shorten(line.text, 40));
        if (line.text.find('\t') < line.text.find(' '))
          why +=
              " has a tab, not a space, after its extension: no file comes to it (Kolvar "
              "looks for one space)";
        else
          why +=
              " holds no space after its extension: it is no entry, and Kolvar never reads "
              "it (" +
              Quote(word) + " files get what they would without it)";
        Fault("not-an-entry", where, rank, why);
        continue;
      }
      if (line.ext.empty()) {
        const std::string rest = Trim(line.text);
        Fault("leading-space", where, rank,
              "the line begins with a space: Kolvar takes it as the entry for names without a "
              "dot, not for " +
                  Quote(rest.substr(0, rest.find(' '))));
      }
      auto [at, fresh] = firstLine.try_emplace(line.ext, line.line);
      if (!fresh) {
        Fault("duplicate-entry", where, rank,
              "a second entry for " + ExtName(line.ext) + " is never read: line " +
                  std::to_string(at->second) + " comes first");
        continue;
      }
      if (!line.ext.empty()) CheckTemplate(table, line, where, rank);
    }
  }

  void CheckTemplate(const TableFile& table, const Line& entry, const std::string& where,
                     Rank rank) {
    const std::string tmpl = LookupExt(entry.ext, table.text);
    if (tmpl.find('\n') != std::string::npos && lfWhere_.count(table.path) != 0) {
      // One cause: the line ends. What it does to this entry goes under that fault.
      const auto& [lfWhere, lfRank] = lfWhere_.at(table.path);
      Fault("lf-line-ends", lfWhere, lfRank, "")
          .consequences.push_back("line " + std::to_string(entry.line) + ", " + ExtName(entry.ext) +
                                  ": its template runs on: " + Quote(Shorten(tmpl, 60)));
      return;
    }
    const CommandTemplate parts = SplitTemplate(tmpl);
    if (!parts.Flags.empty()) CheckLetters(where, rank, parts.Flags);
    if (parts.Flags.empty()) {
      if (const std::string word = BracketedLetters(parts.ProgPart); !word.empty())
        Fault("brackets", where, rank,
              Visible(word) +
                  " is no letters part (letters go after \"{\"): the file is opened at once "
                  "with " +
                  Quote(word) + " as an argument");
    }
    CheckProgram(where, rank, parts.ProgPart);
  }

  // Whether any file of the disc comes to each entry of the disc's table.
  void CheckUse(const TableFile& table, std::size_t order) {
    if (!Readable(table)) return;
    std::set<std::string> seen;
    for (const auto& entry : LinesOf(table.text)) {
      if (!entry.entry || !seen.insert(entry.ext).second) continue;
      const std::string where = Where(table, entry.line);
      const Rank rank{1, order, entry.line};
      const std::string tmpl = LookupExt(entry.ext, table.text);
      // A line that begins with a space has its fault already.
      if (used_.count({table.path, entry.line}) != 0 || entry.ext.empty()) continue;
      if (IsProgramExt(entry.ext)) {
        Fault("unused-entry", where, rank, "programs always get {PC}: this entry is never read");
        continue;
      }
      // The extensions on the disc that differ only in case, and that the table has no line
      // of their own for.
      std::vector<std::string> variants;
      for (const auto& ext : exts_)
        if (ext != entry.ext && SameName(ext, entry.ext) &&
            EntryPosition(ext, table.text) == std::string::npos)
          variants.push_back(ext);
      if (!variants.empty()) {
        std::string list;
        for (const auto& v : variants) list += (list.empty() ? "" : ", ") + Quote(v);
        Fault("case-mismatch", where, rank,
              ExtName(entry.ext) + " never serves the disc's " + list +
                  " files: the lookup tells upper from lower case");
        continue;
      }
      if (tmpl.empty()) {
        Fault("unused-entry", where, rank, "its template is empty, so it counts as no entry");
      } else if (exts_.count(entry.ext) != 0) {
        // Right for every reader without a table of their own: only this one's answers first.
        Note("overridden-entry", where, rank,
             "the Windows directory's table answers first for " + ExtName(entry.ext) +
                 " on this reader's machine; other readers get this line");
      } else {
        Fault("unused-entry", where, rank,
              entry.ext.empty() ? "no file on the disc has a name without a dot"
                                : "no file on the disc has the extension " + Quote(entry.ext));
      }
    }
  }

  void CheckLetters(const std::string& where, Rank rank, const std::string& flags) {
    const bool any =
        HasFlag(flags, 'C') || HasFlag(flags, 'T') || HasFlag(flags, 'E') || HasFlag(flags, 'P');
    const bool lower = flags.find_first_of("ctep") != std::string::npos;
    std::string unknown;
    for (char c : flags)
      if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) &&
          std::string("CTEPctep").find(c) == std::string::npos &&
          unknown.find(c) == std::string::npos)
        unknown += c;
    if (lower)
      Fault("lower-case-letters", where, rank,
            "{" + Visible(flags) + ": only upper-case C, T, E and P count" +
                (any ? "" : ", so the window offers only Exit"));
    if (!unknown.empty())
      Fault("unknown-letters", where, rank,
            Quote(unknown) + " in {" + Visible(flags) +
                ": Kolvar knows only C, T, E and P and ignores the rest" +
                (any || lower ? "" : ", so the window offers only Exit"));
    else if (!any && !lower)
      Fault("no-letters", where, rank,
            "{" + Visible(flags) + " holds none of C, T, E, P: the window offers only Exit");
  }

  // The program an entry names, looked for as the system looks for it from Kolvar's folder.
  void CheckProgram(const std::string& where, Rank rank, const std::string& progPart) {
    const std::string prog = CompleteProgPart(progPart, disc_.winDir, disc_.drive, appDir_);
    if (Trim(prog).empty()) return;
    machine_.reset("");
    const ProgramLookup found = machine_.findProgram(Trim(prog));
    switch (found.place) {
      case ProgramPlace::Disc:
        if (found.error != 0)
          Fault("not-a-program", where, rank,
                Visible(found.program) + " is no program Windows can run");
        return;
      case ProgramPlace::Search:
        Fault("relative-program", where, rank,
              "the program names no drive: Windows finds " + Visible(found.program) +
                  " only through its program search, which tries Kolvar's own folder first; "
                  "write it with %cd%: (" +
                  (found.error != 0 ? "and it is no program Windows can run" : "it runs now") +
                  ")");
        return;
      case ProgramPlace::Reader: {
        const std::string why = LowerAscii(progPart).find("%windir%\\") != std::string::npos
                                    ? " lies in the reader's Windows directory"
                                    : " is not on the disc";
        Note("reader-machine", where, rank,
             Visible(found.program) + why + ": it depends on the reader's machine");
        return;
      }
      case ProgramPlace::None:
        break;
    }
    // Nothing found: on the disc's drive, or (a path without one) where the search looks first.
    if (!SameName(found.program.substr(0, 2), disc_.drive)) return;
    std::string token = Trim(prog);
    if (!token.empty() && token[0] == '"') token.erase(0, 1);
    const bool namesDrive = token.size() >= 2 && token[1] == ':';
    Fault("missing-program", where, rank,
          Visible(found.program) +
              (namesDrive ? " is not on the disc"
                          : " is not on the disc, where Windows' program search looks first (the "
                            "program names no drive)") +
              ": Kolvar reports \"A file vagy a program nem létezik!\"");
  }

  const Disc& disc_;
  const std::string appDir_;
  ReaderMachine machine_;
  std::set<std::string> onDisc_;  // UpperName of the relative paths
  std::set<std::string> hidden_;  // the same of the hidden and system files
  std::set<std::string> exts_;
  std::set<std::pair<std::string, std::size_t>> used_;
  std::map<std::string, std::size_t> groupIndex_;
  std::map<std::string, std::size_t> index_;                     // findings by kind and place
  std::map<std::string, std::pair<std::string, Rank>> lfWhere_;  // by table path
  std::vector<Ranked> faults_, notes_;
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

std::string ShowCommand(const std::string& command) {
  if (command.find('"') == std::string::npos) return Quote(command);
  // Quotes of its own would mix with ours: the command goes bare, its outer blanks named.
  std::string shown = Visible(command);
  std::size_t lead = 0;
  while (lead < shown.size() && shown[lead] == ' ') ++lead;
  std::size_t trail = 0;
  while (trail < shown.size() - lead && shown[shown.size() - 1 - trail] == ' ') ++trail;
  std::string out;
  for (std::size_t i = 0; i < lead; ++i) out += "<SP>";
  out += shown.substr(lead, shown.size() - lead - trail);
  for (std::size_t i = 0; i < trail; ++i) out += "<SP>";
  return out;
}

Result CheckDisc(const Disc& disc) {
  return Checker(disc).run();
}

}  // namespace kolvar::check
