// Every moment of a copy in which the window's events run: the user acts in pump 1, 2, ... of
// a small copy in turn, and each run ends in one of the promised states. A Stop notice shown
// or the window closed means nothing kept; otherwise the file is complete and remembered, and
// no file that appeared at the destination was replaced without the question.
#include <algorithm>

#include "tests/unit/copy_fixture.h"

namespace kolvar::test {
namespace {

const std::string kFolder = "C:\\OUT";
const std::string kDestination = kFolder + "\\A.PDF";
const std::string kQuestion = "Kolvar | 292 | A file már létezik. Felülírjam?";
const std::string kOldRecord = "C:\\OLD\r\n";
const std::size_t kSize = 3 * 2048 + 17;
// More pumps than a run of this copy has (checked below), so every pump gets its turn.
constexpr int kPumpsTried = 16;

enum class Doing { Nothing, Stop, Close, Esc, AppearNo, AppearYes };

const char* NameOf(Doing act) {
  switch (act) {
    case Doing::Nothing:
      return "Nothing";
    case Doing::Stop:
      return "Stop";
    case Doing::Close:
      return "Close";
    case Doing::Esc:
      return "Esc";
    case Doing::AppearNo:
      return "AppearThenNo";
    case Doing::AppearYes:
      return "AppearThenYes";
  }
  return "";
}

struct Moment {
  Doing act;
  bool overwrite;  // a file had the name before the copy, and the user agreed to replace it
  int pump;        // the pump in which the user (or another program) acts
};

class CopyMoment : public CopyFixture, public ::testing::WithParamInterface<Moment> {
 protected:
  // Runs the copy with act delivered in pump `pump`; the copy waits on its destination in
  // one block's write and in the final flush, as a slow stick makes it.
  void RunCopy(const Moment& m) {
    machine.file(kRecordFile, kOldRecord).folder("C:\\OLD").folder(kFolder);
    if (m.overwrite) {
      machine.file(kDestination, old);
      machine.answers.push_back(mb::Yes);
    }
    if (m.act == Doing::AppearYes) machine.answers.push_back(mb::Yes);
    ASSERT_EQ(OpenCopyWindow(kSize), "returned");
    text(f().txtCopy).setText(kFolder);
    before = Files();
    enabledBefore = Enabled();
    machine.stall("write", 2, kFolder, /*skip=*/1);
    machine.stall("finish", 2, kFolder);
    machine.onPump = [&](int pump) {
      if (pump == m.pump) Deliver(m.act);
    };
    outcome = Copy();
  }

  void Deliver(Doing act) {
    switch (act) {
      case Doing::Nothing:
        break;
      case Doing::Stop:
        machine.answers.push_front(mb::Ok);  // the notice's, before any question's
        noticeShown = button(f().btnStop).click();
        break;
      case Doing::Close:
        window().close();
        closed = true;
        break;
      case Doing::Esc:
        // The dialog key clicks the cancel button, when it is there to be clicked.
        for (Button* b : {f().btnExit.get(), f().btnStop.get(), f().btnCopy.get()}) {
          auto& button = static_cast<sim::SimButton&>(*b);
          if (button.isCancel) button.click();
        }
        break;
      case Doing::AppearNo:
      case Doing::AppearYes:
        machine.file(kDestination, theirs);  // another program writes the name
        appeared = true;
        break;
    }
  }

