/* What all list pages share: the column tables and container titles of the
 * list types, the column set-up, the row insertion and the Log block. */
#include "base/korvex.h"

#include <stddef.h>
#include <string.h>

/* data flags of a text column, left or right, with or without the vertical
 * line after it */
#define S_L      (CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR | CFA_SEPARATOR)
#define S_R      (CFA_STRING | CFA_RIGHT | CFA_HORZSEPARATOR | CFA_SEPARATOR)
#define U_R      (CFA_ULONG | CFA_RIGHT | CFA_HORZSEPARATOR | CFA_SEPARATOR)
// Clears only the vertical-line bit of a flag set, so the rightmost column of a table ends without
// a line: LAST(U_R) is still a right-aligned number column with its horizontal line.
#define LAST(fl) ((fl) & ~CFA_SEPARATOR)
#define T_C      CFA_CENTER
#define T_L      CFA_LEFT

#define CNR_ATTRIBUTES                                                              \
    (CV_DETAIL | CV_MINI | CA_CONTAINERTITLE | CA_TITLESEPARATOR | CA_TITLECENTER | \
     CA_DETAILSVIEWTITLES)
// Ties the symbolic flags to one number, so an added or dropped attribute stops the build. The
// list page test compares the same value with what the container reports, so both must change
// together.
static_assert(CNR_ATTRIBUTES == 0xA628, "container attributes of the list pages");

// The offset counts from the start of the whole record, MINIRECORDCORE included, and not from the
// page data behind it.
#define COL(rec, field) ((ULONG)offsetof(rec, field))

// Because the record is not invalidated on insertion, a filled page needs InvalidateAllRecords
// after its last InsertRecord. The order CMA_END keeps the rows in the sequence in which they were
// inserted.
const RECORDINSERT recins = {
    sizeof(RECORDINSERT), /* cb */
    (PRECORDCORE)CMA_END, /* pRecordOrder */
    NULL,                 /* pRecordParent */
    FALSE,                /* fInvalidateRecord */
    CMA_TOP,              /* zOrder */
    1                     /* cRecordsInsert */
};

// Every initContainerColumns call overwrites this, and a call without a split leaves it NULL, so
// it describes only the container set up last. It points to a FIELDINFO allocated by that
// container, not to memory of this program.
PFIELDINFO pfiLastLeftCol = NULL;

/* ---- column tables, each followed by its container title ---- */

static const ColumnDef acdSystem[] = {
    {"Topic", S_L, T_C, COL(SYSRECORD, pszTopic)},
    {"Value", LAST(S_R), T_C, COL(SYSRECORD, pszValue)},
};
static const char szTitleSystem[] = "System";

// The order here is the order on screen and is independent of the record layout: Name comes first
// although MODULERECORD declares the handle first. Only the offset links a column to its field.
static const ColumnDef acdModules[] = {
    {"Name", S_L, T_C, COL(MODULERECORD, pszName)},
    {"Handle", S_L, T_C, COL(MODULERECORD, pszHandle)},
    {"Type", S_L, T_C, COL(MODULERECORD, pszType)},
    {"References", U_R, T_C, COL(MODULERECORD, cRefs)},
    {"Segments", LAST(U_R), T_C, COL(MODULERECORD, cSegs)},
};
static const char szTitleModules[] = "Modules";

static const ColumnDef acdReferences[] = {
    {"Module", S_L, T_C, COL(REFRECORD, pszModule)},
    {"Reference", LAST(S_L), T_C, COL(REFRECORD, pszReference)},
};
static const char szTitleReferences[] = "References";

static const ColumnDef acdSemaphores[] = {
    {"Name", S_L, T_C, COL(SEMRECORD, pszName)},
    {"Index", S_L, T_C, COL(SEMRECORD, pszIndex)},
    {"Flags", S_L, T_C, COL(SEMRECORD, pszFlags)},
    {"References", U_R, T_C, COL(SEMRECORD, cRefs)},
    {"Requests", LAST(U_R), T_C, COL(SEMRECORD, cRequests)},
};
static const char szTitleSemaphores[] = "Semaphores";

