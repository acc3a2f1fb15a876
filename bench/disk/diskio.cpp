/* The disk I/O module: opens a partitionable disk or a logical drive for
 * track access, reads whole tracks or single sectors and counts how many
 * reads an 8-second window holds. One measurement runs at a time (the disk
 * pages' busy rule); the geometry queries keep to variables of their own. */
#include "bench/disk/diskio.h"

#include "bench/disk/diskrand.h"
#include "base/korvex.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* the running measurement */
static LONG nHandle = -1;
// Measure allocates one track's worth here and frees it before it returns, so the pointer is valid
// only while a loop runs.
static PBYTE pBuffer;
// DskOpen fills these through pointers. They keep their last values after a measurement, so they
// describe a device only while nHandle is open.
static ULONG nSides, nTracks, nSectors;
// MeasureInWindow creates and closes this semaphore. The timer posts it, and a post marks the end
// of the window.
static HEV hSemTimer;
static HTIMER hTimer;
static QWORD nStart, nStop;

/* the one-byte parameter packet of lock, unlock, redetermine media and
 * device parameters */
static const BYTE bCommandZero = 0;

/* ---- pure pieces ---- */

ULONGLONG FreeMiB(const FSALLOCATE *pfsa)
{
    // The cast comes first so that the product is formed in 64 bits, and the shift applies to the
    // whole product. 2000000 units of 8 sectors of 512 bytes are 8192000000 bytes, which gives
    // 7812 with the half MiB dropped.
    return (ULONGLONG)pfsa->cUnitAvail * pfsa->cSectorUnit * pfsa->cbSector >> 20;
}

ULONG LatencySector(int r, ULONG ulSectors)
{
    // Scales r from 0..32767 to 1..ulSectors, since sectors count from 1. With 63 sectors, r = 0
    // gives 1, 16384 gives 32 and 32767 gives 63.
    return (ULONG)((ULONGLONG)r * ulSectors / 32768) + 1;
}

ULONG SeekCylinder(int r, ULONG ulTracks)
{
    // The same scaling without the + 1, because cylinders count from 0. With 1024 cylinders, r =
    // 32767 gives 1023, so the result stays below ulTracks.
    return (ULONG)((ULONGLONG)r * ulTracks / 32768);
}

ULONGLONG NextTrack(ULONGLONG i, ULONG ulSides, ULONG ulTracks)
{
    return i + 1 < (ULONGLONG)ulSides * ulTracks ? i + 1 : 0;
}

double TransferRate(ULONGLONG ullBytes, ULONG ulMs)
{
    double dRate;

    if (ulMs == 0)
        return 0.0;
    // The rate is cut to whole bytes per second on return: 1000000 bytes in 3 ms give 333333333.
    dRate = (double)ullBytes / (ulMs * 0.001);
    return (double)(ULONGLONG)dRate;
}

double MeanSeconds(ULONG ulMs, ULONG ulReads)
{
    if (ulReads == 0)
        return 0.0;
    // Milliseconds per read, turned into seconds: 8000 ms over 1000 reads give 0.008.
    return ((double)ulMs / ulReads) * 0.001;
}

double SeekLessLatency(double dRead, double dLatency)
{
    // Two separately measured means can come out in either order, so a latency at or above the
    // read time yields 0 and not a negative seek time.
    return dRead > dLatency ? dRead - dLatency : 0.0;
}

// Converts a tick difference to units of 1/u second; u must not be 0. At 1193182 ticks a second
// and u = 1000, t is 1193, and 9545456 ticks (8 s) give 8001, slightly high because t is a rounded
// whole number.
ULONG ElapsedUnits(ULONG ulStartLo, ULONG ulStopLo, ULONG ulFreq, ULONG u)
{
    ULONG t;

    /* ticks per unit, f / u rounded */
    t = (u / 2 + ulFreq) / u;
    // A frequency below about half of u rounds to 0, as does a frequency of 0, and would otherwise
    // be the divisor below.
    if (t == 0)
        return 0;
    // Only the low halves of the readings are used. The unsigned difference remains right when the
    // low half wraps once between them.
    return (ULONG)(ulStopLo - ulStartLo) / t;
}

