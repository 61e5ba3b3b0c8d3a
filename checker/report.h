// The checker's plain-text report, and the form it takes in a file or a pipe.
#pragma once

#include <string>

#include "checker/check.h"

namespace kolvar::check {

// The header names the root, the drive and the tables; then the groups of files, each with
// its count, the faults and the notes, and a summary line with the counts of all of them.
// With faultsOnly the file lists and the notes give way to one line per group with its count,
// so a disc of many thousands of files still fits on a screen or two.
std::string FormatReport(const Disc& disc, const std::string& root, const Result& result,
                         bool faultsOnly = false);

// What a file or a pipe gets, so that Notepad and the editors of every code page read it
// right: UTF-8 behind a byte-order mark (written once, before a stream's first text) and CR LF
// for each line end.
inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";
std::string WithCrLf(const std::string& text);

}  // namespace kolvar::check