static const ColumnDef acdSharedMem[] = {
    {"Name", S_L, T_C, COL(SHMEMRECORD, pszName)},
    {"Handle", S_L, T_C, COL(SHMEMRECORD, pszHandle)},
    {"Selector", S_L, T_C, COL(SHMEMRECORD, pszSelector)},
    {"References", LAST(U_R), T_C, COL(SHMEMRECORD, cRefs)},
};
static const char szTitleSharedMem[] = "Shared Memory";

// The U_R columns read a ULONG straight from the record, while PID and State go through a text
// pointer. The flag set must match the type of the field, or the container would take a number for
// a pointer.
static const ColumnDef acdThreads[] = {
    {"PID", S_L, T_C, COL(THREADRECORD, pszPid)},
    {"Type", U_R, T_C, COL(THREADRECORD, recType)},
    {"TID", U_R, T_C, COL(THREADRECORD, tid)},
    {"Slot", U_R, T_C, COL(THREADRECORD, slot)},
    {"Block ID", U_R, T_C, COL(THREADRECORD, blockId)},
    {"Priority", U_R, T_C, COL(THREADRECORD, threadPriority)},
    {"SysTime", U_R, T_C, COL(THREADRECORD, sysTime)},
    {"UserTime", U_R, T_C, COL(THREADRECORD, userTime)},
    {"State", LAST(S_L), T_C, COL(THREADRECORD, pszState)},
};
static const char szTitleThreads[] = "Threads";

static const ColumnDef acdPM[] = {
    {"Topic", S_L, T_C, COL(PMRECORD, pszTopic)},
    {"Value", LAST(S_R), T_C, COL(PMRECORD, pszValue)},
};
static const char szTitlePM[] = "PM";

// Each offset names an element of the pointer array, not of the szCol buffers: a CFA_STRING column
// expects a PSZ at its offset, so a page has to point pszCol[i] to its text first.
static const ColumnDef acdDiskIO[] = {
    {"Disk #", S_R, T_C, COL(DISKIORECORD, pszCol[0])},
    {"MB", S_R, T_C, COL(DISKIORECORD, pszCol[1])},
    {"Transfer", S_R, T_C, COL(DISKIORECORD, pszCol[2])},
    {"AV Seek", S_R, T_C, COL(DISKIORECORD, pszCol[3])},
    {"Latency", LAST(S_L), T_L, COL(DISKIORECORD, pszCol[4])},
};
static const char szTitleDiskIO[] = "Disk I/O";

/* the five benchmark pages share the record and differ in the first title */
#define BENCH_COLUMNS(first)                                                                       \
    {first, S_R, T_C, COL(BENCHRECORD, pszName)}, {"Value", S_R, T_C, COL(BENCHRECORD, pszValue)}, \
    {                                                                                              \
        "Comment", LAST(S_L), T_L, COL(BENCHRECORD, pszComment)                                    \
    }

// The macro expands to three initializers, so the array has three elements and LIST counts them
// like a table written out in full.
static const ColumnDef acdCpuBench[] = {BENCH_COLUMNS("CPU Benchmark")};
static const char szTitleCpuBench[] = "CPU Benchmarks";
static const ColumnDef acdFpuBench[] = {BENCH_COLUMNS("FPU Benchmark")};
static const char szTitleFpuBench[] = "FPU Benchmarks";
static const ColumnDef acdGfxBench[] = {BENCH_COLUMNS("Graphic Benchmark")};
static const char szTitleGfxBench[] = "Graphic Benchmarks";
static const ColumnDef acdMemBench[] = {BENCH_COLUMNS("Mem Benchmark")};
static const char szTitleMemBench[] = "Mem Benchmarks";
static const ColumnDef acdDiveBench[] = {BENCH_COLUMNS("Dive Benchmark")};
static const char szTitleDiveBench[] = "Dive Benchmarks";

static const ColumnDef acdWpsClasses[] = {
    {"Class Name", S_L, T_C, COL(WPSRECORD, pszClassName)},
    {"DLL Name", LAST(S_L), T_C, COL(WPSRECORD, pszModName)},
};
static const char szTitleWpsClasses[] = "WPS Classes";

