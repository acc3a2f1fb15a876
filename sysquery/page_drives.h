/* The two drive pages: Drive Info 1 (dialog 11000), the logical drives with
 * label, size, free space, file system, type and allocation; Drive Info 2
 * (dialog 11100), the partitionable disks with size and geometry. */
#ifndef KORVEX_PAGE_DRIVES_H
#define KORVEX_PAGE_DRIVES_H

#include "base/korvex.h"

#include <stddef.h>

#define ID_CNR_PAGE11       11001
#define ID_LOG_PAGE11       11002
#define ID_REFRESH_PAGE11   11003
#define ID_CNR_PAGE11_1     11101
#define ID_LOG_PAGE11_1     11102
#define ID_REFRESH_PAGE11_1 11103

#define DRIVE_COLUMNS 11

/* A Drive Info 1 row: the texts, then one pointer per column. */
typedef struct _DRIVERECORD {
    MINIRECORDCORE RecordCore;
    CHAR szLetter[50];
    CHAR szLabel[50];
    CHAR szSizeKB[50];
    CHAR szFreeMB[50];
    CHAR szFreeKB[50];
    CHAR szFileSystem[100];
    CHAR szDriveType[50];
    CHAR szStatus[50];
    CHAR szBytesPerSector[50];
    CHAR szUnits[50];
    CHAR szSectorsPerUnit[50];
    PSZ pszLetter;
    PSZ pszLabel;
    PSZ pszSizeKB;
    PSZ pszFreeMB;
    PSZ pszFreeKB;
    PSZ pszFileSystem;
    PSZ pszDriveType;
    PSZ pszStatus;
    PSZ pszBytesPerSector;
    PSZ pszUnits;
    PSZ pszSectorsPerUnit;
} DRIVERECORD, *PDRIVERECORD;

extern const ColumnDef acdDrives[DRIVE_COLUMNS];

/* "local drive" and its siblings, from the attach record's iType */
PCSZ DriveTypeText(USHORT iType);

/* A drive row's size, free and allocation cells from its allocation
 * record, in 64-bit arithmetic, so that drives of 4 GB and more are right;
 * the free KB and MB for the sums. */
void FormatDriveSpace(const FSALLOCATE *pfsa, PDRIVERECORD prec, PULONGLONG pullFreeKB,
                      PULONGLONG pullFreeMB);

void refreshContainerPage11(HWND hwndDialog);
void refreshContainerPage11_1(HWND hwndDialog);

#endif
