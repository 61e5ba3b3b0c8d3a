#include "checker/reader_machine.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <utility>

#include "checker/reader_controls.h"
#include "launch/command/arguments.h"
#include "launch/text.h"
#include "platform/errors.h"
#include "platform/name_case.h"
#include "platform/name_match.h"

namespace kolvar::check {

namespace {

char Letter(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

std::string Root(char letter) {
  return std::string(1, letter) + ":\\";
}

std::string ParentOf(const std::string& fullPath) {
  if (fullPath.size() <= 3) return "";
  const auto pos = fullPath.find_last_of('\\');
  return pos == 2 ? fullPath.substr(0, 3) : fullPath.substr(0, pos);
}

std::string NameOf(const std::string& fullPath) {
  return fullPath.substr(fullPath.find_last_of('\\') + 1);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// ".exe" goes after a program named without an extension, as CreateProcess adds it.
std::string ProgramFile(const std::string& program) {
  const std::size_t name = program.find_last_of("\\/:");
  const std::size_t dot = program.find('.', name == std::string::npos ? 0 : name + 1);
  if (program.empty() || dot != std::string::npos) return program;
  return program + ".exe";
}

// A file of the disc is read for nothing: what a copy would write is not the prediction's, only
// where it goes. Files of the reader's machine (the record) keep their text.
class ReaderTransfer final : public Transfer {
 public:
  explicit ReaderTransfer(std::int64_t count) : count_(count) {}
  Progress wait(std::int64_t, unsigned) override { return {count_, true, false}; }

 private:
  std::int64_t count_;
};

class ReaderFile final : public NewFile {
 public:
  ReaderFile(ReaderMachine& machine, std::string fullPath, bool marked, std::string data)
      : machine_(machine), path_(std::move(fullPath)), marked_(marked), data_(std::move(data)) {}
  ~ReaderFile() override {
    if (marked_) machine_.remove(path_);
  }
  std::int64_t length() override { return static_cast<std::int64_t>(data_.size()); }
  std::size_t read(char* buffer, std::size_t count) override {
    const std::size_t got = std::min(count, data_.size() - std::min(position_, data_.size()));
    std::memcpy(buffer, data_.data() + position_, got);
    position_ += got;
    return got;
  }
  void write(const char*, std::size_t) override {}
  void close() override {
    if (std::exchange(marked_, false)) machine_.remove(path_);
  }
  std::span<const char> lend(std::size_t count) override {
    lent_.resize(count);
    lent_.resize(read(lent_.data(), count));
    return lent_;
  }
  void keep() override { marked_ = false; }
  void finish() override {}
  Placing place(const std::string& target, bool replace) override {
    const std::string to = machine_.full(target);
    if (ReaderMachine::Node* there = machine_.node(to)) {
      // A folder is never replaced, asked or not.
      if (there->folder) Raise(err::PathFileAccess);
      if (!replace) return Placing::NameTaken;
    }
    machine_.remove(path_);
    machine_.put(to, false, "");
    machine_.copiedTo = to;
    path_ = to;
    marked_ = false;
    return Placing::Placed;
  }
  void discard() override {
    marked_ = false;
    machine_.remove(path_);
  }
  void abandon() override { discard(); }
  // The copy reads no bytes of the disc: the moving is over as soon as it is looked at.
  std::unique_ptr<Transfer> copyFrom(BinaryFile&, std::int64_t count) override {
    return std::make_unique<ReaderTransfer>(count);
  }

 private:
  ReaderMachine& machine_;
  std::string path_;
  bool marked_;
  std::string data_;
  std::size_t position_ = 0;
  std::string lent_;
};

}  // namespace

ReaderMachine::ReaderMachine(const Disc& disc)
    : disc_(disc), discLetter_(Letter(disc.drive[0])), current_(discLetter_) {
  const std::string root = Root(discLetter_);
  discEntries_[UpperName(root)] = {root, true, false};
  std::vector<std::string> hidden;
  for (const auto& h : disc.hidden) hidden.push_back(UpperName(h));
  std::sort(hidden.begin(), hidden.end());
  for (const auto& relative : disc.files) {
    const std::string path = root + relative;
    const bool isHidden = std::binary_search(hidden.begin(), hidden.end(), UpperName(relative));
    discEntries_[UpperName(path)] = {path, false, isHidden};
    for (std::string parent = ParentOf(path); parent.size() > 3; parent = ParentOf(parent))
      discEntries_.try_emplace(UpperName(parent), DiscEntry{parent, true, false});
  }
  controls_ = std::make_unique<ReaderControls>(*this);
  reset("");
}

ReaderMachine::~ReaderMachine() = default;

void ReaderMachine::reset(const std::string& commandLine) {
  commandLine_ = commandLine;
  nodes_.clear();
  directories_.clear();
  directories_[discLetter_] = Root(discLetter_);
  directories_['C'] = Root('C');
  // The Windows directory and the folders above it are there.
  std::string windows = WithBackslash(disc_.winDir);
  windows.pop_back();
  if (HasDrive(windows)) {
    directories_.try_emplace(Letter(windows[0]), Root(Letter(windows[0])));
    for (std::string f = full(windows); f.size() > 3; f = ParentOf(f)) put(f, true, "");
  }
  current_ = discLetter_;
  started.clear();
  refused.clear();
  messages.clear();
  foldersMade.clear();
  copiedTo.clear();
}

std::string ReaderMachine::written(const std::string& path) const {
  const auto it = nodes_.find(UpperName(full(path)));
  return it == nodes_.end() ? "" : it->second.data;
}

// --- paths ----------------------------------------------------------------------------------

std::string ReaderMachine::full(const std::string& given) const {
  std::string path = given;
  std::replace(path.begin(), path.end(), '/', '\\');
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return path;  // no network here
  char letter = current_;
  std::string rest = path;
  if (HasDrive(path)) {
    letter = Letter(path[0]);
    rest = path.substr(2);
  }
  std::string base;
  if (rest.empty() || rest[0] != '\\') {
    const auto it = directories_.find(letter);
    base = it == directories_.end() ? "" : it->second.substr(3);
  }
  std::vector<std::string> parts;
  const auto take = [&parts](const std::string& text) {
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, '\\')) {
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
        continue;
      }
      // Windows drops the dots and spaces that end a name.
      while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
      if (!part.empty()) parts.push_back(part);
    }
  };
  take(base);
  take(rest);
  std::string result = Root(letter);
  for (std::size_t i = 0; i < parts.size(); ++i) result += (i ? "\\" : "") + parts[i];
  return result;
}

