/* Settings page (dialog 1000): the DosQuerySysInfo values. */
#ifndef KORVEX_PAGE1_H
#define KORVEX_PAGE1_H

#include <os2/os2.h>

#include <stddef.h>

#define ID_CNR_PAGE1     1001
#define ID_LOG_PAGE1     1002
#define ID_REFRESH_PAGE1 1004

#define SETTINGS_ROWS 22

/* "%dh %dmin %dsec" of a millisecond count; hours are not folded into days */
void FormatUptime(ULONG ulMs, PSZ pszBuffer, size_t cbBuffer);

/* Row iRow (0..21) from the values of indexes 1..23 (aullSys[0] is index 1);
 * the boot drive row shows ulBootDrive only when rcBootDrive is 0. */
void FormatSettingsRow(ULONG iRow, const ULONGLONG aullSys[QSV_MAX], APIRET rcBootDrive,
                       ULONG ulBootDrive, PSZ pszTopic, size_t cbTopic, PSZ pszValue,
                       size_t cbValue);

void refreshContainerPage1(HWND hwndDialog);
void LogPage1(HWND hwndDialog);

#endif