  const std::string old = Bytes(5000, 7);
  const std::string theirs = Bytes(4000, 3);
  std::set<std::string> before;
  std::string enabledBefore;
  std::string outcome;
  bool noticeShown = false;
  bool closed = false;
  bool appeared = false;
};

// A plain run of the copy: how many pumps it has.
TEST_F(CopyMoment, EveryPumpOfTheCopyIsTried) {
  RunCopy({Doing::Nothing, false, 0});
  EXPECT_EQ(outcome, "exit 0");
  EXPECT_GE(machine.pumps, 8);  // the preparation's, the blocks', the waits'
  EXPECT_LT(machine.pumps, kPumpsTried);
}

TEST_P(CopyMoment, EndsKeepingNothingOrAllAndReplacesNothingUnasked) {
  const Moment& m = GetParam();
  RunCopy(m);
  // What had the name when the copy ended, had the copy kept nothing.
  const bool there = appeared || m.overwrite;
  const std::string other = appeared ? theirs : old;
  const std::vector<std::string> shown = Shown();
  const bool questioned = std::find(shown.begin(), shown.end(), kQuestion) != shown.end();
  std::set<std::string> files = before;
  if (there) files.insert(kDestination);

  if (noticeShown || closed) {
    EXPECT_EQ(outcome, "exit 0");
    if (there) {
      EXPECT_EQ(machine.content(kDestination), other);
    } else {
      EXPECT_FALSE(machine.exists(kDestination));
    }
    EXPECT_EQ(machine.content(kRecordFile), kOldRecord);
  } else if (there && !m.overwrite && m.act == Doing::AppearNo) {
    // Asked, before the copy or at its end, and refused: the controls come back.
    EXPECT_EQ(outcome, "returned");
    EXPECT_TRUE(questioned);
    EXPECT_EQ(machine.content(kDestination), theirs);
    EXPECT_EQ(machine.content(kRecordFile), kOldRecord);
    EXPECT_EQ(Enabled(), enabledBefore);
    EXPECT_FALSE(f().btnStop->visible());
  } else {
    EXPECT_EQ(outcome, "exit 0");
    EXPECT_EQ(machine.content(kDestination), Bytes(kSize)) << machine.dump();
    EXPECT_EQ(machine.content(kRecordFile), kFolder + "\r\n");
    files.insert(kDestination);
    files.insert(kRecordFile);
    // A file that had the name was replaced only after a yes.
    if (there) {
      EXPECT_TRUE(questioned);
    }
  }
  EXPECT_EQ(Files(), files) << machine.dump();  // no temporary file anywhere
  EXPECT_EQ(machine.content(kSource), Bytes(kSize));
}

std::vector<Moment> AllMoments() {
  std::vector<Moment> out;
  for (Doing act : {Doing::Stop, Doing::Close, Doing::Esc, Doing::AppearNo, Doing::AppearYes})
    for (bool overwrite : {false, true})
      for (int pump = 1; pump <= kPumpsTried; ++pump) out.push_back({act, overwrite, pump});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Moments, CopyMoment, ::testing::ValuesIn(AllMoments()),
                         [](const ::testing::TestParamInfo<Moment>& info) {
                           const Moment& m = info.param;
                           return std::string(NameOf(m.act)) +
                                  (m.overwrite ? "_Overwrite" : "_NewFile") + "_Pump" +
                                  std::to_string(m.pump);
                         });

// The window is closed while the question about a file that appeared is up: whatever the
// answer, nothing is kept and that file stays.
TEST_F(CopyFixture, ACloseDuringTheLateQuestionKeepsNothing) {
  for (int answer : {mb::Yes, mb::No}) {
    SCOPED_TRACE(answer == mb::Yes ? "Yes" : "No");
    UnloadFrmStart();
    machine.messages.clear();
    machine.file(kRecordFile, kOldRecord).folder("C:\\OLD").folder(kFolder);
    machine.removeNode(machine.full(kDestination));
    ASSERT_EQ(OpenCopyWindow(kSize), "returned");
    text(f().txtCopy).setText(kFolder);
    const std::set<std::string> before = Files();
    const int start = machine.pumps;
    machine.onPump = [&](int pump) {
      if (pump == start + 3) machine.file(kDestination, "theirs");
    };
    machine.onMessage = [&](const sim::ShownMessage& m) {
      if (m.text == "A file már létezik. Felülírjam?") window().close();
    };
    machine.answers = {answer};

    EXPECT_EQ(Copy(), "exit 0");
    EXPECT_EQ(Shown(), std::vector<std::string>{kQuestion});
    EXPECT_EQ(machine.content(kDestination), "theirs");
    EXPECT_EQ(machine.content(kRecordFile), kOldRecord);
    std::set<std::string> files = before;
    files.insert(kDestination);
    EXPECT_EQ(Files(), files) << machine.dump();
  }
}

// A file held open elsewhere refuses to be replaced for a while: the copy tries again with the
// window's events handled in between, for about a second, and a Stop meanwhile keeps nothing.
// The second runs from the first refusal after the user's answer: a file that takes the name
// during the copy gets the late question, and the time spent reading it costs no patience.
struct HeldCase {
  std::string name;
  int refusals;   // how often the held file refuses (-1: always)
  int stopAfter;  // the pump after the first refusal in which Stop is clicked (0: none)
  bool late;      // the file appears during the copy; Yes to the late question comes after 2 s
  std::string outcome;
  bool copied;
};

class CopyOntoAHeldFile : public CopyFixture, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(CopyOntoAHeldFile, IsTriedAgainWithTheWindowLive) {
  const HeldCase& c = GetParam();
  const std::string old = Bytes(5000, 7);
  machine.file(kRecordFile, kOldRecord).folder("C:\\OLD").folder(kFolder);
  if (!c.late) machine.file(kDestination, old);
  machine.answers.push_back(mb::Yes);
  ASSERT_EQ(OpenCopyWindow(kSize), "returned");
  text(f().txtCopy).setText(kFolder);
  machine.tickStep = 10;
  const int pumpsBefore = machine.pumps;
  int refused = 0;
  int pumpsAtFirstRefusal = -1;
  machine.holds = [&](const std::string& path) {
    EXPECT_EQ(path, kDestination);
    if (c.refusals >= 0 && refused >= c.refusals) return false;
    if (refused++ == 0) pumpsAtFirstRefusal = machine.pumps;
    return true;
  };
  machine.onPump = [&](int pump) {
    // The busy state's pump comes first; the next one is the copy's own.
    if (c.late && pump == pumpsBefore + 2) machine.file(kDestination, old);
    if (c.stopAfter > 0 && pumpsAtFirstRefusal >= 0 && pump == pumpsAtFirstRefusal + c.stopAfter) {
      EXPECT_TRUE(button(f().btnStop).click());
    }
  };
  machine.onMessage = [&](const sim::ShownMessage& m) {
    if (c.late && m.text == "A file már létezik. Felülírjam?") machine.ticks += 2000;
  };