bool ReaderMachine::onDisc(const std::string& fullPath) const {
  return !fullPath.empty() && Letter(fullPath[0]) == discLetter_ && fullPath[1] == ':';
}

const ReaderMachine::DiscEntry* ReaderMachine::discEntry(const std::string& fullPath) const {
  if (!onDisc(fullPath)) return nullptr;
  const auto it = discEntries_.find(UpperName(fullPath));
  return it == discEntries_.end() ? nullptr : &it->second;
}

ReaderMachine::Node* ReaderMachine::node(const std::string& fullPath) {
  if (onDisc(fullPath)) return nullptr;
  const auto it = nodes_.find(UpperName(fullPath));
  return it == nodes_.end() ? nullptr : &it->second;
}

void ReaderMachine::put(const std::string& fullPath, bool folder, const std::string& data) {
  nodes_[UpperName(fullPath)] = Node{fullPath, folder, data};
}

void ReaderMachine::remove(const std::string& fullPath) {
  nodes_.erase(UpperName(fullPath));
}

bool ReaderMachine::driveThere(char letter) const {
  return directories_.count(Letter(letter)) != 0;
}

std::string ReaderMachine::driveDirectory(char letter) const {
  const auto it = directories_.find(Letter(letter));
  return it == directories_.end() ? "" : it->second;
}

bool ReaderMachine::isFolder(const std::string& fullPath) const {
  if (!HasDrive(fullPath) || !driveThere(fullPath[0])) return false;
  if (fullPath.size() == 3) return true;
  if (const DiscEntry* e = discEntry(fullPath)) return e->folder;
  const auto it = nodes_.find(UpperName(fullPath));
  return it != nodes_.end() && it->second.folder;
}

std::string ReaderMachine::stored(const std::string& fullPath) const {
  if (fullPath.size() == 3) return fullPath;
  if (const DiscEntry* e = discEntry(fullPath)) return e->path;
  const auto it = nodes_.find(UpperName(fullPath));
  return it == nodes_.end() ? "" : it->second.path;
}

