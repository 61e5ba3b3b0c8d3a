// The association table (Kolvar.ext): file extensions to command templates.
#pragma once

#include <string>

namespace kolvar {

// Tables longer than this are not read.
inline constexpr long long kMaxTableBytes = 32000;

// The template of ext in the table text, trimmed; empty when the table has no entry.
std::string LookupExt(const std::string& ext, const std::string& text);

// The command template for the file's extension: "{PC}" for programs, else the entry of the
// Windows-directory table, else that of the table beside the launcher, else "{C}".
std::string TemplateForFile(const std::string& ext);

}  // namespace kolvar
