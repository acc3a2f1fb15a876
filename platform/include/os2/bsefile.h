/* Control Program services for files, drives and file systems: DosOpen and
 * its handles, the drive map, file-system information, hard-error control. */
#ifndef KORVEX_BSEFILE_H
#define KORVEX_BSEFILE_H

#include <os2/os2def.h>

typedef int64_t LONGLONG;
typedef LONGLONG* PLONGLONG;

/* ---- DosOpen ---------------------------------------------------------- */

/* What to do when the file exists (low nibble) and when it does not (high nibble). */
#define OPEN_ACTION_FAIL_IF_EXISTS    0x0000
#define OPEN_ACTION_OPEN_IF_EXISTS    0x0001
#define OPEN_ACTION_REPLACE_IF_EXISTS 0x0002
#define OPEN_ACTION_FAIL_IF_NEW       0x0000
#define OPEN_ACTION_CREATE_IF_NEW     0x0010

/* Open mode. */
#define OPEN_ACCESS_READONLY        0x0000
#define OPEN_ACCESS_WRITEONLY       0x0001
#define OPEN_ACCESS_READWRITE       0x0002
#define OPEN_SHARE_DENYREADWRITE    0x0010
#define OPEN_SHARE_DENYWRITE        0x0020
#define OPEN_SHARE_DENYREAD         0x0030
#define OPEN_SHARE_DENYNONE         0x0040
#define OPEN_FLAGS_NOINHERIT        0x0080
#define OPEN_FLAGS_NO_LOCALITY      0x0000
#define OPEN_FLAGS_SEQUENTIAL       0x0100
#define OPEN_FLAGS_RANDOM           0x0200
#define OPEN_FLAGS_RANDOMSEQUENTIAL 0x0300
#define OPEN_FLAGS_NO_CACHE         0x1000
#define OPEN_FLAGS_FAIL_ON_ERROR    0x2000
#define OPEN_FLAGS_WRITE_THROUGH    0x4000
#define OPEN_FLAGS_DASD             0x8000

/* *pulAction after DosOpen. */
#define FILE_EXISTED   1
#define FILE_CREATED   2
#define FILE_TRUNCATED 3

/* File attributes. */
#define FILE_NORMAL    0x0000
#define FILE_READONLY  0x0001
#define FILE_HIDDEN    0x0002
#define FILE_SYSTEM    0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED  0x0020

/* DosSetFilePtr methods. */
#define FILE_BEGIN   0
#define FILE_CURRENT 1
#define FILE_END     2

/* Extended attributes are not kept: DosOpen takes NULL only. */
typedef struct _EAOP2 EAOP2, *PEAOP2;

/* ---- drives and file systems ------------------------------------------ */

#define FSIL_ALLOC  1
#define FSIL_VOLSER 2

/* 20 bytes. cUnit x cSectorUnit x cbSector is the size; a file system of more
 * than 2^32 units is described with larger units, so the product stays right. */
typedef struct _FSALLOCATE {
    ULONG idFileSystem;
    ULONG cSectorUnit; /* sectors per allocation unit */
    ULONG cUnit;       /* allocation units */
    ULONG cUnitAvail;  /* units free for the user */
    USHORT cbSector;   /* bytes per sector */
} FSALLOCATE, *PFSALLOCATE;

#pragma pack(push, 1)
/* The label text starts at byte 5 and ends with a zero byte. */
typedef struct _VOLUMELABEL {
    BYTE cch; /* length of the text */
    CHAR szVolLabel[12];
} VOLUMELABEL, *PVOLUMELABEL;

/* 17 bytes; a larger buffer receives labels longer than 11 characters whole. */
typedef struct _FSINFO {
    ULONG ulVSN; /* volume serial number */
    VOLUMELABEL vol;
} FSINFO, *PFSINFO;
#pragma pack(pop)

/* DosQueryFSAttach levels and attachment types. */
#define FSAIL_QUERYNAME 1
#define FSAIL_DEVNUMBER 2
#define FSAIL_DRVNUMBER 3

