#include "tests/sim/sim_machine.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <utility>

#include "platform/errors.h"
#include "platform/name_case.h"
#include "platform/name_match.h"
#include "tests/sim/sim_controls.h"

namespace kolvar::sim {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool HasUtf8Mark(const std::string& data) {
  return data.rfind("\xEF\xBB\xBF", 0) == 0;
}

// Characters of a UTF-8 text, as UTF-16 units counted by Windows (close enough: a character
// outside the basic plane counts once).
std::size_t Characters(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

char DriveLetterOf(const std::string& fullPath) {
  return fullPath.empty() ? 0 : fullPath[0];
}

std::string LastComponent(const std::string& fullPath) {
  auto pos = fullPath.find_last_of('\\');
  return pos == std::string::npos ? fullPath : fullPath.substr(pos + 1);
}

// An open file. Made by createNew it is marked: closed or discarded before keep(), or dropped
// while open (the program ended while it was being written), it is removed.
class SimFile final : public NewFile {
 public:
  SimFile(SimMachine& machine, std::string fullPath, bool marked = false)
      : machine_(machine), path_(std::move(fullPath)), marked_(marked) {}
  ~SimFile() override {
    if (marked_) machine_.removeNode(path_);
  }

  std::int64_t length() override {
    SimMachine::Node& n = open("length");
    return static_cast<std::int64_t>(n.data.size());
  }
  std::size_t read(char* buffer, std::size_t count) override {
    SimMachine::Node& n = open("read");
    if (position_ >= n.data.size()) return 0;
    std::size_t got = std::min(count, n.data.size() - position_);
    std::memcpy(buffer, n.data.data() + position_, got);
    position_ += got;
    return got;
  }
  void write(const char* data, std::size_t count) override {
    SimMachine::Node& n = open("write");
    if (n.data.size() < position_ + count) n.data.resize(position_ + count);
    std::memcpy(n.data.data() + position_, data, count);
    position_ += count;
    n.written = machine_.nextWriteTime();
  }
  void close() override {
    if (closed_) return;
    closed_ = true;
    if (std::exchange(marked_, false)) {
      machine_.removeNode(path_);
      return;
    }
    machine_.check("close", path_);
  }
  std::span<const char> lend(std::size_t count) override {
    lent_.resize(count);
    lent_.resize(read(lent_.data(), count));
    return lent_;
  }
  void keep() override {
    open("keep");
    marked_ = false;
  }
  void finish() override { open("finish"); }
  Placing place(const std::string& target, bool replace) override {
    if (closed_) Raise(err::BadFileName);
    machine_.check("place", target);
    const std::string to = machine_.full(target);
    SimMachine::Node* there = machine_.node(to);
    if (there != nullptr) {
      // A folder is never replaced: Windows refuses the rename, and Win32Os reports it so.
      if (there->folder) Raise(err::PathFileAccess);
      if (!replace) return Placing::NameTaken;
      if (there->readOnly) Raise(err::PermissionDenied);
      if (machine_.holds && machine_.holds(there->path)) return Placing::Held;
    }
    machine_.moveNode(path_, to);
    path_ = machine_.full(to);
    marked_ = false;
    return Placing::Placed;
  }
  void discard() override {
    if (closed_) return;
    closed_ = true;
    marked_ = false;
    machine_.check("discard", path_);
    machine_.removeNode(path_);
  }
  // Still marked, the file goes when it is dropped, as with the end of the program.
  void abandon() override {
    if (closed_) return;
    if (!marked_) {
      discard();
      return;
    }
    machine_.check("abandon", path_);
    closed_ = true;
  }
  std::unique_ptr<Transfer> copyFrom(BinaryFile& source, std::int64_t count) override;

 private:
  SimMachine::Node& open(const std::string& op) {
    if (closed_) Raise(err::BadFileName);
    machine_.check(op, path_);
    SimMachine::Node* n = machine_.node(path_);
    if (!n) Raise(err::BadFileName);
    return *n;
  }

  SimMachine& machine_;
  std::string path_;
  bool marked_;
  std::size_t position_ = 0;
  bool closed_ = false;
  std::string lent_;
};

// The system's worker, simulated: each look at the transfer moves one more 2048-byte block
// by a read of the source and a write of the file, and after the whole blocks the rest (none,
// perhaps) in one more, so the faults and waits of those calls strike where the copy's own
// blocks would meet them.
class SimTransfer final : public Transfer {
 public:
  SimTransfer(BinaryFile& from, NewFile& to, std::int64_t count)
      : from_(from), to_(to), left_(count) {}

  Progress wait(std::int64_t, unsigned) override {
    if (!done_ && !failed_) {
      const std::size_t take = left_ >= static_cast<std::int64_t>(kBlock)
                                   ? kBlock
                                   : static_cast<std::size_t>(left_);  // the rest at the end
      std::string bytes(take, '\0');
      failed_ = true;  // until the block is through: a failure ends the transfer
      if (from_.read(bytes.data(), take) != take) Raise(err::PastEndOfFile);
      to_.write(bytes.data(), take);
      failed_ = false;
      left_ -= static_cast<std::int64_t>(take);
      moved_ += static_cast<std::int64_t>(take);
      done_ = take < kBlock;
    }
    return Progress{moved_, done_, false};
  }

 private:
  static constexpr std::size_t kBlock = 2048;
  BinaryFile& from_;
  NewFile& to_;
  std::int64_t left_;
  std::int64_t moved_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

std::unique_ptr<Transfer> SimFile::copyFrom(BinaryFile& source, std::int64_t count) {
  open("copyFrom");
  return std::make_unique<SimTransfer>(source, *this, count);
}

}  // namespace

SimMachine::SimMachine() : controls_(std::make_unique<SimControlFactory>(*this)) {}
SimMachine::~SimMachine() = default;

// --- building ------------------------------------------------------------------------------

SimMachine& SimMachine::addDrive(char letter, DriveState state, const std::string& label) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  std::string root = std::string(1, letter) + ":\\";
  drives_[letter] = Drive{state, label, root};
  nodes_[key(root)] = Node{root, true, false, false, ""};
  return *this;
}

SimMachine& SimMachine::setDriveState(char letter, DriveState state) {
  drives_.at(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))).state = state;
  return *this;
}