static const ColumnDef acdDisks[] = {
    {"drive #", S_R, T_C, COL(DISKRECORD, pszDisk)},
    {"size", S_R, T_C, COL(DISKRECORD, pszDiskSize)},
    {"sides", S_R, T_C, COL(DISKRECORD, pszSides)},
    {"tracks", S_R, T_C, COL(DISKRECORD, pszTracks)},
    {"sectors", LAST(S_R), T_C, COL(DISKRECORD, pszSectors)},
};
static const char szTitleDisks[] = "Partitionable disks in system";

static const ColumnDef acdDiskspeed[] = {
    {"Partition", S_R, T_C, COL(SPEEDRECORD, pszCol[0])},
    {"Filesize (MB)", S_R, T_C, COL(SPEEDRECORD, pszCol[1])},
    {"Recordsize (byte)", S_R, T_C, COL(SPEEDRECORD, pszCol[2])},
    {"Writing (kB/s)", S_R, T_C, COL(SPEEDRECORD, pszCol[3])},
    {"Reading (kB/s)", LAST(S_R), T_C, COL(SPEEDRECORD, pszCol[4])},
};
static const char szTitleDiskspeed[] = "Diskspeed";

static const ColumnDef acdWriteCache[] = {
    {"Partition", S_R, T_C, COL(CACHERECORD, pszCol[0])},
    {"Buffer Size (Byte)", S_R, T_C, COL(CACHERECORD, pszCol[1])},
    {"Write to disc (sec)", S_R, T_C, COL(CACHERECORD, pszCol[2])},
    {"Write to disc (KB)", S_R, T_C, COL(CACHERECORD, pszCol[3])},
    {"Write to cache (sec)", S_R, T_C, COL(CACHERECORD, pszCol[4])},
    {"Write to cache (KB)", LAST(S_R), T_C, COL(CACHERECORD, pszCol[5])},
};
static const char szTitleWriteCache[] = "Create files and write 1 time";

static const ColumnDef acdFileSystem[] = {
    {"Partition", S_R, T_C, COL(FSRECORD, pszCol[0])},
    {"Action", S_R, T_C, COL(FSRECORD, pszCol[1])},
    {"size (bytes)", S_R, T_C, COL(FSRECORD, pszCol[2])},
    {"multiplier", S_R, T_C, COL(FSRECORD, pszCol[3])},
    {"mode", S_R, T_C, COL(FSRECORD, pszCol[4])},
    {"duration", S_R, T_C, COL(FSRECORD, pszCol[5])},
    {"result (KB/sec)", LAST(S_R), T_C, COL(FSRECORD, pszCol[6])},
};
static const char szTitleFileSystem[] = "file system performance";

typedef struct _ListTypeDef {
    ULONG ulType;
    const ColumnDef *pColumns;
    // Taken from the array by LIST, so adding a column to a table needs no second change here;
    // acdModules gives 5.
    ULONG cColumns;
    PCSZ pszTitle;
} ListTypeDef;

// cols must be the array itself. With a pointer the sizeof division would no longer give the
// number of columns.
#define LIST(type, cols, title)                           \
    {                                                     \
        type, cols, sizeof(cols) / sizeof(cols[0]), title \
    }

// The type numbers have gaps, so the table is searched by value and not indexed. The order of the
// rows is free, but a number must appear once, since the search stops at its first match.
static const ListTypeDef altList[] = {
    LIST(1, acdSystem, szTitleSystem),
    LIST(3, acdModules, szTitleModules),
    LIST(4, acdReferences, szTitleReferences),
    LIST(5, acdSemaphores, szTitleSemaphores),
    LIST(6, acdSharedMem, szTitleSharedMem),
    LIST(8, acdThreads, szTitleThreads),
    LIST(10, acdPM, szTitlePM),
    LIST(12, acdDiskIO, szTitleDiskIO),
    LIST(13, acdCpuBench, szTitleCpuBench),
    LIST(14, acdFpuBench, szTitleFpuBench),
    LIST(15, acdGfxBench, szTitleGfxBench),
    LIST(16, acdMemBench, szTitleMemBench),
    LIST(17, acdDiveBench, szTitleDiveBench),
    LIST(1002, acdWpsClasses, szTitleWpsClasses),
    LIST(1101, acdDisks, szTitleDisks),
    LIST(1201, acdDiskspeed, szTitleDiskspeed),
    LIST(1202, acdWriteCache, szTitleWriteCache),
    LIST(1203, acdFileSystem, szTitleFileSystem),
};

