/* Drive Info pages: the logical drives from C: to Z: that the system
 * reports, with a total of the free space on fixed drives, and the
 * partitionable disks with the geometry their driver tells. */
#include "sysquery/page_drives.h"

#include "base/pages.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

// Fills two dialog pages, one for logical drives and one for physical disks. The drive page walks
// the system's drive map, builds a row per letter from several queries and adds up free space in
// two sums that end in a last row. The tables of counted file systems live for one refresh and
// keep a volume with several letters from being added twice. The disk page gets a geometry for
// each disk and works out its size from it. Both log functions read the finished rows back from
// their container and share one line buffer.
#define S_RS       (CFA_STRING | CFA_RIGHT | CFA_HORZSEPARATOR | CFA_SEPARATOR)
#define S_R        (CFA_STRING | CFA_RIGHT | CFA_HORZSEPARATOR)
// Offset of the record's string pointer, not of its character buffer, since every column here is a
// CFA_STRING column.
#define COL(field) ((ULONG)offsetof(DRIVERECORD, field))

// "Volume Label" and the last column have no vertical line, as each ends a pane. The order here is
// only that of the display; the log sets its own.
const ColumnDef acdDrives[DRIVE_COLUMNS] = {
    {"Drive letter ", S_RS, CFA_CENTER, COL(pszLetter)},
    {"Volume Label", S_R, CFA_CENTER, COL(pszLabel)},
    {"Drive Size (KB)", S_RS, CFA_CENTER, COL(pszSizeKB)},
    {"Free (MB)", S_RS, CFA_CENTER, COL(pszFreeMB)},
    {"Free (KB)", S_RS, CFA_CENTER, COL(pszFreeKB)},
    {"Filesystem", S_RS, CFA_CENTER, COL(pszFileSystem)},
    {"Drive type", S_RS, CFA_CENTER, COL(pszDriveType)},
    {"Drive status", S_RS, CFA_CENTER, COL(pszStatus)},
    {"Bytes per Sector", S_RS, CFA_CENTER, COL(pszBytesPerSector)},
    {"# of allocation units", S_RS, CFA_CENTER, COL(pszUnits)},
    {"# of sectors per allocation unit", S_R, CFA_CENTER, COL(pszSectorsPerUnit)},
};

/* the left pane ends after "Volume Label"; the split bar at 300 pixels */
#define DRIVES_LAST_LEFT 1
#define DRIVES_SPLITBAR  300

// Used by LogPage11 and LogPage11_1 in turn; each row overwrites the one before, so it must be
// written out at once.
static CHAR szLogLine11[LOG_LINE_SIZE];

/* the file systems whose free space the total holds: several letters may
 * map to one, which counts once */
static ULONG aulCountedSerial[26];
// Runs parallel to the serial table: index i in all three arrays describes one file system.
static ULONG aulCountedUnits[26];
static ULONGLONG aullCountedUnitBytes[26];
// Entries from this index on are left over from earlier refreshes and must not be read.
static ULONG cCounted;

PCSZ DriveTypeText(USHORT iType)
{
    switch (iType) {
    case FSAT_CHARDEV: return "resident character device";
    case FSAT_PSEUDODEV: return " pseudocharacter device";
    case FSAT_LOCALDRV: return "local drive";
    case FSAT_REMOTEDRV: return "remote drive";
    }
    return "unknown";
}

// Turns the allocation figures into text and returns the free space as numbers for the total. With
// 8 sectors of 512 bytes a unit has 4096 bytes; 1000 free units are 4096000 >> 10 = 4000 KB, and
// 4000 >> 10 = 3 MB, rounded down.
void FormatDriveSpace(const FSALLOCATE *pfsa, PDRIVERECORD prec, PULONGLONG pullFreeKB,
                      PULONGLONG pullFreeMB)
{
    // The cast comes before the multiplication so that this and the products below are computed in
    // 64 bits. 2000000 units of 4096 bytes are 8192000000 bytes, more than 32 bits hold.
    ULONGLONG ullUnitBytes = (ULONGLONG)pfsa->cSectorUnit * pfsa->cbSector;

    *pullFreeKB = ullUnitBytes * pfsa->cUnitAvail >> 10;
    *pullFreeMB = *pullFreeKB >> 10;
    snprintf(prec->szSizeKB, sizeof(prec->szSizeKB), "%llu",
             (unsigned long long)(ullUnitBytes * pfsa->cUnit >> 10));
    snprintf(prec->szFreeMB, sizeof(prec->szFreeMB), "%llu", (unsigned long long)*pullFreeMB);
    snprintf(prec->szFreeKB, sizeof(prec->szFreeKB), "%llu", (unsigned long long)*pullFreeKB);
    snprintf(prec->szBytesPerSector, sizeof(prec->szBytesPerSector), "%u",
             (unsigned)pfsa->cbSector);
    snprintf(prec->szUnits, sizeof(prec->szUnits), "%u", (unsigned)pfsa->cUnit);
    snprintf(prec->szSectorsPerUnit, sizeof(prec->szSectorsPerUnit), "%u",
             (unsigned)pfsa->cSectorUnit);
}

