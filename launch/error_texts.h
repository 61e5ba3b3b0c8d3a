// The Hungarian texts of the failures the launcher reports itself.
#pragma once

#include <array>
#include <string>

namespace kolvar {

// Indexed by error number; empty where the launcher has no text of its own.
extern std::array<std::string, 100> ErrText;

// Sets AppTitle and fills ErrText.
void InitErrTexts();

enum class ReportForm { RunFailure, CopyFailure, FolderFailure };

// The text and title a report of this form shows for error number n.
std::string ErrorReportText(ReportForm form, int n);
std::string ErrorReportTitle(ReportForm form);
// Shows the report (exclamation box); the caller decides what follows.
void ErrorReport(ReportForm form, int n);

}  // namespace kolvar
