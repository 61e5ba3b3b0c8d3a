// The association table (Kolvar.ext): file extensions to command templates.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace kolvar {

// Tables longer than this are not read.
inline constexpr long long kMaxTableBytes = 32000;

// The template of ext in the table text, trimmed; empty when the table has no entry.
std::string LookupExt(const std::string& ext, const std::string& text);

// Where LookupExt finds the entry of ext: the position in text at which its line begins;
// npos when there is none.
std::size_t EntryPosition(const std::string& ext, const std::string& text);

// True for the extension of programs, which never look in a table.
bool IsProgramExt(const std::string& ext);

// The template for ext from the entries of the tables in the order searched: "{PC}" for
// programs, else the first entry that is not empty (a table is asked only when those before it
// gave nothing), else "{C}".
std::string ChooseTemplate(const std::string& ext, const std::function<std::string()>& winEntry,
                           const std::function<std::string()>& discEntry);

// The command template for the file's extension: "{PC}" for programs, else the entry of the
// Windows-directory table, else that of the table beside the launcher, else "{C}".
std::string TemplateForFile(const std::string& ext);

}  // namespace kolvar