SimMachine& SimMachine::folder(const std::string& path) {
  std::string f = full(path);
  std::string parent = parentOf(f);
  if (!parent.empty() && !node(parent)) folder(parent);
  if (!node(f)) nodes_[key(f)] = Node{f, true, false, false, ""};
  return *this;
}

SimMachine& SimMachine::file(const std::string& path, const std::string& content, bool hidden,
                             bool system) {
  std::string f = full(path);
  folder(parentOf(f));
  nodes_[key(f)] = Node{f, false, hidden, system, content};
  nodes_[key(f)].written = nextWriteTime();
  return *this;
}

SimMachine& SimMachine::readOnly(const std::string& path, bool on) {
  node(full(path))->readOnly = on;
  return *this;
}

SimMachine& SimMachine::setWindowsDirectory(const std::string& path) {
  windowsDirectory_ = path;
  return *this;
}
SimMachine& SimMachine::setOwnFolder(const std::string& path) {
  ownFolder_ = path;
  return *this;
}
SimMachine& SimMachine::setLocalAppData(const std::string& path) {
  localAppData_ = path;
  return *this;
}
SimMachine& SimMachine::setWriteTime(const std::string& path, std::int64_t time) {
  Node* n = node(full(path));
  if (n) n->written = time;
  return *this;
}
SimMachine& SimMachine::setCommandLine(const std::string& text) {
  commandLine_ = text;
  return *this;
}
SimMachine& SimMachine::setCurrent(const std::string& path) {
  std::string f = full(path);
  current_ = DriveLetterOf(f);
  drives_.at(current_).directory = f;
  return *this;
}

// --- reading --------------------------------------------------------------------------------

bool SimMachine::exists(const std::string& path) const {
  return node(full(path)) != nullptr;
}

bool SimMachine::isFolder(const std::string& path) const {
  const Node* n = node(full(path));
  return n && n->folder;
}

