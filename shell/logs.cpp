/* The report log, the error log and the error message box. Each log call
 * opens, appends and closes its file, so a line is on disk when it returns. */
#include "shell.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#define REPORT_LOG "KorvEx.log"
#define ERROR_LOG "error.log"
#define ERRORBOX_SIZE 1024

BOOL bErrorOut = FALSE;

void err(const char *pszText)
{
    FILE *pf;

    if (!bErrorOut)
        return;
    pf = fopen(ERROR_LOG, "a+");
    if (!pf) {
        ErrorBox("Could not open error.log");
        return;
    }
    fprintf(pf, "%s\n", pszText);
    fclose(pf);
}

void report(const char *pszText)
{
    FILE *pf;

    pf = fopen(REPORT_LOG, "a+");
    if (!pf) {
        ErrorBox("Could not open report.log");
        return;
    }
    fprintf(pf, "%s\n", pszText);
    fclose(pf);
}

void errRC(HAB habErr, const char *pszOperation)
{
    CHAR szBuffer[260];
    ERRORID erridLast;

    /* query first: the call clears the thread's last error */
    erridLast = WinGetLastError(habErr);
    if (!bErrorOut)
        return;
    snprintf(szBuffer, sizeof(szBuffer), "%s RC(%X)", pszOperation,
             (unsigned)ERRORIDERROR(erridLast));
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
