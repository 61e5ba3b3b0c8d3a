#include "tests/strict/layer/report.h"

#include <string>

namespace strict {

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

}  // namespace

void NoteLine(const std::wstring& line) {
  wchar_t name[1024];
  const DWORD length = GetEnvironmentVariableW(L"KOLVAR_STRICT_LOG", name, 1024);
  if (length == 0 || length >= 1024) return;
  HANDLE log = CreateFileW(name, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return;
  const std::string bytes = Utf8(line) + "\n";
  DWORD written = 0;
  WriteFile(log, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(log);
}

DWORD Note(const wchar_t* call, DWORD error, const wchar_t* rule, const std::wstring& path) {
  // Paths of thousands of characters are cut to their ends, which tell them apart.
  std::wstring shown = path;
  if (shown.size() > 160) {
    shown = shown.substr(0, 60) + L"...[" + std::to_wstring(path.size()) + L" chars]..." +
            shown.substr(shown.size() - 80);
  }
  NoteLine(std::to_wstring(GetCurrentProcessId()) + L" " + call + L": " + std::to_wstring(error) +
           L" (" + rule + L") " + shown);
  return error;
}

}  // namespace strict