std::string SimMachine::content(const std::string& path) const {
  const Node* n = node(full(path));
  return n ? n->data : std::string();
}

std::string SimMachine::dump() const {
  std::ostringstream out;
  for (const auto& [k, n] : nodes_) {
    out << n.path << (n.folder ? "\\" : "") << (n.hidden ? " [hidden]" : "")
        << (n.system ? " [system]" : "");
    if (!n.folder) out << " (" << n.data.size() << " bytes)";
    out << "\n";
  }
  for (const auto& [letter, d] : drives_)
    out << letter << ": current " << d.directory
        << (d.state == DriveState::NotReady ? " (not ready)" : "") << "\n";
  out << "current drive " << current_ << "\n";
  return out.str();
}

std::string SimMachine::driveDirectory(char letter) const {
  return drives_.at(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))).directory;
}

// --- paths ----------------------------------------------------------------------------------

// Names are one name in any case, for every letter, as Windows compares them.
std::string SimMachine::key(const std::string& fullPath) {
  return UpperName(fullPath);
}

std::string SimMachine::parentOf(const std::string& fullPath) {
  if (fullPath.size() <= 3) return "";
  auto pos = fullPath.find_last_of('\\');
  if (pos == 2) return fullPath.substr(0, 3);
  return fullPath.substr(0, pos);
}

const SimMachine::Drive* SimMachine::drive(char letter) const {
  auto it = drives_.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  return it == drives_.end() ? nullptr : &it->second;
}

std::string SimMachine::full(const std::string& given) const {
  // Windows reads "/" as "\\" in every path it is given.
  std::string path = given;
  std::replace(path.begin(), path.end(), '/', '\\');
  // Network paths are not part of this machine: as on Windows, no such path exists.
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') Raise(err::PathNotFound);
  char letter = current_;
  std::string rest = path;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    rest = path.substr(2);
  }
  std::string base;
  if (!rest.empty() && rest[0] == '\\') {
    base = "";
  } else {
    const Drive* d = drive(letter);
    base = d ? d->directory.substr(3) : "";
  }
  std::vector<std::string> parts;
  auto take = [&parts](const std::string& text) {
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, '\\')) {
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
        continue;
      }
      parts.push_back(part);
    }
  };
  take(base);
  take(rest);
  std::string result = std::string(1, letter) + ":\\";
  for (std::size_t i = 0; i < parts.size(); ++i) result += (i ? "\\" : "") + parts[i];
  return result;
}

SimMachine::Node* SimMachine::node(const std::string& fullPath) {
  auto it = nodes_.find(key(fullPath));
  return it == nodes_.end() ? nullptr : &it->second;
}

const SimMachine::Node* SimMachine::node(const std::string& fullPath) const {
  auto it = nodes_.find(key(fullPath));
  return it == nodes_.end() ? nullptr : &it->second;
}

void SimMachine::requireReadyDrive(const std::string& fullPath) const {
  const Drive* d = drive(DriveLetterOf(fullPath));
  if (!d) Raise(err::PathNotFound);
  if (d->state == DriveState::NotReady) Raise(err::DiskNotReady);
}

void SimMachine::requireNameableLength(const std::string& fullPath) {
  if (Characters(fullPath) > kMaxPathCharacters - 1) Raise(err::BadFileName);
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = fullPath.find('\\', start);
    const std::string name = fullPath.substr(start, end == std::string::npos ? end : end - start);
    if (Characters(name) > 255) Raise(err::BadFileName);
    if (end == std::string::npos) return;
    start = end + 1;
  }
}

SimMachine::Node& SimMachine::writableFile(const std::string& path) {
  std::string f = full(path);
  requireReadyDrive(f);
  Node* parent = node(parentOf(f));
  if (!parent || !parent->folder) Raise(err::PathNotFound);
  Node* n = node(f);
  if (n && (n->folder || n->readOnly)) Raise(err::PermissionDenied);
  if (!n) n = &(nodes_[key(f)] = Node{f, false, false, false, ""});
  n->written = nextWriteTime();
  return *n;
}

void SimMachine::removeNode(const std::string& fullPath) {
  nodes_.erase(key(fullPath));
}