// Must run before the record is inserted, because the container reads the pointers and not the
// buffers. It sets all of them, also for fields a row leaves unfilled, so the total row can use it
// too.
static void SetPointers(PDRIVERECORD prec)
{
    prec->pszLetter = prec->szLetter;
    prec->pszLabel = prec->szLabel;
    prec->pszSizeKB = prec->szSizeKB;
    prec->pszFreeMB = prec->szFreeMB;
    prec->pszFreeKB = prec->szFreeKB;
    prec->pszFileSystem = prec->szFileSystem;
    prec->pszDriveType = prec->szDriveType;
    prec->pszStatus = prec->szStatus;
    prec->pszBytesPerSector = prec->szBytesPerSector;
    prec->pszUnits = prec->szUnits;
    prec->pszSectorsPerUnit = prec->szSectorsPerUnit;
}

// Adds drive type and file system name to the row. On an error it logs the code and leaves both
// fields as they were; the caller still inserts the row.
static void QueryAttachment(ULONG ulDrive, PDRIVERECORD prec)
{
    BYTE abBuffer[792];
    // The reply starts with four 16-bit fields, 8 bytes, followed by the names one after the
    // other. For "C:" cbName is 2, so the file system name begins at 8 + 2 + 1 = 11.
    PFSQBUFFER2 pfsq = (PFSQBUFFER2)abBuffer;
    // Goes in as the size of the buffer and comes back as the length of the reply.
    ULONG cbBuffer = sizeof(abBuffer);
    CHAR szDevice[3];
    CHAR szError[LOG_LINE_SIZE];
    APIRET rc;

    // Drive numbers start at 1 for A:, so 3 gives 'A' + 3 - 1 = 'C'.
    snprintf(szDevice, sizeof(szDevice), "%c:", (char)('A' + ulDrive - 1));
    memset(abBuffer, 0, sizeof(abBuffer));
    // Without this a drive that is not ready would bring up the system's error popup and hold the
    // refresh until someone answers it. It is switched back on right after the query, before the
    // result is looked at.
    DosError(FERR_DISABLEHARDERR);
    rc = DosQueryFSAttach(szDevice, 0, FSAIL_QUERYNAME, pfsq, &cbBuffer);
    DosError(FERR_ENABLEHARDERR);
    err("filesystem attach");
    if (rc != NO_ERROR) {
        snprintf(szError, sizeof(szError), "DosQueryFSAttach error: return code = %d", (int)rc);
        err(szError);
        return;
    }
    snprintf(prec->szDriveType, sizeof(prec->szDriveType), "%s", DriveTypeText(pfsq->iType));
    /* the driver's name follows the device name and its zero */
    snprintf(prec->szFileSystem, sizeof(prec->szFileSystem), "%s",
             (PCSZ)(abBuffer + 8 + pfsq->cbName + 1));
}

/* FALSE for removable media; a failed query counts as fixed */
static BOOL IsFixed(ULONG ulDrive)
{
    // The second byte is the drive counted from 0, one less than ulDrive: C: is 3 there and 2
    // here.
    BYTE abParams[2] = {0, (BYTE)(ulDrive - 1)};
    // Reads the other way round from its name: the call returns 0 for removable media and 1 for
    // fixed.
    BYTE bRemovable = 1;
    ULONG cbParams = sizeof(abParams), cbData = sizeof(bRemovable);
    APIRET rc;

    DosError(FERR_DISABLEHARDERR);
    // The handle is -1 because no file is open; the parameter packet names the drive.
    rc = DosDevIOCtl((HFILE)-1, IOCTL_DISK, DSK_BLOCKREMOVABLE, abParams, sizeof(abParams),
                     &cbParams, &bRemovable, sizeof(bRemovable), &cbData);
    DosError(FERR_ENABLEHARDERR);
    return rc != NO_ERROR || bRemovable != 0;
}

