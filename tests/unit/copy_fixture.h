// The copy action on the simulated machine: a disc file of chosen bytes, the copy window, and
// what a test reads back (files on the machine, the bar's percentages).
#pragma once

#include <set>
#include <sstream>

#include "copy/copy_engine.h"
#include "tests/unit/window_fixture.h"

namespace kolvar::test {

inline const std::string kSource = "D:\\ARC\\A.PDF";
inline const std::string kRecordFile = "C:\\WINDOWS\\Kolvar.log";

class CopyFixture : public WindowFixture {
 protected:
  // size bytes that are not all alike, NUL, CR and LF among them.
  static std::string Bytes(std::size_t size, unsigned seed = 1) {
    std::string out(size, '\0');
    unsigned x = seed;
    for (char& c : out) {
      x = x * 1103515245u + 12345u;
      c = static_cast<char>(x >> 16);
    }
    return out;
  }

  // The copy window ({C}) for kSource holding size bytes.
  std::string OpenCopyWindow(std::size_t size, const std::string& tmpl = "{C}") {
    machine.file(kSource, Bytes(size));
    return Open(kSource, tmpl);
  }

  // Full paths of every file on the machine.
  std::set<std::string> Files() const {
    std::set<std::string> out;
    std::istringstream lines(machine.dump());
    std::string line;
    while (std::getline(lines, line)) {
      auto at = line.rfind(" (");
      if (at != std::string::npos && line.ends_with(" bytes)")) out.insert(line.substr(0, at));
    }
    return out;
  }

  // The percentage each drawn box stands for (the bar is 346 pixels wide, so each
  // percentage has a width of its own).
  std::vector<int> Percentages() {
    std::vector<int> out;
    for (const sim::DrawnBox& b : bar().boxes) {
      int pct = -1;
      for (int p = 0; p <= 100; ++p)
        if (static_cast<int>(bar().scaleWidth() * (p / 100.0)) == b.x2) pct = p;
      out.push_back(pct);
    }
    return out;
  }

  // Every box is a blue bar from the left edge, the full height of the box.
  void ExpectBarBoxes() {
    for (const sim::DrawnBox& b : bar().boxes) {
      EXPECT_EQ(b.x1, 0);
      EXPECT_EQ(b.y1, 0);
      EXPECT_EQ(b.y2, bar().scaleHeight());
      EXPECT_EQ(b.colour, 0x00FF0000u);
    }
  }

  std::string Copy() {
    return Act([&] { ASSERT_TRUE(button(f().btnCopy).click()); });
  }
};

}  // namespace kolvar::test
