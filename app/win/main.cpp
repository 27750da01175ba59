// trovelin.exe: the window program for Windows.
#include "app/win/Dialog.h"

#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    MessageBoxW(nullptr, L"Trovelin", L"Trovelin", MB_OK);
    return 0;
}
