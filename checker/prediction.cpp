#include "checker/prediction.h"

namespace kolvar::check {

const char* NameOf(Action action) {
  switch (action) {
    case Action::Open:
      return "open";
    case Action::Start:
      return "start";
    case Action::Copy:
      return "copy";
  }
  return "";
}

const char* NameOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Window:
      return "window";
    case Outcome::Started:
      return "started";
    case Outcome::Copied:
      return "copied";
    case Outcome::Report:
      return "report";
  }
  return "";
}

const char* NameOf(ProgramPlace place) {
  switch (place) {
    case ProgramPlace::None:
      return "";
    case ProgramPlace::Disc:
      return "disc";
    case ProgramPlace::Search:
      return "search";
    case ProgramPlace::Reader:
      return "reader";
  }
  return "";
}

}  // namespace kolvar::check