/* ---- IOCtls ---- */

static APIRET DskDevIOCtl(PVOID pData, ULONG cbData, PVOID pParams, ULONG cbParams,
                          ULONG ulFunction, LONG nDisk)
{
    // The DSK_PHYSICAL bit carried in nDisk picks the IOCtl category. It is a mark of this module,
    // so it is stripped before the handle goes to the system.
    ULONG ulCategory = (nDisk & DSK_PHYSICAL) ? IOCTL_PHYSICALDISK : IOCTL_DISK;
    ULONG cbDataLen = cbData, cbParmLen = cbParams;

    return DosDevIOCtl((HFILE)(nDisk & ~DSK_PHYSICAL), ulCategory, ulFunction, pParams, cbParams,
                       &cbParmLen, pData, cbData, &cbDataLen);
}

/* One request reads at most the 64 sectors of its table; a device with more
 * sectors per track is read in several. Packets carry the whole cylinder
 * number, so that disks of more than 65535 cylinders are read where asked. */
APIRET DskRead(LONG nDisk, ULONG ulHead, ULONG ulCylinder, ULONG ulFirst, ULONG ulCount, PVOID pBuf)
{
    TRACKLAYOUT tl;
    ULONG i, cThis;
    APIRET rc;
    PBYTE pb = (PBYTE)pBuf;

    // For 100 sectors from sector 1 the first request takes 1 to 64 and the second 65 to 100. The
    // first failing request ends the loop and its code is returned. pBuf must hold ulCount *
    // DSK_SECTOR_SIZE bytes.
    do {
        cThis = ulCount > 64 ? 64 : ulCount;
        memset(&tl, 0, sizeof(tl));
        tl.bCommand = 0;
        tl.usHead = (USHORT)ulHead;
        // The 16-bit field drops the high bits of a large cylinder number; ulCylinder below
        // carries it whole.
        tl.usCylinder = (USHORT)ulCylinder;
        tl.ulCylinder = ulCylinder;
        // This is an index into TrackTable, not a sector number; the numbers on the disk are in
        // the table entries.
        tl.usFirstSector = 0;
        tl.cSectors = (USHORT)cThis;
        for (i = 0; i < cThis; i++) {
            tl.TrackTable[i].usSectorNumber = (USHORT)(ulFirst + i);
            tl.TrackTable[i].usSectorSize = DSK_SECTOR_SIZE;
        }
        rc = DskDevIOCtl(pb, cThis * DSK_SECTOR_SIZE, &tl, sizeof(tl), DSK_READTRACK, nDisk);
        ulFirst += cThis;
        ulCount -= cThis;
        pb += cThis * DSK_SECTOR_SIZE;
    } while (rc == NO_ERROR && ulCount > 0);
    return rc;
}

// Only the success of the read matters here; the data is dropped. DskOpen uses it to check a
// claimed sector count against the medium.
BOOL test_sector(LONG nDisk, ULONG ulHead, ULONG ulCylinder, ULONG ulSector)
{
    TRACKLAYOUT tl;
    BYTE abSector[1024];

    memset(&tl, 0, sizeof(tl));
    tl.usHead = (USHORT)ulHead;
    tl.usCylinder = (USHORT)ulCylinder;
    tl.ulCylinder = ulCylinder;
    tl.cSectors = 1;
    tl.TrackTable[0].usSectorNumber = (USHORT)ulSector;
    tl.TrackTable[0].usSectorSize = DSK_SECTOR_SIZE;
    return DskDevIOCtl(abSector, sizeof(abSector), &tl, sizeof(tl), DSK_READTRACK, nDisk) ==
           NO_ERROR;
}

/* ---- opening and closing ---- */

