/* CONFIG.SYS page (dialog 50000): the statements of the boot drive's
 * CONFIG.SYS, one row per line, and an explanation text per statement. */
#ifndef KORVEX_CONFIGSYS_H
#define KORVEX_CONFIGSYS_H

#include <os2/os2.h>

#define ID_CNR_PAGE100 50001
#define ID_MLE_PAGE100 50002
#define ID_STATUS_PAGE100 50005

#define CONFIG_PIECE 749   /* characters of a line read at once, line feed included */

typedef struct _CONFIGRECORD {
    MINIRECORDCORE RecordCore;
    CHAR szLine[260];        /* line number */
    CHAR szStatement[260];   /* "REM", "SET" or the keyword before "=" */
    CHAR szStatement2[260];  /* the variable of a SET line */
    CHAR szEquals[260];      /* "=" or empty */
    CHAR szValue[752];
    PSZ pszLine;
    PSZ pszStatement;
    PSZ pszStatement2;
    PSZ pszEquals;
    PSZ pszValue;
} CONFIGRECORD, *PCONFIGRECORD;

/* Fills a row's five texts from a line read (its line feed still on it, if
 * any) as line ulLine; FALSE when the line gives no row (two characters or
 * fewer). The line is upper-cased in place. */
BOOL ConfigSplitLine(PSZ pszLine, ULONG ulLine, PCONFIGRECORD prec);

/* The help text of a row's statement; 0 when none. */
ULONG ConfigHelpId(PCSZ pszStatement, PCSZ pszStatement2, PCSZ pszValue);

/* "X:\CONFIG.SYS" of the boot drive, "C:\CONFIG.SYS" when it is not known. */
void ConfigFileName(PSZ pszName, size_t cbName);

void refreshContainerPage100(HWND hwndDialog);

#endif