/* TRUE the first time a refresh meets this file system: the same serial,
 * size and allocation unit as none counted before */
static BOOL FirstOfFileSystem(const FSINFO *pfsi, const FSALLOCATE *pfsa)
{
    // The unit size in bytes is compared, not its two factors, so 8 x 512 and 1 x 4096 count as
    // equal.
    ULONGLONG ullUnitBytes = (ULONGLONG)pfsa->cSectorUnit * pfsa->cbSector;
    ULONG i;

    // All three values must agree. Free units are not compared, so a file written between two
    // queries does not turn one volume into two.
    for (i = 0; i < cCounted; i++)
        if (aulCountedSerial[i] == pfsi->ulVSN && aulCountedUnits[i] == pfsa->cUnit &&
            aullCountedUnitBytes[i] == ullUnitBytes)
            return FALSE;
    // There is a slot for each possible letter, and a refresh visits 24 at most. With a full table
    // the drive would still be counted, only not remembered.
    if (cCounted < sizeof(aulCountedSerial) / sizeof(aulCountedSerial[0])) {
        aulCountedSerial[cCounted] = pfsi->ulVSN;
        aulCountedUnits[cCounted] = pfsa->cUnit;
        aullCountedUnitBytes[cCounted] = ullUnitBytes;
        cCounted++;
    }
    return TRUE;
}

/* One drive's row; its free space goes to the sums when it is fixed. */
static void DriveRow(HWND hwndCnr, ULONG ulDrive, PULONGLONG pullSumKB, PULONGLONG pullSumMB)
{
    PDRIVERECORD prec;
    FSALLOCATE fsa;
    FSINFO fsi;
    ULONGLONG ullFreeKB, ullFreeMB;
    APIRET rc, rcLabel;

    prec = (PDRIVERECORD)AllocRecord(hwndCnr, CB_PAGEDATA(DRIVERECORD));
    // Without a record the drive is skipped altogether, so its free space is missing from the
    // total as well.
    if (!prec)
        return;
    memset(&fsa, 0, sizeof(fsa));
    DosError(FERR_DISABLEHARDERR);
    rc = DosQueryFSInfo(ulDrive, FSIL_ALLOC, &fsa, sizeof(fsa));
    DosError(FERR_ENABLEHARDERR);
    // A drive that does not answer keeps its row, with question marks for size, free space and
    // label. The other queries are not made and nothing goes into the sums; ullFreeKB and
    // ullFreeMB have no value on this path.
    if (rc != NO_ERROR) {
        strcpy(prec->szSizeKB, "????");
        strcpy(prec->szFreeMB, "????");
        strcpy(prec->szFreeKB, "????");
        strcpy(prec->szLabel, "????");
    } else {
        FormatDriveSpace(&fsa, prec, &ullFreeKB, &ullFreeMB);
        memset(&fsi, 0, sizeof(fsi));
        DosError(FERR_DISABLEHARDERR);
        // One query brings the label for the row and the serial number for FirstOfFileSystem. Its
        // result is kept apart in rcLabel, since a drive without a label still has valid sizes.
        rcLabel = DosQueryFSInfo(ulDrive, FSIL_VOLSER, &fsi, sizeof(fsi));
        DosError(FERR_ENABLEHARDERR);
        err("volume label");
        if (rcLabel == NO_ERROR)
            snprintf(prec->szLabel, sizeof(prec->szLabel), "%s", fsi.vol.szVolLabel);
        QueryAttachment(ulDrive, prec);
        if (IsFixed(ulDrive)) {
            strcpy(prec->szStatus, "fixed");
            /* without its serial a drive cannot be matched: it counts */
            if (rcLabel != NO_ERROR || FirstOfFileSystem(&fsi, &fsa)) {
                *pullSumKB += ullFreeKB;
                *pullSumMB += ullFreeMB;
            }
        } else {
            strcpy(prec->szStatus, "removable");
        }
    }
    err("ready einzutragen");
    // Set on both paths, so a drive that failed to answer can still be told by its letter.
    snprintf(prec->szLetter, sizeof(prec->szLetter), "%c:", (char)('A' + ulDrive - 1));
    SetPointers(prec);
    err("eintrag in container");
    InsertRecord(hwndCnr, prec);
    err("nach eintrag in container");
}