static BOOL IsLogicalSelector(PCSZ psz)
{
    // Each character is looked at only after the one before it matched, so a shorter string is
    // never read past its terminator.
    return ((psz[0] >= 'A' && psz[0] <= 'Z') || (psz[0] >= 'a' && psz[0] <= 'z')) &&
           psz[1] == ':' && psz[2] == '\0';
}

static BOOL IsPhysicalSelector(PCSZ psz)
{
    return psz[0] == '$' && psz[1] >= '0' && psz[1] <= '9' && psz[2] == ':' && psz[3] == '\0';
}

// Gives the handle back without an unlock, for the paths on which DskOpen fails. A physical handle
// goes back through DosPhysicalDisk, a drive's through DosClose.
static void ReleaseDisk(LONG nDisk)
{
    USHORT usHandle;

    if (nDisk & DSK_PHYSICAL) {
        usHandle = (USHORT)(nDisk & ~DSK_PHYSICAL);
        DosPhysicalDisk(INFO_FREEIOCTLHANDLE, NULL, 0, &usHandle, sizeof(usHandle));
    } else {
        DosClose((HFILE)nDisk);
    }
}

/* The cylinders of a reply: the whole count where the 16-bit one says 65535. */
static ULONG Cylinders(USHORT usShort, ULONG ulWhole)
{
    // 65535 in the 16-bit field may mean "too many to say". With 65535 and a whole count of 121601
    // the result is 121601; with 1023 the 16-bit count stands.
    return usShort == 0xFFFF && ulWhole > 0xFFFF ? ulWhole : usShort;
}

// bCommand 1 asks for the medium in the drive, 0 for the device's recommended parameters. The
// three outputs are written only on success, so a failed call leaves the caller's values alone.
static BOOL QueryGeometry(LONG nDisk, BYTE bCommand, PULONG pnSides, PULONG pnTracks,
                          PULONG pnSectors)
{
    BIOSPARAMETERBLOCK bpb;
    DEVICEPARAMETERBLOCK dpb;

    if (nDisk & DSK_PHYSICAL) {
        memset(&dpb, 0, sizeof(dpb));
        if (DskDevIOCtl(&dpb, sizeof(dpb), &bCommand, 1, PDSK_GETPHYSDEVICEPARAMS, nDisk) !=
            NO_ERROR)
            return FALSE;
        *pnSides = dpb.cHeads;
        *pnTracks = Cylinders(dpb.cCylinders, dpb.ulCylinders);
        *pnSectors = dpb.cSectorsPerTrack;
        return TRUE;
    }
    memset(&bpb, 0, sizeof(bpb));
    if (DskDevIOCtl(&bpb, sizeof(bpb), &bCommand, 1, DSK_GETDEVICEPARAMS, nDisk) != NO_ERROR)
        return FALSE;
    *pnSides = bpb.cHeads;
    *pnTracks = Cylinders(bpb.cCylinders, bpb.ulCylinders);
    *pnSectors = bpb.usSectorsPerTrack;
    return TRUE;
}