// --- faults ---------------------------------------------------------------------------------

void SimMachine::fail(const std::string& op, int number, const std::string& pathPart, int skip,
                      int times) {
  faults_.push_back(Fault{op, number, Lower(pathPart), skip, times});
}

void SimMachine::stall(const std::string& op, int pumps, const std::string& pathPart, int skip,
                       int times) {
  stalls_.push_back(Fault{op, pumps, Lower(pathPart), skip, times});
}

// Whether a fault or stall set for op strikes this call on path; counts the call against it.
bool SimMachine::strikes(Fault& f, const std::string& op, const std::string& path) {
  if (f.op != op || f.times == 0) return false;
  if (!f.pathPart.empty() && Lower(path).find(f.pathPart) == std::string::npos) return false;
  if (f.skip > 0) {
    --f.skip;
    return false;
  }
  if (f.times > 0) --f.times;
  return true;
}

void SimMachine::check(const std::string& op, const std::string& path) {
  for (Fault& s : stalls_) {
    if (!strikes(s, op, path)) continue;
    for (int i = 0; i < s.number; ++i) pumpEvents();
  }
  for (Fault& f : faults_) {
    if (strikes(f, op, path)) Raise(f.number);
  }
}

// --- Os -------------------------------------------------------------------------------------

std::string SimMachine::windowsDirectory() {
  check("windowsDirectory", "");
  return windowsDirectory_;
}

std::string SimMachine::ownFolder() {
  return ownFolder_;
}

std::string SimMachine::commandLine() {
  return commandLine_;
}

std::string SimMachine::firstMatch(const std::string& path) {
  check("firstMatch", path);
  std::string f;
  try {
    f = full(path);
  } catch (const PlatformError&) {
    return "";
  }
  const Drive* d = drive(DriveLetterOf(f));
  if (!d) return "";
  if (d->state == DriveState::NotReady) Raise(err::DiskNotReady);
  std::string parent = parentOf(f);
  if (parent.empty()) return "";
  std::string pattern = LastComponent(f);
  std::string parentKey = key(parent);
  for (const auto& [k, n] : nodes_) {
    if (n.folder || n.hidden || n.system) continue;
    if (key(parentOf(n.path)) != parentKey) continue;
    if (WildMatch(pattern, LastComponent(n.path))) return LastComponent(n.path);
  }
  return "";
}

std::int64_t SimMachine::fileLength(const std::string& path) {
  check("fileLength", path);
  std::string f = full(path);
  requireReadyDrive(f);
  const Node* n = node(f);
  if (!n || n->folder) Raise(err::FileNotFound);
  return static_cast<std::int64_t>(n->data.size());
}

std::int64_t SimMachine::lastWriteTime(const std::string& path) {
  check("lastWriteTime", path);
  std::string f = full(path);
  requireReadyDrive(f);
  const Node* n = node(f);
  if (!n || n->folder) Raise(err::FileNotFound);
  return n->written;
}

bool SimMachine::pathExists(const std::string& path) {
  check("pathExists", path);
  if (path.find_first_of("*?") != std::string::npos) return false;
  return look(path) != nullptr;
}

const SimMachine::Node* SimMachine::look(const std::string& path) {
  std::string f;
  try {
    f = full(path);
  } catch (const PlatformError&) {
    return nullptr;
  }
  const Drive* d = drive(DriveLetterOf(f));
  if (!d) return nullptr;
  if (d->state == DriveState::NotReady) Raise(err::DiskNotReady);
  return node(f);
}

std::string SimMachine::readText(const std::string& path, std::size_t count) {
  check("readText", path);
  std::string f = full(path);
  requireReadyDrive(f);
  const Node* n = node(f);
  if (!n) Raise(err::FileNotFound);
  if (n->folder) Raise(err::PermissionDenied);
  // A text that starts with the UTF-8 byte-order mark is UTF-8: count characters, not bytes.
  if (!HasUtf8Mark(n->data)) return n->data.substr(0, count);
  std::string text = n->data.substr(3);
  std::size_t end = 0;
  for (std::size_t taken = 0; taken < count && end < text.size(); ++taken) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return text.substr(0, end);
}

