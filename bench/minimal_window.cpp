// The reference of the start-up and memory benchmarks: a minimal window program with the same
// controls as Kolvar's window (two group frames, two text fields, the Start, Copy, Stop and
// Exit buttons, a drive list, a folder list and a bar), the same manifest (common controls 6,
// DPI awareness) and the system's message font. It fills the drive list with the drive letters
// and the folder list with the parts of the folder it is given, shows itself and waits, like
// Kolvar's window, for the user: here, for the window to be closed.
//   minimal_window.exe FOLDER
#include <windows.h>

#include <string>
#include <vector>

namespace {

HFONT font = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

HWND Control(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle,
             int x, int y, int width, int height, int id) {
  HWND control = CreateWindowExW(
      exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  font = CreateFontIndirectW(&metrics.lfMessageFont);

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"MinimalWindow";
  RegisterClassExW(&windowClass);
  HWND window =
      CreateWindowExW(0, L"MinimalWindow", L"Minimal", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                      CW_USEDEFAULT, CW_USEDEFAULT, 520, 420, nullptr, nullptr, instance, nullptr);

  Control(window, L"Button", L"Indítandó program", BS_GROUPBOX, 0, 8, 8, 490, 60, 1);
  Control(window, L"Edit", L"", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 16, 30, 380, 24, 2);
  Control(window, L"Button", L"&Start", BS_PUSHBUTTON | WS_TABSTOP, 0, 404, 30, 86, 24, 3);
  Control(window, L"Button", L"Másolás útvonala", BS_GROUPBOX, 0, 8, 76, 490, 250, 4);
  Control(window, L"Edit", commandLine, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 16, 98, 380,
          24, 5);
  Control(window, L"Button", L"&Másol", BS_PUSHBUTTON | WS_TABSTOP, 0, 404, 98, 86, 24, 6);
  HWND stop =
      Control(window, L"Button", L"&Stop", BS_PUSHBUTTON | WS_TABSTOP, 0, 404, 98, 86, 24, 7);
  ShowWindow(stop, SW_HIDE);
  HWND drives = Control(window, L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 16,
                        130, 380, 200, 8);
  HWND folders =
      Control(window, L"ListBox", L"", LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP,
              WS_EX_CLIENTEDGE, 16, 160, 380, 150, 9);
  Control(window, L"Static", L"", 0, WS_EX_CLIENTEDGE, 8, 334, 490, 20, 10);
  Control(window, L"Button", L"&Kilép", BS_PUSHBUTTON | WS_TABSTOP, 0, 404, 362, 86, 24, IDCANCEL);

  wchar_t letters[128] = {};
  const DWORD length = GetLogicalDriveStringsW(127, letters);
  for (const wchar_t* drive = letters; drive < letters + length && *drive != L'\0';
       drive += lstrlenW(drive) + 1) {
    SendMessageW(drives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(drive));
  }
  SendMessageW(drives, CB_SETCURSEL, 0, 0);
  // The folder's parts, one entry each, like a folder tree open down to the folder.
  std::wstring part;
  for (const wchar_t* c = commandLine;; ++c) {
    if (*c == L'\\' || *c == L'\0') {
      if (!part.empty())
        SendMessageW(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(part.c_str()));
      part.clear();
      if (*c == L'\0') break;
    } else {
      part += *c;
    }
  }

  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteObject(font);
  return 0;
}
