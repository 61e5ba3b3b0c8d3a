// Win32Os: the command line as a program that reads it in the system code page sees it.
#include <windows.h>

#include <string>

#include "platform/win32/base/text_convert.h"
#include "platform/win32/os/win32_os.h"

namespace kolvar::win32 {

std::string Win32Os::inAnsiCodePage(const std::string& text) {
  const std::wstring wide = Widen(text);
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // No WC_NO_BEST_FIT_CHARS: this is the conversion Windows makes for GetCommandLineA.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return text;
  std::string ansi(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), size, ansi.data(), bytes, nullptr, nullptr);
  // Read back as the program's own characters, so a double-byte character whose second byte
  // is 0x5C counts as that character and not as a backslash.
  const int units = MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, nullptr, 0);
  if (units <= 0) return text;
  std::wstring back(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, back.data(), units);
  return Narrow(back);
}

}  // namespace kolvar::win32
