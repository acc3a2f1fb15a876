/* What the shell publishes for the pages: logs, trace, list helpers and the
 * benchmark priority choice. */
#ifndef KORVEX_SHELL_H
#define KORVEX_SHELL_H

#include <os2/os2.h>

#define KORVEX_TITLE "KorvEX 1.31"

/* logs and trace */
void report(const char *pszText);
void err(const char *pszText);
void ErrorBox(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
int _printfieee(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));

/* err() of "<operation> RC(%X)" with the low 16 bits of WinGetLastError(hab) */
void errRC(HAB hab, const char *pszOperation);

extern BOOL bErrorOut;

/* priority class of benchmark workers: 1 idle, 2 regular, 3 time-critical */
extern ULONG iThreadPriority;

/* list pages: sets up the columns and the title of a list type */
MRESULT initContainer(HWND hwndContainer, ULONG ulType);

#endif