const TableFile* ReaderMachine::tableAt(const std::string& fullPath) const {
  const std::string name = UpperName(fullPath);
  if (disc_.discTable.present && name == UpperName(Root(discLetter_) + "Kolvar.ext"))
    return &disc_.discTable;
  if (disc_.winTable.present && name == UpperName(full(WithBackslash(disc_.winDir) + "Kolvar.ext")))
    return &disc_.winTable;
  return nullptr;
}

void ReaderMachine::requireWritable(const std::string& fullPath) const {
  if (!HasDrive(fullPath) || !driveThere(fullPath[0])) Raise(err::PathNotFound);
  if (onDisc(fullPath)) Raise(err::PermissionDenied);  // a disc takes no writes
}

bool ReaderMachine::runnable(const DiscEntry& entry) const {
  if (IsBatchName(entry.path)) return true;  // cmd.exe runs it
  if (disc_.readHead) {
    const std::string relative = entry.path.substr(3);
    return disc_.readHead(relative, 2) == "MZ";
  }
  const std::string name = UpperName(NameOf(entry.path));
  const auto dot = name.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  return ext == ".EXE" || ext == ".COM";
}

// --- the program search -----------------------------------------------------------------------

ProgramPlace ReaderMachine::locate(const std::string& file, std::string& fullFile) {
  const auto onDiscFile = [&](const std::string& candidate) {
    const DiscEntry* e = discEntry(candidate);
    return e != nullptr && !e->folder;
  };
  if (HasDrive(file) || (!file.empty() && (file[0] == '\\' || file[0] == '/'))) {
    fullFile = full(file);
    if (!HasDrive(fullFile)) return ProgramPlace::None;
    if (onDisc(fullFile)) {
      if (!onDiscFile(fullFile)) return ProgramPlace::None;
      fullFile = stored(fullFile);
      return ProgramPlace::Disc;
    }
    return ProgramPlace::Reader;  // taken to be there, on whatever drive
  }
  // A path that names no drive: the system looks in the launcher's own folder first (the
  // disc's root), then in the current directory; ".\" and "..\" only in the current directory.
  // Further folders (the system's, PATH) are the reader's, and no disc file is found there.
  // The elevated start takes names by the same rule (platform/win32/os/command_line.h,
  // `SearchedInFolders`).
  const bool currentOnly = file.rfind(".\\", 0) == 0 || file.rfind("..\\", 0) == 0 ||
                           file.rfind("./", 0) == 0 || file.rfind("../", 0) == 0;
  std::vector<std::string> folders;
  if (!currentOnly) folders.push_back(ownFolder());
  folders.push_back(currentDirectory());
  for (const std::string& folder : folders) {
    const std::string candidate = full(WithBackslash(folder) + file);
    if (onDisc(candidate) && onDiscFile(candidate)) {
      fullFile = stored(candidate);
      return ProgramPlace::Search;
    }
  }
  fullFile = full(WithBackslash(currentOnly ? currentDirectory() : ownFolder()) + file);
  return ProgramPlace::None;
}

ProgramLookup ReaderMachine::findProgram(const std::string& line) {
  ProgramLookup found;
  if (line.empty()) {
    found.error = err::InvalidArgument;
    return found;
  }
  // The pieces the system tries: a quoted program alone; otherwise the line up to each blank,
  // then the whole line, so "D:\MY TOOLS\V.EXE" is D:\MY.exe when that file is there.
  struct Piece {
    std::string program;
    std::size_t end;
  };
  std::vector<Piece> pieces;
  const bool quoted = line[0] == '"';
  if (quoted) {
    const auto close = line.find('"', 1);
    pieces.push_back({line.substr(1, close == std::string::npos ? close : close - 1),
                      close == std::string::npos ? line.size() : close + 1});
  } else {
    for (std::size_t end = 1; end <= line.size(); ++end) {
      if (end < line.size() && !IsBlank(line[end])) continue;
      if (IsBlank(line[end - 1])) continue;
      pieces.push_back({line.substr(0, end), end});
    }
  }
  const auto take = [&](const Piece& piece, const std::string& fullFile, ProgramPlace place) {
    found.program = fullFile;
    found.place = place;
    std::size_t rest = piece.end;
    while (rest < line.size() && IsBlank(line[rest])) ++rest;
    found.arguments = line.substr(rest);
    if (place != ProgramPlace::Reader && !runnable(*discEntry(fullFile)))
      found.error = err::BadFileName;  // Windows: not a valid application
    return found;
  };
  // Outside the disc a piece is taken to be there when it names its extension: the reader's
  // machine has no "C:\Program.exe" for an unquoted "C:\Program Files\A.EXE". Without such a
  // piece, the first one is.
  std::size_t firstReader = pieces.size();
  std::string firstReaderFile;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string file = ProgramFile(pieces[i].program);
    std::string fullFile;
    const ProgramPlace place = locate(file, fullFile);
    if (i == 0) found.program = fullFile.empty() ? file : fullFile;
    if (place == ProgramPlace::None) continue;
    if (place == ProgramPlace::Reader && file != pieces[i].program) {
      if (firstReader == pieces.size()) {
        firstReader = i;
        firstReaderFile = fullFile;
      }
      continue;
    }
    return take(pieces[i], fullFile, place);
  }
  if (firstReader != pieces.size())
    return take(pieces[firstReader], firstReaderFile, ProgramPlace::Reader);
  found.error = err::FileNotFound;
  return found;
}

