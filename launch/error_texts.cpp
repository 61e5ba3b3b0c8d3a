#include "launch/error_texts.h"

#include "launch/context.h"
#include "launch/text.h"
#include "platform/services.h"

namespace kolvar {

std::array<std::string, 100> ErrText;

void InitErrTexts() {
  Launch().AppTitle = Trim(Sys().appTitle());
  ErrText[52] = "Hibás file- vagy programnév!";
  ErrText[53] = "A file vagy a program nem létezik!";
  ErrText[57] = "I/O hiba!";
  ErrText[61] = "A lemezegység megtelt!";
  ErrText[67] = "Túl sok file van nyitva!";
  ErrText[68] = "A lemezegység nem elérhető!";
  ErrText[70] = "A hozzáférés nem engedélyezett!";
  ErrText[71] = "A lemezegység nincs készen!";
  ErrText[75] = "Útvonal vagy file elérési hiba!";
  ErrText[76] = "Nem létező vagy hibás útvonal!";
}

std::string ErrorReportText(ReportForm form, int n) {
  // Numbers outside the table get the generic text of their form.
  if (n >= 0 && n < static_cast<int>(ErrText.size()) && !ErrText[n].empty()) return ErrText[n];
  switch (form) {
    case ReportForm::RunFailure:
      return "Hiba a futtatáskor (" + std::to_string(n) + ") !";
    case ReportForm::CopyFailure:
      return "Hiba a másoláskor (" + std::to_string(n) + ") !";
    case ReportForm::FolderFailure:
      return "Nem tudom létrehozni a könyvtárat!";
  }
  return "";
}

std::string ErrorReportTitle(ReportForm form) {
  return form == ReportForm::FolderFailure ? "Hiba!" : "Hiba";
}

void ErrorReport(ReportForm form, int n) {
  Ui().messageBox(ErrorReportText(form, n), mb::Exclamation, ErrorReportTitle(form));
}

}  // namespace kolvar