std::string SimMachine::readTextLine(const std::string& path) {
  check("readTextLine", path);
  std::string f = full(path);
  requireReadyDrive(f);
  const Node* n = node(f);
  if (!n) Raise(err::FileNotFound);
  if (n->folder) Raise(err::PermissionDenied);
  // As on Windows, only the first kMaxLineBytes bytes are read.
  const std::string read = n->data.substr(0, kMaxLineBytes);
  const std::string text = HasUtf8Mark(read) ? read.substr(3) : read;
  if (text.empty()) Raise(err::PastEndOfFile);
  const std::size_t end = text.find_first_of("\r\n");
  if (end == std::string::npos && read.size() == kMaxLineBytes) Raise(err::PastEndOfFile);
  return text.substr(0, end);
}

void SimMachine::writeNewTextLine(const std::string& path, const std::string& line) {
  check("writeNewTextLine", path);
  std::string f = full(path);
  requireReadyDrive(f);
  requireNameableLength(f);
  const Node* parent = node(parentOf(f));
  if (!parent || !parent->folder) Raise(err::PathNotFound);
  if (node(f)) Raise(err::PathFileAccess);
  nodes_[key(f)] = Node{f, false, false, false, line + "\r\n"};
  nodes_[key(f)].written = nextWriteTime();
}

std::unique_ptr<BinaryFile> SimMachine::openRead(const std::string& path) {
  check("openRead", path);
  std::string f = full(path);
  requireReadyDrive(f);
  const Node* n = node(f);
  if (!n) Raise(err::FileNotFound);
  if (n->folder) Raise(err::PermissionDenied);
  return std::make_unique<SimFile>(*this, f);
}

std::unique_ptr<BinaryFile> SimMachine::openWrite(const std::string& path) {
  check("openWrite", path);
  Node& n = writableFile(path);
  n.data.clear();
  return std::make_unique<SimFile>(*this, n.path);
}

void SimMachine::deleteFile(const std::string& path) {
  check("deleteFile", path);
  std::string f = full(path);
  requireReadyDrive(f);
  const Node* n = node(f);
  if (!n) Raise(err::FileNotFound);
  if (n->folder || n->readOnly) Raise(err::PermissionDenied);
  nodes_.erase(key(f));
}

void SimMachine::moveNode(const std::string& fromFull, const std::string& to) {
  const std::string f = full(to);
  requireReadyDrive(f);
  const Node* parent = node(parentOf(f));
  if (!parent || !parent->folder) Raise(err::PathNotFound);
  Node moved = nodes_.at(key(fromFull));
  moved.path = f;
  nodes_.erase(key(fromFull));
  nodes_[key(f)] = std::move(moved);
}

void SimMachine::replaceFile(const std::string& from, const std::string& to) {
  check("replaceFile", to);
  std::string src = full(from);
  requireReadyDrive(src);
  const Node* s = node(src);
  if (!s || s->folder) Raise(err::FileNotFound);
  std::string data = s->data;
  const std::int64_t written = s->written;  // a move keeps the time of the file moved
  Node& target = writableFile(to);
  target.data = std::move(data);
  target.written = written;
  if (key(src) != key(target.path)) nodes_.erase(key(src));
}

std::unique_ptr<NewFile> SimMachine::createNew(const std::string& path) {
  check("createNew", path);
  std::string f = full(path);
  requireReadyDrive(f);
  const Node* parent = node(parentOf(f));
  if (!parent || !parent->folder) Raise(err::PathNotFound);
  if (node(f)) Raise(err::PathFileAccess);
  requireNameableLength(f);
  nodes_[key(f)] = Node{f, false, false, false, ""};
  return std::make_unique<SimFile>(*this, f, /*marked=*/true);
}

void SimMachine::makeFolder(const std::string& path) {
  check("makeFolder", path);
  if (path.empty()) Raise(err::PathNotFound);
  std::string f = full(path);
  requireReadyDrive(f);
  if (node(f)) Raise(err::PathFileAccess);
  const Node* parent = node(parentOf(f));
  if (!parent || !parent->folder) Raise(err::PathNotFound);
  requireNameableLength(f);
  nodes_[key(f)] = Node{f, true, false, false, ""};
}

