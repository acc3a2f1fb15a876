/* Devcaps page (dialog 10100): the display's device capabilities. */
#ifndef KORVEX_PAGE10_1_H
#define KORVEX_PAGE10_1_H

#include <os2/os2.h>

#define ID_CNR_PAGE10_1     10101
#define ID_LOG_PAGE10_1     10102
#define ID_REFRESH_PAGE10_1 10104

#define DEVCAPS_ROWS 77

/* What a row's index field means: a capability index for DevQueryCaps, or a
 * flag or an enumeration value of the capability above it. */
#define DC_CAP  0
#define DC_FLAG 1
#define DC_ENUM 2

typedef struct _DevCapsDef {
    LONG lIndex;
    ULONG ulKind;
    PCSZ pszName;
    PCSZ pszComment;
} DevCapsDef;

extern const DevCapsDef DevCapsTable[DEVCAPS_ROWS];

typedef struct _DEVCAPSRECORD {
    MINIRECORDCORE RecordCore;
    CHAR szCapName[50];
    CHAR szCapValue[50];
    CHAR szCapComment[256];
    PSZ pszCapName;
    PSZ pszCapValue;
    PSZ pszCapComment;
} DEVCAPSRECORD, *PDEVCAPSRECORD;

/* The value row iRow shows, from the capability values alCaps (indexed by
 * capability): a capability's own value; for a flag row 1 when the flag is
 * set in the capability above, else 0; for an enumeration row 1 when the
 * capability above has that value, else 0. */
LONG DevCapsRowValue(ULONG iRow, const LONG *alCaps, ULONG cCaps);

MRESULT initContainerPage10_1(HWND hwndContainer);
void refreshContainerPage10_1(HWND hwndDialog);
void LogPage10_1(HWND hwndDialog);

#endif
