/* Settings and CPU bench pages until their own files exist. The build
 * defines KORVEX_HAVE_PAGE1 / KORVEX_HAVE_PAGE13 once they do; delete this
 * file when both pages are in. */
#include "pages.h"

#ifndef KORVEX_HAVE_PAGE1
/* Settings page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage1)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
#endif

#ifndef KORVEX_HAVE_PAGE13
/* CPU bench page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage13)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
#endif