// Returns a handle for DskRead and DskClose, marked with DSK_PHYSICAL for a whole disk, or -1 with
// nothing left open. The outputs are reliable only when the result is not -1.
LONG DskOpen(PCSZ pszSelector, int fLock, PULONG pnSides, PULONG pnTracks, PULONG pnSectors)
{
    LONG nDisk;
    HFILE hf;
    ULONG ulAction;
    USHORT usHandle;
    BYTE bOne = 1;

    if (!pszSelector)
        return -1;
    if (IsLogicalSelector(pszSelector)) {
        if (DosOpen(pszSelector, &hf, &ulAction, 0, FILE_READONLY, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_FLAGS_DASD | OPEN_SHARE_DENYREAD | OPEN_ACCESS_READONLY, NULL) != NO_ERROR)
            return -1;
        nDisk = (LONG)hf;
        /* the medium now in the drive; a failure here is silent */
        if (DskDevIOCtl(NULL, 0, (PVOID)&bCommandZero, 1, DSK_LOCKDRIVE, nDisk) == NO_ERROR &&
            DskDevIOCtl(NULL, 0, (PVOID)&bCommandZero, 1, DSK_REDETERMINEMEDIA, nDisk) == NO_ERROR)
            QueryGeometry(nDisk, bOne, pnSides, pnTracks, pnSectors);
    } else if (IsPhysicalSelector(pszSelector)) {
        // The system's name for the disk starts after the '$', so "$1:" is passed as "1:", with
        // its terminator counted in the length.
        if (DosPhysicalDisk(INFO_GETIOCTLHANDLE, &usHandle, sizeof(usHandle),
                            (PVOID)(pszSelector + 1),
                            (ULONG)strlen(pszSelector + 1) + 1) != NO_ERROR)
            return -1;
        nDisk = (LONG)usHandle | DSK_PHYSICAL;
    } else {
        return -1;
    }

    /* the device's recommended parameters replace those of the medium */
    if (!QueryGeometry(nDisk, 0, pnSides, pnTracks, pnSectors)) {
        // The caller gets only -1 and could not close the handle itself.
        ReleaseDisk(nDisk);
        return -1;
    }
    if (fLock && DskDevIOCtl(NULL, 0, (PVOID)&bCommandZero, 1, DSK_LOCKDRIVE, nDisk) != NO_ERROR) {
        ReleaseDisk(nDisk);
        return -1;
    }

    /* a medium whose sector 15 cannot be read has 9 sectors a track, and
     * 40 cylinders when it claimed 15 sectors */
    if (*pnSectors >= 15 && !test_sector(nDisk, 0, 0, 15)) {
        // The track count must be decided before the sector count is overwritten. A claim of 15
        // sectors becomes 40 cylinders of 9; a claim of 18 keeps its cylinders and becomes 9
        // sectors.
        if (*pnSectors == 15)
            *pnTracks = 40;
        *pnSectors = 9;
    }
    return nDisk;
}

APIRET DskClose(LONG nDisk)
{
    USHORT usHandle;

    // The unlock is sent whether or not a lock is held, and its result is ignored; the code
    // returned is that of the release.
    DskDevIOCtl(NULL, 0, (PVOID)&bCommandZero, 1, DSK_UNLOCKDRIVE, nDisk);
    if (nDisk & DSK_PHYSICAL) {
        usHandle = (USHORT)(nDisk & ~DSK_PHYSICAL);
        return DosPhysicalDisk(INFO_FREEIOCTLHANDLE, NULL, 0, &usHandle, sizeof(usHandle));
    }
    return DosClose((HFILE)nDisk);
}

/* ---- the window ---- */

static int start_timer(void)
{
    ULONG ulPosts;
    APIRET rc;

    // The reset has to come before the timer is armed, or a post left from an earlier window, such
    // as the first of the two that a seek measurement runs, would end this one at once. A
    // semaphore already reset is no error.
    rc = DosResetEventSem(hSemTimer, &ulPosts);
    if (rc != NO_ERROR && rc != ERROR_ALREADY_RESET) {
        err("disk IO test : semaphore error.");
        exit(1);
    }
    if (DosAsyncTimer(DSK_WINDOW_MS, (HSEM)hSemTimer, &hTimer) != NO_ERROR ||
        DosTmrQueryTime(&nStart) != NO_ERROR) {
        err("disk IO test : timer error.");
        exit(1);
    }
    return 0;
}

// Returns the number of posts, 0 while the window is open. The query does not reset the semaphore,
// so the answer stays nonzero until the next start_timer.
static ULONG time_over(void)
{
    ULONG ulPosts = 0;

    if (DosQueryEventSem(hSemTimer, &ulPosts) != NO_ERROR) {
        /* taken as the window's end, so that no loop runs on without one */
        err("disk IO test:semaphore error.");
        return 1;
    }
    return ulPosts;
}

