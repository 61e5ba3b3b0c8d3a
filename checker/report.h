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

// The predictions for programs and tests, one line per file and action, its fields separated
// by tabs (tabs and line ends inside them shown as <TAB>, <CR>, <LF>):
//   FILE  ACTION  OUTCOME  [exit N]  [box TITLE: TEXT (BUTTONS)]...  [start COMMAND LINE]
//         [program PATH]  [in FOLDER]  [made FOLDER]...  [copied PATH]  [recorded FOLDER]
// ACTION is open, start or copy; OUTCOME window, started, copied or report; "exit" is missing
// while Kolvar goes on; BUTTONS are OK, OK/Cancel, Yes/No or Yes/No/Cancel. After an open that
// shows the window, one more line tells the window as it comes up:
//   FILE  shown  caption TEXT  command TEXT  folder TEXT  frame TEXT  enabled BITS
// BITS: 1 or 0 for txtStart btnStart txtCopy btnCopy drvCopy dirCopy btnExit.
std::string FormatPredictions(const std::vector<FilePrediction>& predictions);

// What a file or a pipe gets, so that Notepad and the editors of every code page read it
// right: UTF-8 behind a byte-order mark (written once, before a stream's first text) and CR LF
// for each line end.
inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";
std::string WithCrLf(const std::string& text);

}  // namespace kolvar::check
