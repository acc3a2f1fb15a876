/* File-system performance page (dialog 12300): fourteen timed tests of
 * sequential, backward, random and read-rewrite access to a 4 MiB file on
 * the chosen drive, with 512- and 2048-byte records. */
#ifndef KORVEX_PAGE12_3_H
#define KORVEX_PAGE12_3_H

#include "bench/disk/diskpage.h"

#define ID_PAGE12_3        12300
#define ID_CNR_PAGE12_3    12301
#define ID_LOG_PAGE12_3    12302
#define ID_CALC_PAGE12_3   12303
#define ID_STATUS_PAGE12_3 12304
#define ID_COMBO_PAGE12_3  12305

#define FS_FILE_BYTES 4194304L
#define FS_BLOCK      2048
#define FS_TESTS      14
#define FS_OFFSETS    8192

/* how a test moves through the file */
enum { FS_FORWARD, FS_BACKWARD, FS_RANDOM };
enum { FS_READ, FS_WRITE, FS_READREWRITE };

typedef struct _FSTEST {
    PCSZ pszStatus;
    PCSZ pszAction;
    PCSZ pszSize;
    ULONG ulRecord; /* bytes */
    ULONG ulCount;
    PCSZ pszMode;
    int iMove; /* FS_FORWARD ... */
    int iIo;   /* FS_READ ... */
} FSTEST;

extern const FSTEST afsTests[FS_TESTS];
extern PFSRECORD pusrrec12_3, pusrrecA_12_3;

/* r x 4194304 / 32767 for r from 0 to 32767, in 64 bits */
ULONG RandomOffset(int r);

void Page12_3Function(void *pArg);

#endif