// Linear search through altList. Either output pointer may be NULL when the caller does not need
// that value. The results point to static tables, so they stay valid for the whole run and are not
// to be freed.
const ColumnDef *QueryColumnTable(ULONG ulType, PULONG pcColumns, PCSZ *ppszTitle)
{
    ULONG i;

    for (i = 0; i < sizeof(altList) / sizeof(altList[0]); i++) {
        if (altList[i].ulType == ulType) {
            if (pcColumns)
                *pcColumns = altList[i].cColumns;
            if (ppszTitle)
                *ppszTitle = altList[i].pszTitle;
            return altList[i].pColumns;
        }
    }
    // An unknown type also sets the outputs, so a caller never goes on with old values in them.
    if (pcColumns)
        *pcColumns = 0;
    if (ppszTitle)
        *ppszTitle = NULL;
    return NULL;
}

MRESULT initContainerColumns(HWND hwndContainer, const ColumnDef *pColumns, ULONG cColumns,
                             PCSZ pszTitle, LONG iLastLeft, LONG xSplitbar)
{
    PFIELDINFO pfiFirst, pfi;
    FIELDINFOINSERT fii;
    CNRINFO cnri;
    ULONG flCnrInfo;
    ULONG i;

    // The container allocates all the FIELDINFO structures in one call and returns them as a list
    // linked through pNextFieldInfo; the loop below fills them by following that link.
    pfiFirst = (PFIELDINFO)PVOIDFROMMR(
        WinSendMsg(hwndContainer, CM_ALLOCDETAILFIELDINFO, MPFROMLONG(cColumns), NULL));
    pfiLastLeftCol = NULL;
    pfi = pfiFirst;
    // The test of pfi ends the loop when the list is shorter than the table, and skips it entirely
    // when the allocation gave NULL.
    for (i = 0; i < cColumns && pfi; i++) {
        pfi->cb = sizeof(FIELDINFO);
        pfi->flData = pColumns[i].flData;
        pfi->flTitle = pColumns[i].flTitle;
        // Only the pointer goes into the FIELDINFO, so the title text must outlive the container.
        // The tables here use string literals, which do.
        pfi->pTitleData = (PVOID)pColumns[i].pszTitle;
        pfi->offStruct = pColumns[i].offStruct;
        // i starts at 0, so an iLastLeft of -1 matches no column and pfiLastLeftCol stays NULL; 0
        // selects the first column.
        if ((LONG)i == iLastLeft)
            pfiLastLeftCol = pfi;
        pfi = pfi->pNextFieldInfo;
    }

    memset(&fii, 0, sizeof(fii));
    fii.cb = sizeof(FIELDINFOINSERT);
    // Puts the new columns before any the container already has, in their linked order. Nothing
    // here removes earlier columns, so a second set-up of the same container would add to them.
    fii.pFieldInfoOrder = (PFIELDINFO)CMA_FIRST;
    fii.fInvalidateFieldInfo = TRUE;
    fii.cFieldInfoInsert = cColumns;
    WinSendMsg(hwndContainer, CM_INSERTDETAILFIELDINFO, MPFROMP(pfiFirst), MPFROMP(&fii));

    memset(&cnri, 0, sizeof(cnri));
    cnri.cb = sizeof(CNRINFO);
    cnri.pszCnrTitle = (PSZ)pszTitle;
    cnri.flWindowAttr = CNR_ATTRIBUTES;
    // The container takes only the fields named by these flags, so the zeros left in the rest of
    // cnri change nothing.
    flCnrInfo = CMA_CNRTITLE | CMA_FLWINDOWATTR;
    // The split fields and their flags go together: without a split, neither the NULL column
    // pointer nor the position is sent.
    if (iLastLeft >= 0) {
        cnri.pFieldInfoLast = pfiLastLeftCol;
        cnri.xVertSplitbar = xSplitbar;
        flCnrInfo |= CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR;
    }
    return WinSendMsg(hwndContainer, CM_SETCNRINFO, MPFROMP(&cnri), MPFROMLONG(flCnrInfo));
}