// --- Os -------------------------------------------------------------------------------------

std::string ReaderMachine::windowsDirectory() {
  std::string windows = disc_.winDir;
  if (windows.size() > 3 && windows.back() == '\\') windows.pop_back();
  return windows;
}

std::string ReaderMachine::firstMatch(const std::string& path) {
  const std::string f = full(path);
  if (!HasDrive(f) || !driveThere(f[0]) || f.size() <= 3) return "";
  const std::string pattern = NameOf(f);
  if (pattern.find_first_of("*?") == std::string::npos) {
    // A table the checker could read is there even where the list of files leaves it out.
    if (tableAt(f) != nullptr) {
      const DiscEntry* e = discEntry(f);
      return e == nullptr ? NameOf(f) : e->hidden ? "" : NameOf(e->path);
    }
    if (const DiscEntry* e = discEntry(f)) return e->folder || e->hidden ? "" : NameOf(e->path);
    if (const Node* n = node(f)) return n->folder ? "" : NameOf(n->path);
    return "";
  }
  const std::string parent = UpperName(ParentOf(f));
  for (const auto& [key, e] : discEntries_)
    if (!e.folder && !e.hidden && UpperName(ParentOf(e.path)) == parent &&
        WildMatch(pattern, NameOf(e.path)))
      return NameOf(e.path);
  for (const auto& [key, n] : nodes_)
    if (!n.folder && UpperName(ParentOf(n.path)) == parent && WildMatch(pattern, NameOf(n.path)))
      return NameOf(n.path);
  return "";
}

std::int64_t ReaderMachine::fileLength(const std::string& path) {
  const std::string f = full(path);
  if (const TableFile* table = tableAt(f)) return table->length;
  if (const DiscEntry* e = discEntry(f); e && !e->folder) return 0;
  if (const Node* n = node(f); n && !n->folder) return static_cast<std::int64_t>(n->data.size());
  Raise(err::FileNotFound);
}

std::int64_t ReaderMachine::lastWriteTime(const std::string& path) {
  const std::string f = full(path);
  if (const DiscEntry* e = discEntry(f); e && !e->folder) return 0;
  if (const Node* n = node(f); n && !n->folder) return 1;
  Raise(err::FileNotFound);
}

bool ReaderMachine::pathExists(const std::string& path) {
  if (path.find_first_of("*?") != std::string::npos) return false;
  const std::string f = full(path);
  return isFolder(f) || discEntry(f) != nullptr || node(f) != nullptr || tableAt(f) != nullptr;
}

std::string ReaderMachine::readText(const std::string& path, std::size_t count) {
  const std::string f = full(path);
  // The text as the checker read it, with the same call and the same count.
  if (const TableFile* table = tableAt(f)) return table->text;
  if (const DiscEntry* e = discEntry(f); e && !e->folder) return "";
  if (const Node* n = node(f); n && !n->folder) return n->data.substr(0, count);
  Raise(err::FileNotFound);
}

std::string ReaderMachine::readTextLine(const std::string& path) {
  const Node* n = node(full(path));
  if (n == nullptr) Raise(err::FileNotFound);
  if (n->data.empty()) Raise(err::PastEndOfFile);
  return n->data.substr(0, n->data.find_first_of("\r\n"));
}