// Rebuilds the drive list from nothing. The letters come first, because DriveRow adds to the sums
// that the last row shows.
void refreshContainerPage11(HWND hwndDialog)
{
    HWND hwndCnr;
    PDRIVERECORD prec;
    ULONG ulCurrent = 0, ulMap = 0, ulDrive;
    ULONGLONG ullSumKB = 0, ullSumMB = 0;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE11);
    RemoveAllRecords(hwndCnr);
    err("container remove all records ");
    // Forgets the file systems of the previous refresh; otherwise each would be taken for a
    // duplicate and the total would come out as 0.
    cCounted = 0;

    // The map is preset to 0, so if the call brings nothing no drive is listed and the total row
    // shows 0.
    DosQueryCurrentDisk(&ulCurrent, &ulMap);
    // Bit 0 of the map is A:, so drive n is bit n - 1. A map of 0x0C has bits 2 and 3 set and
    // gives drives 3 and 4, C: and D:. Starting at 3 leaves out A: and B:.
    for (ulDrive = 3; ulDrive <= 26; ulDrive++)
        if (ulMap & (1UL << (ulDrive - 1)))
            DriveRow(hwndCnr, ulDrive, &ullSumKB, &ullSumMB);

    err("noch freie mb eintragen");
    prec = (PDRIVERECORD)AllocRecord(hwndCnr, CB_PAGEDATA(DRIVERECORD));
    if (prec) {
        // The caption stands in the letter column, so szLetter must hold 17 bytes with the zero,
        // far more than "C:" needs.
        strcpy(prec->szLetter, "total free space");
        strcpy(prec->szLabel, "on fixed drives");
        err("vor sprintf");
        snprintf(prec->szFreeKB, sizeof(prec->szFreeKB), "%llu", (unsigned long long)ullSumKB);
        // Sum of the rows' megabytes, each rounded down before. Two drives with 4000 KB free give
        // 3 + 3 = 6 here, beside 8000 KB.
        snprintf(prec->szFreeMB, sizeof(prec->szFreeMB), "%llu", (unsigned long long)ullSumMB);
        err("nach sprintf");
        err("psz zuweisen");
        SetPointers(prec);
        err("vor container eintragen");
        InsertRecord(hwndCnr, prec);
    }
    err("vor container invalidate");
    InvalidateAllRecords(hwndCnr);
}

static void LogPage11(HWND hwndDialog)
{
    HWND hwndCnr;
    PDRIVERECORD prec;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE11);
    LogBlockHead(
        "Partitions",
        "Letter Label Size(kB) Free(MB) Free(kB) Filesystem Type Status BPS  # of Alloc Units\n");
    for (prec = (PDRIVERECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PDRIVERECORD)QueryNextRecord(hwndCnr, prec)) {
        /* the status is not written, and free KB comes before free MB */
        /* a line longer than the log takes is cut */
        if (snprintf(szLogLine11, sizeof(szLogLine11), "%-3s %13s %9s %7s %7s %6s %13s %5s %7s %2s",
                     prec->szLetter, prec->szLabel, prec->szSizeKB, prec->szFreeKB, prec->szFreeMB,
                     prec->szFileSystem, prec->szDriveType, prec->szBytesPerSector, prec->szUnits,
                     prec->szSectorsPerUnit) < 0)
            szLogLine11[0] = 0;
        // A cut line still arrives here, as snprintf reports the full length for it; only a
        // negative result empties the line.
        report(szLogLine11);
    }
}

