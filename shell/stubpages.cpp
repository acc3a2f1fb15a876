/* Dialog procedures of the pages that are not built yet. */
#include "pages.h"

/* Dive bench page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage17)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
