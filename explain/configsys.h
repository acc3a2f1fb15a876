/* CONFIG.SYS page (dialog 50000): the statements of the boot drive's
 * CONFIG.SYS, one row per line, and an explanation text per statement. */
#ifndef KORVEX_CONFIGSYS_H
#define KORVEX_CONFIGSYS_H

#include <os2/os2.h>

#define ID_CNR_PAGE100    50001
#define ID_MLE_PAGE100    50002
#define ID_STATUS_PAGE100 50005

#define CONFIG_PIECE 749 /* characters of a line read at once, line feed included */

typedef struct _CONFIGRECORD {
    MINIRECORDCORE RecordCore;
    CHAR szLine[260];       /* line number */
    CHAR szStatement[260];  /* "REM", "SET" or the keyword before "=" */
    CHAR szStatement2[260]; /* the variable of a SET line */
    CHAR szEquals[260];     /* "=" or empty */
    CHAR szValue[752];
    PSZ pszLine;
    PSZ pszStatement;
    PSZ pszStatement2;
    PSZ pszEquals;
    PSZ pszValue;
} CONFIGRECORD, *PCONFIGRECORD;

/* Reads CONFIG.SYS as a text file through DosRead: CR LF is read as LF, a
 * Ctrl-Z ends the file, and lines come in pieces of at most CONFIG_PIECE
 * characters (a longer line gives several). */
typedef struct _CONFIGREADER {
    HFILE hf;
    CHAR achBuffer[4096];
    ULONG cbBuffer;
    ULONG iBuffer;
    BOOL bEnd;
} CONFIGREADER, *PCONFIGREADER;

void ConfigReaderInit(PCONFIGREADER pcr, HFILE hf);
/* The next piece into pszLine (at least CONFIG_PIECE + 1 bytes), with its
 * line feed if it has one; FALSE at the end of the file. */
BOOL ConfigReadLine(PCONFIGREADER pcr, PSZ pszLine);

/* Takes a line read off its line feed; FALSE when it then has two
 * characters or fewer and gives no row. */
BOOL ConfigLineHasRow(PSZ pszLine);
/* Fills a row's five texts from such a line, read as line ulLine; the line
 * is upper-cased in place. */
void ConfigSplitLine(PSZ pszLine, ULONG ulLine, PCONFIGRECORD prec);

/* The help text of a row's statement; 0 when none. */
ULONG ConfigHelpId(PCSZ pszStatement, PCSZ pszStatement2, PCSZ pszValue);

/* "X:\CONFIG.SYS" of the boot drive, "C:\CONFIG.SYS" when it is not known. */
void ConfigFileName(PSZ pszName, size_t cbName);

void refreshContainerPage100(HWND hwndDialog);

#endif