// The loops look at the semaphore only between reads, so the last read can run past the window.
// The time is therefore measured here rather than taken as DSK_WINDOW_MS.
static ULONG stop_timer(ULONG u)
{
    ULONG ulFreq = 0;

    if (DosTmrQueryTime(&nStop) != NO_ERROR)
        err("disk IO test:timer error.");
    // If the frequency stays 0, ElapsedUnits returns 0 for u = 1000, and the rate or mean built on
    // it is 0 too.
    if (DosTmrQueryFreq(&ulFreq) != NO_ERROR)
        err("disk IO test:timer frequency error.");
    return ElapsedUnits(nStart.ulLo, nStop.ulLo, ulFreq, u);
}

/* ---- the three loops ---- */

/* bytes per second of the tracks read; the count is 64-bit, an 8-second
 * window of a fast device holds more than 4 GB. A device read to its end
 * inside the window is read again from cylinder 0, and a failed read adds
 * nothing. */
static double bench_transfer(void)
{
    ULONGLONG i, ullBytes;

    DosSleep(DSK_PAUSE_MS);
    start_timer();
    i = 0;
    ullBytes = 0;
    while (!time_over()) {
        if (DskRead(nHandle, (ULONG)(i % nSides), (ULONG)(i / nSides), 1, nSectors, pBuffer) !=
            NO_ERROR)
            err("disk IO test error: Disk read error.");
        else
            ullBytes += (ULONGLONG)nSectors * DSK_SECTOR_SIZE;
        i = NextTrack(i, nSides, nTracks);
    }
    return TransferRate(ullBytes, stop_timer(1000));
}

static double bench_latency(void)
{
    ULONG n;

    // The fixed seed makes every run ask for the same sequence of sectors, so results can be
    // compared.
    srand15(1);
    DosSleep(DSK_PAUSE_MS);
    start_timer();
    n = 0;
    while (!time_over()) {
        // Head and cylinder stay at 0, so the arm need not move and the time per read is mostly
        // the wait for the sector.
        if (DskRead(nHandle, 0, 0, LatencySector(rand15(), nSectors), 1, pBuffer) != NO_ERROR)
            err("disk IO test error: disk read error.");
        n++;
    }
    return MeanSeconds(stop_timer(1000), n);
}

static double bench_seek(double dLatency)
{
    ULONG n;

    srand15(1);
    DosSleep(DSK_PAUSE_MS);
    start_timer();
    n = 0;
    while (!time_over()) {
        // Here the cylinder varies and the sector stays 1, so a read costs a seek plus the
        // rotational wait, and the latter is subtracted below.
        if (DskRead(nHandle, 0, SeekCylinder(rand15(), nTracks), 1, 1, pBuffer) != NO_ERROR)
            err("disk IO test error: Disk read error.");
        n++;
    }
    return SeekLessLatency(MeanSeconds(stop_timer(1000), n), dLatency);
}

/* ---- the frame around a measurement ---- */

enum { MEASURE_TRANSFER, MEASURE_SEEK, MEASURE_LATENCY, MEASURE_SIZE };

/* Aligned for the device's direct reads. */
static PBYTE AllocBuffer(ULONG cSectors)
{
    // Rounds up to whole 4096-byte blocks, since aligned_alloc wants a multiple of the alignment:
    // 5000 bytes become 8192. A count of 0 still gets one block, so NULL means only that memory
    // ran out.
    size_t cb = ((size_t)cSectors * DSK_SECTOR_SIZE + 4095) / 4096 * 4096;

    return (PBYTE)aligned_alloc(4096, cb ? cb : 4096);
}

/* Opens the device, runs one measurement and releases all it took; the
 * texts are the error lines of its failed open and allocation. */