MRESULT initContainer(HWND hwndContainer, ULONG ulType)
{
    const ColumnDef *pColumns;
    ULONG cColumns;
    PCSZ pszTitle;

    pColumns = QueryColumnTable(ulType, &cColumns, &pszTitle);
    // Returns before any message is sent, so an unknown type leaves the container untouched.
    if (!pColumns)
        return (MRESULT)FALSE;
    // -1 asks for a view without a split bar; the position 0 is then not used.
    return initContainerColumns(hwndContainer, pColumns, cColumns, pszTitle, -1, 0);
}

/* ---- rows ---- */

void RemoveAllRecords(HWND hwndContainer)
{
    // With no record array and a count of 0 the message applies to all records. CMA_FREE also
    // releases their memory, so record pointers kept by a page are invalid afterwards. The row
    // texts lie inside the records and go with them.
    WinSendMsg(hwndContainer, CM_REMOVERECORD, NULL, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
}

PVOID AllocRecord(HWND hwndContainer, ULONG cbData)
{
    // cbData counts only the bytes behind the MINIRECORDCORE, as CB_PAGEDATA gives them; passing
    // the full sizeof would ask for too much. The base part has that size only in a container
    // created with CCS_MINIRECORDCORE.
    return PVOIDFROMMR(
        WinSendMsg(hwndContainer, CM_ALLOCRECORD, MPFROMLONG(cbData), MPFROMLONG(1)));
}

void InsertRecord(HWND hwndContainer, PVOID pRecord)
{
    WinSendMsg(hwndContainer, CM_INSERTRECORD, MPFROMP(pRecord), MPFROMP(&recins));
}

void InvalidateAllRecords(HWND hwndContainer)
{
    WinSendMsg(hwndContainer, CM_INVALIDATERECORD, NULL, MPFROM2SHORT(0, CMA_NOREPOSITION));
}

PVOID QueryNextRecord(HWND hwndContainer, PVOID pRecord)
{
    PVOID pNext;

    // CM_QUERYRECORD needs a start record for CMA_NEXT, so the first step asks for CMA_FIRST
    // instead. The caller hands back the record it got last, which must still be in the container.
    if (pRecord)
        pNext = PVOIDFROMMR(WinSendMsg(hwndContainer, CM_QUERYRECORD, MPFROMP(pRecord),
                                       MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)));
    else
        pNext = PVOIDFROMMR(WinSendMsg(hwndContainer, CM_QUERYRECORD, NULL,
                                       MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
    /* a record the container does not know answers -1: the walk ends */
    if (pNext == (PVOID)-1)
        return NULL;
    return pNext;
}

/* ---- Log block ---- */

static void ReportRule(ULONG cch)
{
    // Holds at most 99 characters and the terminator; the callers ask for 90 and 89.
    CHAR szRule[100];

    memset(szRule, '=', cch);
    szRule[cch] = '\0';
    report(szRule);
}

void LogBlockHead(PCSZ pszTitle, PCSZ pszHeader)
{
    ReportRule(90);
    report(pszTitle);
    // report() adds a line feed of its own, so a header that already ends in one is followed by an
    // empty line.
    report(pszHeader);
}

void LogClosingLine(void)
{
    ReportRule(89);
}

/* ---- size ---- */

void PlaceContainer(HWND hwndDlg, ULONG idContainer, PSWP pswp, LONG x, LONG y, LONG dcx, LONG dcy)
{
    // A pure move carries no new size, so it is ignored. A zero width or height is ignored too,
    // since subtracting the margins would make the container's size negative.
    if (!pswp || !(pswp->fl & SWP_SIZE) || pswp->cx == 0 || pswp->cy == 0)
        return;
    // dcx and dcy are what the page keeps free in total, not per side: a page 600 wide with x 10
    // and dcx 20 gives a container 580 wide, with 10 left on the right. The 0 for the z-order has
    // no effect without SWP_ZORDER.
    WinSetWindowPos(WinWindowFromID(hwndDlg, idContainer), 0, x, y, pswp->cx - dcx, pswp->cy - dcy,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}