void ReaderMachine::writeNewTextLine(const std::string& path, const std::string& line) {
  const std::string f = full(path);
  requireWritable(f);
  if (!isFolder(ParentOf(f))) Raise(err::PathNotFound);
  if (pathExists(f)) Raise(err::PathFileAccess);
  put(f, false, line + "\r\n");
}

std::unique_ptr<BinaryFile> ReaderMachine::openRead(const std::string& path) {
  const std::string f = full(path);
  if (const DiscEntry* e = discEntry(f); e && !e->folder)
    return std::make_unique<ReaderFile>(*this, f, false, "");
  if (const Node* n = node(f); n && !n->folder)
    return std::make_unique<ReaderFile>(*this, f, false, n->data);
  Raise(err::FileNotFound);
}

std::unique_ptr<BinaryFile> ReaderMachine::openWrite(const std::string& path) {
  const std::string f = full(path);
  requireWritable(f);
  if (!isFolder(ParentOf(f))) Raise(err::PathNotFound);
  if (isFolder(f)) Raise(err::PermissionDenied);
  put(f, false, "");
  return std::make_unique<ReaderFile>(*this, f, false, "");
}

void ReaderMachine::deleteFile(const std::string& path) {
  const std::string f = full(path);
  requireWritable(f);
  const Node* n = node(f);
  if (n == nullptr) Raise(err::FileNotFound);
  if (n->folder) Raise(err::PermissionDenied);
  remove(f);
}

void ReaderMachine::replaceFile(const std::string& from, const std::string& to) {
  const std::string source = full(from), target = full(to);
  requireWritable(target);
  const Node* n = node(source);
  if (n == nullptr || n->folder) Raise(err::FileNotFound);
  if (!isFolder(ParentOf(target))) Raise(err::PathNotFound);
  const std::string data = n->data;
  remove(source);
  put(target, false, data);
}

std::unique_ptr<NewFile> ReaderMachine::createNew(const std::string& path) {
  const std::string f = full(path);
  requireWritable(f);
  if (!isFolder(ParentOf(f))) Raise(err::PathNotFound);
  if (pathExists(f)) Raise(err::PathFileAccess);
  put(f, false, "");
  return std::make_unique<ReaderFile>(*this, f, true, "");
}

void ReaderMachine::makeFolder(const std::string& path) {
  if (path.empty()) Raise(err::PathNotFound);
  const std::string f = full(path);
  requireWritable(f);
  if (pathExists(f)) Raise(err::PathFileAccess);
  if (!isFolder(ParentOf(f))) Raise(err::PathNotFound);
  put(f, true, "");
  foldersMade.push_back(f);
}

bool ReaderMachine::folderExists(const std::string& path) {
  return isFolder(full(path));
}

void ReaderMachine::changeDirectory(const std::string& path) {
  if (path.empty()) Raise(err::PathNotFound);
  const std::string f = full(path);
  if (!isFolder(f)) Raise(err::PathNotFound);
  if (f.size() > kMaxCurrentDirectory) Raise(err::BadFileName);
  directories_[Letter(f[0])] = stored(f);
}

void ReaderMachine::changeDrive(const std::string& text) {
  if (text.empty()) return;
  if (!driveThere(text[0])) Raise(err::DeviceUnavailable);
  current_ = Letter(text[0]);
}

std::string ReaderMachine::currentDirectory() {
  return directories_.at(current_);
}

void ReaderMachine::startProgram(const std::string& commandLine) {
  // Windows takes at most 32,767 characters with the closing zero, and a zero ends the line.
  if (commandLine.size() > 32766 || commandLine.find('\0') != std::string::npos)
    Raise(err::BadFileName);
  ProgramLookup found = findProgram(commandLine);
  if (found.error != 0) {
    refused.push_back(found);
    Raise(found.error);
  }
  started.push_back({commandLine, currentDirectory(), found});
}

void ReaderMachine::endProgram(int exitCode) {
  throw LauncherEnded{exitCode};
}

// --- Toolkit --------------------------------------------------------------------------------

int ReaderMachine::messageBox(const std::string& text, int style, const std::string& title) {
  messages.push_back({text, title, style});
  return style == mb::YesNoQuestion ? mb::No : mb::Ok;
}

ControlFactory& ReaderMachine::controls() {
  return *controls_;
}

}  // namespace kolvar::check
