// UTF-8 <-> UTF-16 for the test driver: expected texts are written as UTF-8 literals and
// compared with what Windows shows (UTF-16).
#pragma once

#include <string>
#include <string_view>

namespace e2e {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace e2e