#define FSAT_CHARDEV   1
#define FSAT_PSEUDODEV 2
#define FSAT_LOCALDRV  3
#define FSAT_REMOTEDRV 4

/* The three texts follow each other, each ending with a zero byte: the device
 * name at offset 8, the file-system name at 8 + cbName + 1, then the
 * attachment data (the mount's source, e.g. "/dev/sda1" or "server:/export"). */
typedef struct _FSQBUFFER2 {
    USHORT iType;
    USHORT cbName;
    USHORT cbFSDName;
    USHORT cbFSAData;
    UCHAR szName[1];
    UCHAR szFSDName[1];
    UCHAR rgFSAData[1];
} FSQBUFFER2, *PFSQBUFFER2;

/* DosError: there are no hard-error pop-ups; the setting is kept. */
#define FERR_DISABLEHARDERR   0x0000
#define FERR_ENABLEHARDERR    0x0001
#define FERR_ENABLEEXCEPTION  0x0000
#define FERR_DISABLEEXCEPTION 0x0002

OS2_BEGIN_DECLS

/* Names are "X:\dir\file" (through the drive letters) or relative to the
 * current directory. The final part of a name is never followed when it is a
 * symbolic link and the open may write, create or replace; only regular files
 * open (ERROR_ACCESS_DENIED otherwise). An existing file with
 * OPEN_ACTION_FAIL_IF_EXISTS, or a missing one with OPEN_ACTION_FAIL_IF_NEW,
 * gives ERROR_OPEN_FAILED; the exclusive create is atomic. Share modes are
 * enforced among the handles of this process. OPEN_FLAGS_WRITE_THROUGH writes
 * with O_DSYNC; OPEN_FLAGS_NO_CACHE uses O_DIRECT where the file system allows
 * it (a request whose buffer, length or position is not aligned to 4096 bytes
 * goes through the cache). OPEN_FLAGS_DASD with the name "X:" opens the block
 * device under drive X, read-only (OPEN_ACCESS_READONLY only): DosRead reads
 * the volume, DosDevIOCtl category 8 serves it. */
APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
               ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2);
/* A short read only at the end of the file. */
APIRET DosRead(HFILE hf, PVOID pBuffer, ULONG cbRead, PULONG pcbActual);
/* A write the disk has no room for gives ERROR_DISK_FULL with *pcbActual the
 * bytes written. Volumes and disks are never written (ERROR_WRITE_PROTECT). */
APIRET DosWrite(HFILE hf, const void* pBuffer, ULONG cbWrite, PULONG pcbActual);
/* ERROR_NEGATIVE_SEEK before the start; a position past 4 GB - 1 that *pibActual
 * cannot hold gives ERROR_SEEK and leaves the position unchanged (use DosSetFilePtrL). */
APIRET DosSetFilePtr(HFILE hf, LONG ib, ULONG method, PULONG pibActual);
APIRET DosSetFilePtrL(HFILE hf, LONGLONG ib, ULONG method, PLONGLONG pibActual);
APIRET DosClose(HFILE hf);

/* *pdisknum: the drive holding the current directory (1 = A:, C: when none does);
 * *plogical: bit n set when drive 'A' + n exists. */
APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
/* disknum 0 is the current drive, 1 is A:. */
APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf);
/* pszDeviceName "X:" (FSAIL_QUERYNAME) or ulOrdinal the drive number
 * (FSAIL_DRVNUMBER, 1 = A:). *pcbBuffLength in: the buffer's size, out: the
 * bytes needed (ERROR_BUFFER_OVERFLOW when they do not fit). */
APIRET DosQueryFSAttach(PCSZ pszDeviceName, ULONG ulOrdinal, ULONG ulFSAInfoLevel,
                        PFSQBUFFER2 pfsqb, PULONG pcbBuffLength);
APIRET DosError(ULONG error);

OS2_END_DECLS

#endif