static double Measure(PCSZ pszSelector, int iWhat, PCSZ pszNoDisk, PCSZ pszNoMemory)
{
    double dResult = DSK_SKIPPED;

    // The loops take the handle, geometry and buffer from the file's variables, so these must be
    // set before any of them starts. DSK_SKIPPED is returned unless a measurement is reached.
    nHandle = DskOpen(pszSelector, 0, &nSides, &nTracks, &nSectors);
    if (nHandle == -1) {
        err(pszNoDisk);
        return dResult;
    }
    pBuffer = AllocBuffer(nSectors);
    if (!pBuffer) {
        err(pszNoMemory);
    } else if (nSides == 0 || nSectors == 0) {
        /* a device without tracks has nothing to read */
        err(pszNoDisk);
    } else {
        switch (iWhat) {
        case MEASURE_TRANSFER: dResult = bench_transfer(); break;
        // The latency is measured first, in a window of its own, so a seek measurement lasts two
        // windows.
        case MEASURE_SEEK: dResult = bench_seek(bench_latency()); break;
        case MEASURE_LATENCY: dResult = bench_latency(); break;
        case MEASURE_SIZE:
            // Needs only the geometry and no window. The cast on the first factor keeps the whole
            // product in 64 bits; the result is in units of 1000000 bytes, rounded down.
            dResult = (double)((ULONGLONG)nTracks * nSides * nSectors * DSK_SECTOR_SIZE / 1000000);
            break;
        }
    }
    // Reached with a NULL pBuffer too, which free accepts; the device is closed on this path
    // whatever happened above.
    free(pBuffer);
    pBuffer = NULL;
    DskClose(nHandle);
    nHandle = -1;
    return dResult;
}

static double MeasureInWindow(PCSZ pszSelector, int iWhat, PCSZ pszNoDisk, PCSZ pszNoMemory)
{
    double dResult;

    /* without a semaphore hSemTimer stays 0, and a timed loop's start ends
     * the program */
    if (DosCreateEventSem(NULL, &hSemTimer, DC_SEM_SHARED, FALSE) != NO_ERROR)
        hSemTimer = 0;
    DosSleep(DSK_PAUSE_MS);
    dResult = Measure(pszSelector, iWhat, pszNoDisk, pszNoMemory);
    // Closed only after Measure has returned, because its loops poll the semaphore to the end.
    DosCloseEventSem(hSemTimer);
    hSemTimer = 0;
    return dResult;
}

static void PhysicalSelector(int hd, PSZ pszSelector, size_t cb)
{
    // Callers count disks from 0 and the selector from 1, so hd = 0 becomes "$1:".
    snprintf(pszSelector, cb, "$%d:", hd + 1);
}

double zel_diskio_transfer(int hd)
{
    CHAR szSelector[16];

    PhysicalSelector(hd, szSelector, sizeof(szSelector));
    return MeasureInWindow(szSelector, MEASURE_TRANSFER, "Disk IO test error : Cannot access disk.",
                           "Disk IO test error : malloc() failed.");
}

double zel_diskio_avseek(int hd)
{
    CHAR szSelector[16];

    PhysicalSelector(hd, szSelector, sizeof(szSelector));
    return MeasureInWindow(szSelector, MEASURE_SEEK, "Disk IO test error : cannot access disk.",
                           "Disk IO test error : malloc() failed.");
}

double zel_diskio_latency(int hd)
{
    CHAR szSelector[16];

    PhysicalSelector(hd, szSelector, sizeof(szSelector));
    return MeasureInWindow(szSelector, MEASURE_LATENCY, "disk IO test error : cannot access disk.",
                           "disk IO test error : malloc() failed.");
}

double zel_diskio(int code, const char *pszDrive)
{
    CHAR szSelector[8];

    // The range check relies on MEASURE_TRANSFER being the first and MEASURE_SIZE the last of the
    // enumeration; a new kind belongs between them.
    if (!pszDrive || code < MEASURE_TRANSFER || code > MEASURE_SIZE)
        return DSK_SKIPPED;
    // Only the first character of pszDrive counts, so "C:\DATA" opens "C:". DskOpen rejects
    // anything but a letter.
    snprintf(szSelector, sizeof(szSelector), "%c:", pszDrive[0]);
    return MeasureInWindow(szSelector, code, "Disk IO test error : Cannot access disk.",
                           "Disk IO test error : malloc() failed.");
}