  EXPECT_EQ(Copy(), c.outcome);
  EXPECT_EQ(Shown().front(), kQuestion);
  EXPECT_EQ(machine.content(kDestination), c.copied ? Bytes(kSize) : old);
  EXPECT_EQ(machine.content(kRecordFile), c.copied ? kFolder + "\r\n" : kOldRecord);
  if (c.refusals > 0) {
    EXPECT_EQ(machine.pumps - pumpsAtFirstRefusal, c.refusals);
  }
  if (c.stopAfter > 0) {
    EXPECT_EQ(Shown().back(), "Kolvar | 48 | A másolás megszakítva.");
    EXPECT_EQ(machine.pumps, pumpsAtFirstRefusal + c.stopAfter);  // no pump after the Stop
  } else if (c.refusals < 0) {
    EXPECT_EQ(Shown().back(), "Hiba | 48 | A hozzáférés nem engedélyezett!");
    // Tried again about a second long: the clock moves 10 ms at every reading.
    EXPECT_GT(refused, 30);
    EXPECT_LT(refused, 110);
  }
  std::set<std::string> files = {kDestination, kRecordFile, kSource, "D:\\Kolvar.ext"};
  EXPECT_EQ(Files(), files) << machine.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Held, CopyOntoAHeldFile,
    ::testing::Values(HeldCase{"ReleasedSoon", 3, 0, false, "exit 0", true},
                      HeldCase{"NeverReleased", -1, 0, false, "exit 1", false},
                      HeldCase{"StopWhileHeld", -1, 2, false, "exit 0", false},
                      HeldCase{"LateYesThenReleasedSoon", 3, 0, true, "exit 0", true},
                      HeldCase{"LateYesThenNeverReleased", -1, 0, true, "exit 1", false}),
    CaseName());

}  // namespace
}  // namespace kolvar::test
