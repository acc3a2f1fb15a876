/* Settings page: one row per DosQuerySysInfo value, indexes 1 to 23. */
#include "sysquery/page1.h"

#include "base/korvex.h"
#include "base/pages.h"

#include <stdio.h>
#include <string.h>

/* How a row shows its value. Numbers are shown unsigned and whole: the
 * values are read as 64-bit words, so byte counts of 2 GiB and more stay
 * positive and counts beyond 4 GiB are not cut. */
enum { SHOW_NUMBER, SHOW_DRIVE, SHOW_PRIORITY, SHOW_VERSION, SHOW_UPTIME };

// One row of the page. ulIndex is the 1-based system value index, ulShow picks the branch in
// FormatSettingsRow, and the order of the table is the order on the page. A new row needs
// SETTINGS_ROWS raised with it.
typedef struct _SettingsRowDef {
    ULONG ulIndex;
    ULONG ulShow;
    PCSZ pszTopic;
} SettingsRowDef;

/* index 11, the major version, has no row: the version row shows it */
static const SettingsRowDef asrSettings[SETTINGS_ROWS] = {
    {QSV_MAX_PATH_LENGTH, SHOW_NUMBER, "Max length, in bytes, of a path name"},
    {QSV_MAX_TEXT_SESSIONS, SHOW_NUMBER, "Max number of text sessions"},
    {QSV_MAX_PM_SESSIONS, SHOW_NUMBER, "Max number of PM sessions"},
    {QSV_MAX_VDM_SESSIONS, SHOW_NUMBER, "Max number of DOS sessions"},
    {QSV_BOOT_DRIVE, SHOW_DRIVE, "Boot Drive"},
    {QSV_DYN_PRI_VARIATION, SHOW_PRIORITY, "Priority variation flag "},
    {QSV_MAX_WAIT, SHOW_NUMBER, "Maximum wait in seconds"},
    {QSV_MIN_SLICE, SHOW_NUMBER, "Minimum time slice in milliseconds"},
    {QSV_MAX_SLICE, SHOW_NUMBER, "Maximum timeslice in milliseconds"},
    {QSV_PAGE_SIZE, SHOW_NUMBER, "Memory page size in bytes"},
    {QSV_VERSION_MINOR, SHOW_VERSION, "OS/2 Version number"},
    {QSV_VERSION_REVISION, SHOW_NUMBER, "OS/2 Revision letter"},
    {QSV_MS_COUNT, SHOW_UPTIME, "System running for"},
    {QSV_TIME_LOW, SHOW_NUMBER, "Low order of the time in sec since 1.1.70"},
    {QSV_TIME_HIGH, SHOW_NUMBER, "High order of the time in sec since 1.1.70"},
    {QSV_TOTPHYSMEM, SHOW_NUMBER, "Total number of pages of physical memory"},
    {QSV_TOTRESMEM, SHOW_NUMBER, "Total number of pages of resident memory"},
    {QSV_TOTAVAILMEM, SHOW_NUMBER, "Max number of pages that can be allocated by all processes"},
    {QSV_MAXPRMEM, SHOW_NUMBER,
     "Max number of bytes that this process can allocate in its priv arena"},
    {QSV_MAXSHMEM, SHOW_NUMBER,
     "Max number of bytes that a process can allocate in the shared arena"},
    {QSV_TIMER_INTERVAL, SHOW_NUMBER, "Timer intervall in 10th of a millisecond"},
    {QSV_MAX_COMP_LENGTH, SHOW_NUMBER, "Maximum length, in bytes, of one component in a path name"},
};

// Scratch line of LogPage1, overwritten for each row.
static CHAR szLogLine[LOG_LINE_SIZE];

// Splits the count by remainders, dropping the odd milliseconds: 3723000 gives 1 hour, the
// remaining 123000 gives 2 minutes, and 3723000 % 60000 = 3000 gives 3 seconds, so "1h 2min 3sec".
// The largest 32-bit count gives "1193h 2min 47sec".
void FormatUptime(ULONG ulMs, PSZ pszBuffer, size_t cbBuffer)
{
    ULONG ulHours, ulMinutes, ulSeconds;

    ulHours = ulMs / 3600000UL;
    ulMinutes = (ulMs % 3600000UL) / 60000UL;
    ulSeconds = (ulMs % 60000UL) / 1000UL;
    snprintf(pszBuffer, cbBuffer, "%uh %umin %usec", (unsigned)ulHours, (unsigned)ulMinutes,
             (unsigned)ulSeconds);
}

