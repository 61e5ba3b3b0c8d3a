// The checker's plain-text report.
#pragma once

#include <string>

#include "checker/check.h"

namespace kolvar::check {

// The header names the root, the drive and the tables; then the groups of files, the faults
// and the notes, and a last line with the count of faults.
std::string FormatReport(const Disc& disc, const std::string& root, const Result& result);

}  // namespace kolvar::check