/* ---- geometry, with a handle and variables of its own ---- */

int zel_diskio_nrdisks(void)
{
    USHORT usCount = 0;

    if (DosPhysicalDisk(INFO_COUNT_PARTITIONABLE_DISKS, &usCount, sizeof(usCount), NULL, 0) !=
        NO_ERROR) {
        err("disk IO test error : cannot determine number of disks.");
        return 0;
    }
    return usCount;
}

/* The geometry of a disk that cannot be opened, from its size as the
 * system tells it; FALSE when nothing tells it. */
static BOOL UnopenedGeometry(PCSZ pszSelector, PULONG pulSides, PULONG pulTracks, PULONG pulSectors)
{
    DEVICEPARAMETERBLOCK dpb;

    memset(&dpb, 0, sizeof(dpb));
    if (DosPhysicalDisk(INFO_QUERYUNOPENEDPARAMS, &dpb, sizeof(dpb), (PVOID)(pszSelector + 1),
                        (ULONG)strlen(pszSelector + 1) + 1) != NO_ERROR)
        return FALSE;
    *pulSides = dpb.cHeads;
    *pulTracks = Cylinders(dpb.cCylinders, dpb.ulCylinders);
    *pulSectors = dpb.cSectorsPerTrack;
    return TRUE;
}

static BOOL DiskGeometry(int hd, PULONG pulSides, PULONG pulTracks, PULONG pulSectors)
{
    CHAR szSelector[16];
    LONG nDisk;

    PhysicalSelector(hd, szSelector, sizeof(szSelector));
    nDisk = DskOpen(szSelector, 0, pulSides, pulTracks, pulSectors);
    if (nDisk == -1) {
        err("disk IO test error : cannot access disk.");
        /* a disk this user may not read still has its size */
        if (!UnopenedGeometry(szSelector, pulSides, pulTracks, pulSectors))
            *pulSides = *pulTracks = *pulSectors = 0;
        return FALSE;
    }
    DskClose(nDisk);
    return TRUE;
}

ULONG zel_diskio_diskSides(int hd)
{
    ULONG ulSides, ulTracks, ulSectors;

    DiskGeometry(hd, &ulSides, &ulTracks, &ulSectors);
    return ulSides;
}

ULONG zel_diskio_diskTracks(int hd)
{
    ULONG ulSides, ulTracks, ulSectors;

    DiskGeometry(hd, &ulSides, &ulTracks, &ulSectors);
    return ulTracks;
}

ULONG zel_diskio_diskSectors(int hd)
{
    ULONG ulSides, ulTracks, ulSectors;

    DiskGeometry(hd, &ulSides, &ulTracks, &ulSectors);
    return ulSectors;
}

ULONGLONG zel_diskio_disksize(int hd)
{
    ULONG ulSides, ulTracks, ulSectors;

    DiskGeometry(hd, &ulSides, &ulTracks, &ulSectors);
    return (ULONGLONG)ulTracks * ulSides * ulSectors * DSK_SECTOR_SIZE / 1000000;
}

/* ---- free space ---- */

BOOL bCheckFreeSpaceOnDrive(const char *pszDrive, ULONG ulNeeded)
{
    FSALLOCATE fsa;
    APIRET rc;

    memset(&fsa, 0, sizeof(fsa));
    // Keeps the system from stopping with an error popup when the drive is not ready. The setting
    // holds for the whole process, so it is restored straight after the query, before the result
    // is examined.
    DosError(FERR_DISABLEHARDERR);
    // Drives are numbered from 1, so 'A' (65) gives 1 and 'C' gives 3; the letter must be upper
    // case.
    rc = DosQueryFSInfo((ULONG)(pszDrive[0] - 64), FSIL_ALLOC, &fsa, sizeof(fsa));
    DosError(FERR_ENABLEHARDERR);
    if (rc != NO_ERROR)
        return TRUE;
    return FreeMiB(&fsa) >= ulNeeded;
}