// Touches no window and makes no system query, so it can be called with made-up values. Both
// buffers need room for at least one character, because they are emptied before the row number is
// checked; a row past the end leaves them empty.
void FormatSettingsRow(ULONG iRow, const ULONGLONG aullSys[QSV_MAX], APIRET rcBootDrive,
                       ULONG ulBootDrive, PSZ pszTopic, size_t cbTopic, PSZ pszValue,
                       size_t cbValue)
{
    const SettingsRowDef *psr;
    ULONGLONG v;

    pszTopic[0] = '\0';
    pszValue[0] = '\0';
    if (iRow >= SETTINGS_ROWS)
        return;
    psr = &asrSettings[iRow];
    snprintf(pszTopic, cbTopic, "%s", psr->pszTopic);
    // System value indexes count from 1, the array from 0.
    v = aullSys[psr->ulIndex - 1];

    switch (psr->ulShow) {
    case SHOW_DRIVE:
        // The drive comes from its own query, not from v: 3 becomes 'A' + 3 - 1 = 'C', shown as
        // "C:". After a failed query the value stays empty instead of showing a wrong letter.
        if (rcBootDrive == NO_ERROR)
            snprintf(pszValue, cbValue, "%c:", (char)('A' + ulBootDrive - 1));
        break;
    case SHOW_PRIORITY: snprintf(pszValue, cbValue, "%s", v == 0 ? "Absolute" : "Dynamic"); break;
    case SHOW_VERSION:
        // The major version is held times ten: 20 with a minor version of 45 shows as "2.45".
        snprintf(pszValue, cbValue, "%u.%u", (unsigned)(aullSys[QSV_VERSION_MAJOR - 1] / 10),
                 (unsigned)v);
        break;
    case SHOW_UPTIME: FormatUptime((ULONG)v, pszValue, cbValue); break;
    default: snprintf(pszValue, cbValue, "%llu", (unsigned long long)v); break;
    }
}

// Rebuilds the whole list: old records go first, or each refresh would add another set of rows.
// The values are read once before the loop, so all rows except the boot drive come from the same
// query.
void refreshContainerPage1(HWND hwndDialog)
{
    HWND hwndCnr;
    ULONGLONG aullSys[QSV_MAX];
    ULONG ulBootDrive;
    APIRET rcBootDrive;
    PSYSRECORD prec;
    ULONG iRow;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE1);
    RemoveAllRecords(hwndCnr);

    /* a failed query shows zeros */
    memset(aullSys, 0, sizeof(aullSys));
    // The result is not tested; the array was cleared beforehand, so a failure still gives
    // printable rows, such as "0.0" for the version.
    DosQuerySysInfoLL(1, QSV_MAX, aullSys, sizeof(aullSys));
    ulBootDrive = 0;
    rcBootDrive =
        DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &ulBootDrive, sizeof(ulBootDrive));

    for (iRow = 0; iRow < SETTINGS_ROWS; iRow++) {
        prec = (PSYSRECORD)AllocRecord(hwndCnr, CB_PAGEDATA(SYSRECORD));
        // A record that cannot be allocated costs only its own row.
        if (!prec)
            continue;
        FormatSettingsRow(iRow, aullSys, rcBootDrive, ulBootDrive, prec->szTopic,
                          sizeof(prec->szTopic), prec->szValue, sizeof(prec->szValue));
        // The pointers aim at buffers inside the same record, so the text lives as long as the
        // record does.
        prec->pszTopic = prec->szTopic;
        prec->pszValue = prec->szValue;
        InsertRecord(hwndCnr, prec);
    }
    InvalidateAllRecords(hwndCnr);
}

// Logs the rows as they stand in the container, without a new query, so the log matches what the
// page showed last. The heading is written even when there are no rows.
void LogPage1(HWND hwndDialog)
{
    HWND hwndCnr;
    PSYSRECORD prec;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE1);
    LogBlockHead("System", "Topic \t\t\t\t\t\t\t\t\t\t Value\n");
    for (prec = (PSYSRECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PSYSRECORD)QueryNextRecord(hwndCnr, prec)) {
        /* a line longer than the log's 259 characters is cut there */
        if (snprintf(szLogLine, sizeof(szLogLine), "%-70s %20s", prec->szTopic, prec->szValue) >=
            (int)sizeof(szLogLine))
            szLogLine[sizeof(szLogLine) - 1] = '\0';
        report(szLogLine);
    }
}

// The container is set up before the first refresh, which inserts records into it.
KORVEX_DLGPROC(wpPage1)
{
    switch (msg) {
    case WM_INITDLG:
        initContainer(WinWindowFromID(hwnd, ID_CNR_PAGE1), 1);
        refreshContainerPage1(hwnd);
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        PlaceContainer(hwnd, ID_CNR_PAGE1, (PSWP)PVOIDFROMMP(mp1), 10, 50, 50, 65);
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE1: LogPage1(hwnd); break;
        case ID_REFRESH_PAGE1: refreshContainerPage1(hwnd); break;
        }
        // Returned for unknown buttons as well: WinDefDlgProc would answer WM_COMMAND by
        // dismissing the dialog, and the page would vanish.
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