KORVEX_DLGPROC(wpPage11)
{
    switch (msg) {
    case WM_INITDLG:
        // Columns, pane border and split bar are set up before the first refresh puts in rows.
        initContainerColumns(WinWindowFromID(hwnd, ID_CNR_PAGE11), acdDrives, DRIVE_COLUMNS,
                             "Drive Information", DRIVES_LAST_LEFT, DRIVES_SPLITBAR);
        err("drive info : container ready ..");
        refreshContainerPage11(hwnd);
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        PlaceContainer(hwnd, ID_CNR_PAGE11, (PSWP)PVOIDFROMMP(mp1), 10, 50, 50, 65);
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE11: LogPage11(hwnd); break;
        case ID_REFRESH_PAGE11: refreshContainerPage11(hwnd); break;
        }
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* ---- Drive Info 2 ---- */

#define SECTOR_SIZE 512

// The product of the three fields and SECTOR_SIZE is the capacity in bytes. The fields are 32 bits
// wide so that a cylinder count above 65535 fits.
typedef struct _DISKGEOMETRY {
    ULONG ulSides;
    ULONG ulTracks;
    ULONG ulSectors;
} DISKGEOMETRY;

/* The cylinders of a reply: the whole count where the 16-bit one says 65535. */
static ULONG Cylinders(const DEVICEPARAMETERBLOCK *pdpb)
{
    // With 65535 in the short field and 121601 in the long one the result is 121601. If the long
    // field is not above 65535, the short count stands.
    return pdpb->cCylinders == 0xFFFF && pdpb->ulCylinders > 0xFFFF ? pdpb->ulCylinders
                                                                    : pdpb->cCylinders;
}

// Shared by the open and the unopened query, so both treat large cylinder counts alike.
static void GeometryOf(const DEVICEPARAMETERBLOCK *pdpb, DISKGEOMETRY *pdg)
{
    pdg->ulSides = pdpb->cHeads;
    pdg->ulTracks = Cylinders(pdpb);
    pdg->ulSectors = pdpb->cSectorsPerTrack;
}

/* TRUE when sector ulSector of head 0, cylinder 0 can be read. */
static BOOL ReadsSector(USHORT usHandle, ULONG ulSector)
{
    TRACKLAYOUT tl;
    BYTE abSector[2 * SECTOR_SIZE];
    ULONG cbParams = sizeof(tl), cbData = sizeof(abSector);

    // Zeroing selects head 0, cylinder 0 and the first entry of the track table, the one filled
    // below.
    memset(&tl, 0, sizeof(tl));
    tl.cSectors = 1;
    // Sectors on a track are numbered from 1, so 15 is the fifteenth and not the sixteenth.
    tl.TrackTable[0].usSectorNumber = (USHORT)ulSector;
    tl.TrackTable[0].usSectorSize = SECTOR_SIZE;
    return DosDevIOCtl((HFILE)usHandle, IOCTL_PHYSICALDISK, PDSK_READPHYSTRACK, &tl, sizeof(tl),
                       &cbParams, abSector, sizeof(abSector), &cbData) == NO_ERROR;
}

/* The device's recommended parameters of an open disk; a medium whose
 * sector 15 cannot be read has 9 sectors a track, and 40 cylinders when it
 * claimed 15 sectors. */
static BOOL OpenedGeometry(USHORT usHandle, DISKGEOMETRY *pdg)
{
    DEVICEPARAMETERBLOCK dpb;
    BYTE bCommand = 0;
    ULONG cbParams = sizeof(bCommand), cbData = sizeof(dpb);

    memset(&dpb, 0, sizeof(dpb));
    if (DosDevIOCtl((HFILE)usHandle, IOCTL_PHYSICALDISK, PDSK_GETPHYSDEVICEPARAMS, &bCommand,
                    sizeof(bCommand), &cbParams, &dpb, sizeof(dpb), &cbData) != NO_ERROR)
        return FALSE;
    GeometryOf(&dpb, pdg);
    // Disks that claim fewer than 15 sectors are not probed. A claim of 15 sectors and 80
    // cylinders with a failed read becomes 9 and 40; a claim of 18 becomes 9 with its cylinders
    // kept.
    if (pdg->ulSectors >= 15 && !ReadsSector(usHandle, 15)) {
        // Has to be tested before ulSectors is overwritten with 9.
        if (pdg->ulSectors == 15)
            pdg->ulTracks = 40;
        pdg->ulSectors = 9;
    }
    return TRUE;
}

/* The geometry of disk hd (0-based): from the open disk, or for one that
 * cannot be opened from its size as the system tells it; all 0 when
 * nothing tells it. */
static void QueryDiskGeometry(int hd, DISKGEOMETRY *pdg)
{
    CHAR szDisk[16];
    USHORT usHandle;
    DEVICEPARAMETERBLOCK dpb;
    BOOL fDone = FALSE;

    // Zeroed first, so the caller can use the result without a return code: a disk nobody can
    // describe shows as 0 MB.
    memset(pdg, 0, sizeof(*pdg));
    // The system names physical disks from 1, so hd 0 is asked for as "1:".
    snprintf(szDisk, sizeof(szDisk), "%d:", hd + 1);
    if (DosPhysicalDisk(INFO_GETIOCTLHANDLE, &usHandle, sizeof(usHandle), szDisk,
                        (ULONG)strlen(szDisk) + 1) == NO_ERROR) {
        fDone = OpenedGeometry(usHandle, pdg);
        // Given back whether or not the geometry was read, or each refresh would keep one more
        // handle.
        DosPhysicalDisk(INFO_FREEIOCTLHANDLE, NULL, 0, &usHandle, sizeof(usHandle));
    }
    if (fDone)
        return;
    // Also reached when the disk was opened but its parameters could not be read.
    err("disk IO test error : cannot access disk.");
    /* a disk this user may not read still has its size */
    memset(&dpb, 0, sizeof(dpb));
    if (DosPhysicalDisk(INFO_QUERYUNOPENEDPARAMS, &dpb, sizeof(dpb), szDisk,
                        (ULONG)strlen(szDisk) + 1) == NO_ERROR)
        GeometryOf(&dpb, pdg);
}

/* The number of partitionable disks; 0 when it cannot be found out. */
static int QueryDiskCount(void)
{
    USHORT usCount = 0;

    if (DosPhysicalDisk(INFO_COUNT_PARTITIONABLE_DISKS, &usCount, sizeof(usCount), NULL, 0) !=
        NO_ERROR) {
        err("disk IO test error : cannot determine number of disks.");
        return 0;
    }
    return usCount;
}

// Builds one row per disk. The size is multiplied in 64 bits before the division: 1024 cylinders,
// 255 heads and 63 sectors give 8422686720 bytes, shown as "8422 MB".
void refreshContainerPage11_1(HWND hwndDialog)
{
    HWND hwndCnr;
    PDISKRECORD prec;
    DISKGEOMETRY dg;
    int hd;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE11_1);
    RemoveAllRecords(hwndCnr);
    // The count is asked for again before each disk; should that fail, it is 0 and the loop ends.
    for (hd = 0; hd < QueryDiskCount(); hd++) {
        prec = (PDISKRECORD)AllocRecord(hwndCnr, CB_PAGEDATA(DISKRECORD));
        if (!prec)
            continue;
        QueryDiskGeometry(hd, &dg);
        // Counts from 0, so "HD : 0" is the disk that the system calls "1:".
        snprintf(prec->szDisk, sizeof(prec->szDisk), "HD : %d", hd);
        /* cylinders x heads x sectors x 512 bytes, in MB of 1000000 bytes */
        snprintf(prec->szDiskSize, sizeof(prec->szDiskSize), "%llu MB",
                 (unsigned long long)((ULONGLONG)dg.ulTracks * dg.ulSides * dg.ulSectors *
                                      SECTOR_SIZE / 1000000));
        snprintf(prec->szSides, sizeof(prec->szSides), "%u", (unsigned)dg.ulSides);
        snprintf(prec->szTracks, sizeof(prec->szTracks), "%u", (unsigned)dg.ulTracks);
        snprintf(prec->szSectors, sizeof(prec->szSectors), "%u", (unsigned)dg.ulSectors);
        prec->pszDisk = prec->szDisk;
        prec->pszDiskSize = prec->szDiskSize;
        prec->pszSides = prec->szSides;
        prec->pszTracks = prec->szTracks;
        prec->pszSectors = prec->szSectors;
        InsertRecord(hwndCnr, prec);
        // Repaints after each row, so a disk appears before the next one is queried.
        InvalidateAllRecords(hwndCnr);
    }
}

