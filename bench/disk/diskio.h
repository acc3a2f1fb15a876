/* zel_diskio: raw reads of partitionable disks and logical drives through the
 * disk IOCtls - transfer rate, average seek and latency, each from reads
 * counted in a window of 8 seconds - the disks' geometry for the Diskio
 * page, and the free-space check of the disk pages. */
#ifndef KORVEX_DISKIO_H
#define KORVEX_DISKIO_H

#include <os2/os2.h>

#define DSK_PHYSICAL    0x1000 /* a disk handle's flag: category 9 */
#define DSK_SECTOR_SIZE 512
#define DSK_WINDOW_MS   8000   /* the measuring window */
#define DSK_PAUSE_MS    500    /* before each timed loop */
#define DSK_SKIPPED     (-1.0) /* a measurement that could not run */

/* The number of partitionable disks; 0 when it cannot be found out. */
int zel_diskio_nrdisks(void);

/* Geometry of disk hd (0-based); 0 when the disk cannot be opened. */
ULONG zel_diskio_diskSides(int hd);
ULONG zel_diskio_diskTracks(int hd);
ULONG zel_diskio_diskSectors(int hd);
/* cylinders x heads x sectors x 512 / 1000000, in 64 bits */
ULONGLONG zel_diskio_disksize(int hd);

/* Measurements of disk hd: bytes per second, seconds, seconds; DSK_SKIPPED
 * when the disk or the buffer could not be had. */
double zel_diskio_transfer(int hd);
double zel_diskio_avseek(int hd);
double zel_diskio_latency(int hd);

/* The logical drive whose letter pszDrive starts with: code 0 transfer
 * (bytes per second), 1 average seek, 2 latency (seconds), 3 size (MB). */
double zel_diskio(int code, const char *pszDrive);

/* TRUE when the drive has at least ulNeeded MiB free, or when that cannot be
 * found out. */
BOOL bCheckFreeSpaceOnDrive(const char *pszDrive, ULONG ulNeeded);

/* ---- the module's pieces, for its tests ---- */

/* "X:" or "$n:" (n one digit, from 1); -1 for any other selector or a
 * device that cannot be opened. */
LONG DskOpen(PCSZ pszSelector, int fLock, PULONG pnSides, PULONG pnTracks, PULONG pnSectors);
APIRET DskClose(LONG nHandle);
/* count sectors of one track from the first sector, into pBuffer */
APIRET DskRead(LONG nHandle, ULONG ulHead, ULONG ulCylinder, ULONG ulFirst, ULONG ulCount,
               PVOID pBuffer);
BOOL test_sector(LONG nHandle, ULONG ulHead, ULONG ulCylinder, ULONG ulSector);

/* free MiB of an allocation record, the product formed in 64 bits */
ULONGLONG FreeMiB(const FSALLOCATE *pfsa);
/* where the latency and seek loops read for a number r from 0 to 32767 */
ULONG LatencySector(int r, ULONG nSectors);
ULONG SeekCylinder(int r, ULONG nTracks);
/* the transfer loop's track after track i of a disk of nSides heads and
 * nTracks cylinders: the next in disk order, and after the last head of the
 * last cylinder the first of cylinder 0 again */
ULONGLONG NextTrack(ULONGLONG i, ULONG nSides, ULONG nTracks);
/* bytes / (ms x 0.001), truncated; 0 for no time */
double TransferRate(ULONGLONG ullBytes, ULONG ulMs);
/* (ms / n) x 0.001 seconds; 0 for no reads */
double MeanSeconds(ULONG ulMs, ULONG ulReads);
/* the mean random read less the latency; 0 where the read was not slower,
 * as on a device without heads to move */
double SeekLessLatency(double dRead, double dLatency);
/* elapsed units of 1/u s between two timer counts (low words) at f ticks a second */
ULONG ElapsedUnits(ULONG ulStartLo, ULONG ulStopLo, ULONG ulFreq, ULONG u);

#endif