bool SimMachine::folderExists(const std::string& path) {
  check("folderExists", path);
  const Node* n = look(path);
  return n && n->folder;
}

void SimMachine::changeDirectory(const std::string& path) {
  check("changeDirectory", path);
  if (path.empty()) Raise(err::PathNotFound);
  std::string f = full(path);
  requireReadyDrive(f);
  const Node* n = node(f);
  if (!n || !n->folder) Raise(err::PathNotFound);
  // Windows refuses a current directory longer than MAX_PATH holds, on any drive.
  if (Characters(n->path) - (n->path.back() == '\\' ? 1 : 0) > kMaxCurrentDirectory)
    Raise(err::BadFileName);
  drives_.at(DriveLetterOf(f)).directory = n->path;
}

void SimMachine::changeDrive(const std::string& text) {
  check("changeDrive", text);
  if (text.empty()) return;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) Raise(err::DeviceUnavailable);
  const Drive* d = drive(text[0]);
  if (!d) Raise(err::DeviceUnavailable);
  if (d->state == DriveState::NotReady) Raise(err::DiskNotReady);
  current_ = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

std::string SimMachine::inAnsiCodePage(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = [&](std::size_t at) {
      return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u;
    };
    // Three-byte sequences only: EF BC 81 to EF BD 9E, E3 80 80, E2 80 80 to E2 80 8A.
    const unsigned code =
        byte(i) >= 0xE0 && byte(i) < 0xF0 && (byte(i + 1) & 0xC0) == 0x80 &&
                (byte(i + 2) & 0xC0) == 0x80
            ? (byte(i) & 0x0Fu) << 12 | (byte(i + 1) & 0x3Fu) << 6 | (byte(i + 2) & 0x3Fu)
            : 0;
    if (code >= 0xFF01 && code <= 0xFF5E) {
      out += static_cast<char>(code - 0xFEE0);
    } else if (code == 0x3000 || (code >= 0x2000 && code <= 0x200A)) {
      out += ' ';
    } else {
      out += text[i];
      continue;
    }
    i += 2;
  }
  return out;
}

std::string SimMachine::currentDirectory() {
  return drives_.at(current_).directory;
}

void SimMachine::startProgram(const std::string& commandLine) {
  check("startProgram", commandLine);
  // Windows takes at most 32,767 characters with the closing zero, and a zero ends the line.
  if (commandLine.size() > 32766 || commandLine.find('\0') != std::string::npos)
    Raise(err::BadFileName);
  std::string program;
  if (!commandLine.empty() && commandLine[0] == '"') {
    program = commandLine.substr(1, commandLine.find('"', 1) - 1);
  } else {
    program = commandLine.substr(0, commandLine.find(' '));
  }
  if (program.empty()) Raise(err::InvalidArgument);
  std::string f = full(program);
  requireReadyDrive(f);
  const Node* n = node(f);
  if ((!n || n->folder) && LastComponent(f).find('.') == std::string::npos) n = node(f + ".exe");
  if (!n || n->folder) Raise(err::FileNotFound);
  started.push_back(StartedProgram{commandLine, currentDirectory()});
}

void SimMachine::endProgram(int exitCode) {
  throw ProgramEnded{exitCode};
}

// --- Toolkit --------------------------------------------------------------------------------

int SimMachine::messageBox(const std::string& text, int style, const std::string& title) {
  messages.push_back(ShownMessage{text, style, title});
  if (onMessage) onMessage(messages.back());
  if (!answers.empty()) {
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  return style == mb::YesNoQuestion ? mb::No : mb::Ok;
}

void SimMachine::pumpEvents() {
  ++pumps;
  if (onPump) onPump(pumps);
}

void SimMachine::sendEndKey() {
  ++endKeys;
  controls_->endKey();
}

ControlFactory& SimMachine::controls() {
  return *controls_;
}
SimControlFactory& SimMachine::simControls() {
  return *controls_;
}

}  // namespace kolvar::sim
