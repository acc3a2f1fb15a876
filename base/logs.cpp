/* The report log, the error log and the error message box. Each log call
 * opens, appends and closes its file, so a line is on disk when it returns.
 * The lines are the program's text; the files hold the host's (UTF-8), so
 * that they read right where they are looked at. */
#include "base/korvex.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define REPORT_LOG    "KorvEx.log"
#define ERROR_LOG     "error.log"
#define ERRORBOX_SIZE 1024

BOOL bErrorOut = FALSE;

/* a failed append is told once per log; err() also runs on worker threads */
static std::atomic<BOOL> fErrorLogWriteTold(FALSE);
static std::atomic<BOOL> fReportLogWriteTold(FALSE);
/* one append at a time, so that a cut-back takes only its own bytes */
static std::mutex mtxAppend;

/* Puts a log back as it was before a failed append: cut to its old size,
 * or gone again when the append made it. */
static void CutBack(const char *pszFile, BOOL fExisted, long lSize)
{
    std::error_code ec;

    if (!fExisted) {
        std::filesystem::remove(pszFile, ec);
        return;
    }
    if (lSize >= 0 && std::filesystem::is_regular_file(pszFile, ec))
        std::filesystem::resize_file(pszFile, (std::uintmax_t)lSize, ec);
}

/* The program's text in the host's; NULL when it cannot be had (the caller
 * then writes the text as it is). Freed with free. */
static PSZ HostText(const char *pszText)
{
    PSZ pszHost;
    ULONG cbHost;

    /* a character takes at most three bytes in the host's text */
    cbHost = (ULONG)strlen(pszText) * 3 + 1;
    pszHost = (PSZ)malloc(cbHost);
    if (pszHost &&
        !WinCpTranslateString(NULLHANDLE, CP_PROGRAM, pszText, CP_UTF8, cbHost, pszHost)) {
        free(pszHost);
        pszHost = NULL;
    }
    return pszHost;
}

/* Appends the text and a line feed, whole or not at all; pszFirst (when
 * given) goes before it as the first line of an empty file. 0 done, 1 the
 * file did not open, 2 the line did not get into it (a full disk shows only
 * when the file is closed) and the file is as it was. */
static int AppendLine(const char *pszFile, const char *pszFirst, const char *pszText)
{
    std::lock_guard<std::mutex> lock(mtxAppend);
    std::error_code ec;
    FILE *pf;
    BOOL fExisted, fWritten;
    long lSize;
    PSZ pszHost;

    fExisted = std::filesystem::exists(std::filesystem::symlink_status(pszFile, ec));
    pf = fopen(pszFile, "a+");
    if (!pf)
        return 1;
    pszHost = HostText(pszText);
    lSize = fseek(pf, 0, SEEK_END) == 0 ? ftell(pf) : -1;
    fWritten = TRUE;
    if (pszFirst && lSize == 0)
        fWritten = fputs(pszFirst, pf) >= 0 && fputc('\n', pf) != EOF;
    fWritten = fWritten && fputs(pszHost ? pszHost : pszText, pf) >= 0 && fputc('\n', pf) != EOF;
    free(pszHost);
    if (fclose(pf) != 0)
        fWritten = FALSE;
    if (!fWritten)
        CutBack(pszFile, fExisted, lSize);
    return fWritten ? 0 : 2;
}

/* The error log of an earlier run (a regular file whose first line is the
 * mark) goes. Any other file of that name is someone else's: it stays, the
 * user is told, and this run writes no error log. */
void ClearErrorLog(void)
{
    std::error_code ec;
    std::filesystem::file_status st;
    CHAR szFirst[sizeof(ERROR_LOG_MARK) + 1];
    BOOL fOwn = FALSE;
    FILE *pf;

    st = std::filesystem::symlink_status(ERROR_LOG, ec);
    if (!std::filesystem::exists(st))
        return;
    if (std::filesystem::is_regular_file(st) && (pf = fopen(ERROR_LOG, "r")) != NULL) {
        fOwn = fgets(szFirst, sizeof(szFirst), pf) != NULL &&
               strcmp(szFirst, ERROR_LOG_MARK "\n") == 0;
        fclose(pf);
    }
    if (fOwn) {
        DosDelete(ERROR_LOG);
        return;
    }
    bErrorOut = FALSE;
    fputs("KorvEX: " ERROR_LOG
          " in the current directory was not written by KorvEX; it is kept "
          "as it is, and this run writes no error log.\n",
          stderr);
}

void err(const char *pszText)
{
    if (!bErrorOut)
        return;
    switch (AppendLine(ERROR_LOG, ERROR_LOG_MARK, pszText)) {
    case 1: ErrorBox("Could not open " ERROR_LOG); break;
    case 2:
        if (!fErrorLogWriteTold.exchange(TRUE))
            ErrorBox("Could not write to " ERROR_LOG);
        break;
    }
}

void report(const char *pszText)
{
    switch (AppendLine(REPORT_LOG, NULL, pszText)) {
    case 1: ErrorBox("Could not open " REPORT_LOG); break;
    case 2:
        if (!fReportLogWriteTold.exchange(TRUE))
            ErrorBox("Could not write to " REPORT_LOG);
        break;
    }
}

void errRC(HAB habErr, const char *pszOperation)
{
    /* query first: the call clears the thread's last error */
    errId(pszOperation, WinGetLastError(habErr));
}

void errId(const char *pszOperation, ERRORID errid)
{
    CHAR szBuffer[260];

    if (!bErrorOut)
        return;
    snprintf(szBuffer, sizeof(szBuffer), "%s RC(%X)", pszOperation, (unsigned)ERRORIDERROR(errid));
    err(szBuffer);
}

void WriteLogHeader(void)
{
    CHAR szBuffer[260];
    DATETIME dt;

    memset(szBuffer, '=', 90);
    szBuffer[90] = '\0';
    report(szBuffer);
    report("KorvEX Log File");
    DosGetDateTime(&dt);
    snprintf(szBuffer, sizeof(szBuffer), "created : %d.%d.%d  -  %d.%d", dt.day, dt.month, dt.year,
             dt.hours, dt.minutes);
    report(szBuffer);
}

void ErrorBox(const char *pszFormat, ...)
{
    char *pszText;
    va_list args;

    pszText = (char *)malloc(ERRORBOX_SIZE);
    if (!pszText) {
        DosBeep(1000, 1000);
        return;
    }
    va_start(args, pszFormat);
    vsnprintf(pszText, ERRORBOX_SIZE, pszFormat, args);
    va_end(args);
    pszText[ERRORBOX_SIZE - 1] = '\0';

    WinAlarm(HWND_DESKTOP, WA_ERROR);
    /* also before WinInitialize: the box then brings its own queue */
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, pszText, KORVEX_TITLE, 1, MB_OK | MB_MOVEABLE);
    free(pszText);
}
