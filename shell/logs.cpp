/* The report log, the error log and the error message box. Each log call
 * opens, appends and closes its file, so a line is on disk when it returns.
 * The lines are the program's text; the files hold the host's (UTF-8), so
 * that they read right where they are looked at. */
#include "shell.h"

#include <atomic>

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

/* Appends the text and a line feed: 0 done, 1 the file did not open, 2 the
 * line did not get into it (a full disk shows only when the file is closed). */
static int AppendLine(const char *pszFile, const char *pszText)
{
    FILE *pf;
    BOOL fWritten;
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
    pf = fopen(pszFile, "a+");
    if (!pf) {
        free(pszHost);
        return 1;
    }
    fWritten = fputs(pszHost ? pszHost : pszText, pf) >= 0 && fputc('\n', pf) != EOF;
    if (fclose(pf) != 0)
        fWritten = FALSE;
    free(pszHost);
    return fWritten ? 0 : 2;
}

void err(const char *pszText)
{
    if (!bErrorOut)
        return;
    switch (AppendLine(ERROR_LOG, pszText)) {
    case 1: ErrorBox("Could not open " ERROR_LOG); break;
    case 2:
        if (!fErrorLogWriteTold.exchange(TRUE))
            ErrorBox("Could not write to " ERROR_LOG);
        break;
    }
}

void report(const char *pszText)
{
    switch (AppendLine(REPORT_LOG, pszText)) {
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