static void LogPage11_1(HWND hwndDialog)
{
    HWND hwndCnr;
    PDISKRECORD prec;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE11_1);
    LogBlockHead("Fixed Drives", "Drive     MB     Sides     Tracks     Sectors\n");
    // Writes the texts as they stand in the rows, so the size keeps its " MB" and no disk is
    // accessed.
    for (prec = (PDISKRECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PDISKRECORD)QueryNextRecord(hwndCnr, prec)) {
        /* a line longer than the log takes is cut */
        if (snprintf(szLogLine11, sizeof(szLogLine11), "%-3s %8s %8s %8s %8s", prec->szDisk,
                     prec->szDiskSize, prec->szSides, prec->szTracks, prec->szSectors) < 0)
            szLogLine11[0] = 0;
        report(szLogLine11);
    }
}

KORVEX_DLGPROC(wpPage11_1)
{
    switch (msg) {
    case WM_INITDLG:
        initContainer(WinWindowFromID(hwnd, ID_CNR_PAGE11_1), 1101);
        // Opening the page already queries the disks; the refresh button runs the same function
        // again.
        refreshContainerPage11_1(hwnd);
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        PlaceContainer(hwnd, ID_CNR_PAGE11_1, (PSWP)PVOIDFROMMP(mp1), 10, 50, 50, 65);
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE11_1: LogPage11_1(hwnd); break;
        case ID_REFRESH_PAGE11_1: refreshContainerPage11_1(hwnd); break;
        }
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
