/* The program's shared base, for the pages and the shell: logs, trace, list
 * helpers and the benchmark priority choice. */
#ifndef KORVEX_BASE_H
#define KORVEX_BASE_H

#include <os2/os2.h>

#define KORVEX_VERSION "1.31"
#define KORVEX_TITLE "KorvEX " KORVEX_VERSION

/* logs and trace */
void report(const char *pszText);
void err(const char *pszText);
void ErrorBox(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
int _printfieee(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));

/* err() of "<operation> RC(%X)" with the low 16 bits of WinGetLastError(hab) */
void errRC(HAB hab, const char *pszOperation);
/* the same with an error already queried */
void errId(const char *pszOperation, ERRORID errid);

extern BOOL bErrorOut;

/* the first line of every error log the program writes */
#define ERROR_LOG_MARK "KorvEX error log"
/* at start: deletes the error log of an earlier run that the program wrote;
 * another file of that name is kept, and this run then logs no errors */
void ClearErrorLog(void);
/* the report log's block at start: a rule, "KorvEX Log File", the date */
void WriteLogHeader(void);

/* priority class of benchmark workers: 1 idle, 2 regular, 3 time-critical */
extern ULONG iThreadPriority;

/* Saves the settings record as closing the main window does, for the events
 * that end the program at once (exit code 1). Nothing without a main window. */
void SaveSettingsNow(void);

/* list pages: sets up the columns and the title of a list type */
MRESULT initContainer(HWND hwndContainer, ULONG ulType);

/* ==== list pages and their rows (base/listpage.cpp) ==================== */

/* One column of a list type: title, FIELDINFO flags, offset of its field in
 * the page's record. */
typedef struct _ColumnDef {
    PCSZ pszTitle;
    ULONG flData;
    ULONG flTitle;
    ULONG offStruct;
} ColumnDef;

/* Bytes of page data behind the MINIRECORDCORE of a record type. */
#define CB_PAGEDATA(type) ((ULONG)(sizeof(type) - sizeof(MINIRECORDCORE)))

/* Records of the list types of initContainer: text buffers first, then one
 * field per column (a text pointer into the row's own buffer, or a number). */
typedef struct _SYSRECORD { /* type 1, Settings */
    MINIRECORDCORE RecordCore;
    CHAR szTopic[256];
    CHAR szValue[256];
    PSZ pszTopic;
    PSZ pszValue;
} SYSRECORD, *PSYSRECORD;

typedef struct _MODULERECORD { /* type 3, Modules */
    MINIRECORDCORE RecordCore;
    CHAR szHandle[8];
    CHAR szName[260];
    CHAR szType[12];
    PSZ pszHandle;
    PSZ pszName;
    PSZ pszType;
    ULONG cRefs;
    ULONG cSegs;
} MODULERECORD, *PMODULERECORD;

typedef struct _REFRECORD { /* type 4, References */
    MINIRECORDCORE RecordCore;
    CHAR szModule[260];
    CHAR szReference[260];
    PSZ pszModule;
    PSZ pszReference;
} REFRECORD, *PREFRECORD;

/* The index, handle and selector texts hold "%04X" of 32-bit values. */
typedef struct _SEMRECORD { /* type 5, Semaphores */
    MINIRECORDCORE RecordCore;
    CHAR szFlags[256];
    CHAR szIndex[12];
    CHAR szName[256];
    PSZ pszFlags;
    PSZ pszIndex;
    PSZ pszName;
    ULONG cRefs;
    ULONG cRequests;
} SEMRECORD, *PSEMRECORD;

typedef struct _SHMEMRECORD { /* type 6, Shared memory */
    MINIRECORDCORE RecordCore;
    CHAR szHandle[12];
    CHAR szName[256];
    CHAR szSelector[12];
    PSZ pszHandle;
    PSZ pszName;
    PSZ pszSelector;
    ULONG cRefs;
} SHMEMRECORD, *PSHMEMRECORD;

typedef struct _THREADRECORD { /* type 8, Threads */
    MINIRECORDCORE RecordCore;
    CHAR szPid[16];
    CHAR szState[12];
    PSZ pszPid;
    PSZ pszState;
    ULONG blockId;
    ULONG threadPriority;
    ULONG slot;
    ULONG sysTime;
    ULONG tid;
    ULONG recType;
    ULONG userTime;
} THREADRECORD, *PTHREADRECORD;

typedef struct _PMRECORD { /* type 10, PM values */
    MINIRECORDCORE RecordCore;
    CHAR szTopic[1000];
    CHAR szValue[20];
    PSZ pszTopic;
    PSZ pszValue;
} PMRECORD, *PPMRECORD;

/* types 13 to 17, the benchmark pages: name, value, comment */
typedef struct _BENCHRECORD {
    MINIRECORDCORE RecordCore;
    CHAR szName[50];
    CHAR szValue[50];
    CHAR szComment[256];
    PSZ pszName;
    PSZ pszValue;
    PSZ pszComment;
} BENCHRECORD, *PBENCHRECORD;

typedef struct _WPSRECORD { /* type 1002, WPS classes */
    MINIRECORDCORE RecordCore;
    CHAR szClassName[50];
    CHAR szModName[262];
    PSZ pszClassName;
    PSZ pszModName;
} WPSRECORD, *PWPSRECORD;

/* Rows of text columns only: column i shows pszCol[i] -> szCol[i]. */
typedef struct _DISKIORECORD { /* type 12, Diskbench */
    MINIRECORDCORE RecordCore;
    CHAR szCol[5][50];
    PSZ pszCol[5];
} DISKIORECORD, *PDISKIORECORD;

typedef struct _DISKRECORD { /* type 1101, Drive Info 2 */
    MINIRECORDCORE RecordCore;
    CHAR szDisk[50];
    CHAR szDiskSize[50];
    CHAR szSides[50];
    CHAR szTracks[50];
    CHAR szSectors[50];
    PSZ pszDisk;
    PSZ pszDiskSize;
    PSZ pszSides;
    PSZ pszTracks;
    PSZ pszSectors;
} DISKRECORD, *PDISKRECORD;

typedef struct _SPEEDRECORD { /* type 1201, Diskbench 1 */
    MINIRECORDCORE RecordCore;
    CHAR szCol[5][150];
    PSZ pszCol[5];
} SPEEDRECORD, *PSPEEDRECORD;

typedef struct _CACHERECORD { /* type 1202, Diskbench 2 */
    MINIRECORDCORE RecordCore;
    CHAR szCol[6][50];
    PSZ pszCol[6];
} CACHERECORD, *PCACHERECORD;

typedef struct _FSRECORD { /* type 1203, Diskbench 3 */
    MINIRECORDCORE RecordCore;
    CHAR szCol[7][50];
    PSZ pszCol[7];
} FSRECORD, *PFSRECORD;

/* The one insertion descriptor of every row: at the end, one record, no
 * invalidation. */
extern const RECORDINSERT recins;

/* The columns of a list type and their count; NULL for an unknown type. */
const ColumnDef *QueryColumnTable(ULONG ulType, PULONG pcColumns, PCSZ *ppszTitle);

/* initContainer's steps for an own column table; iLastLeft >= 0 also sets
 * the split bar after that column at xSplitbar pixels (pfiLastLeftCol). */
MRESULT initContainerColumns(HWND hwndContainer, const ColumnDef *pColumns, ULONG cColumns,
                             PCSZ pszTitle, LONG iLastLeft, LONG xSplitbar);
extern PFIELDINFO pfiLastLeftCol;

/* Refresh steps: remove and free all rows; allocate one zero-filled record
 * of cbData page bytes (NULL when the container has none); insert it at the
 * end; repaint all rows once. */
void RemoveAllRecords(HWND hwndContainer);
PVOID AllocRecord(HWND hwndContainer, ULONG cbData);
void InsertRecord(HWND hwndContainer, PVOID pRecord);
void InvalidateAllRecords(HWND hwndContainer);

/* The Log walk: the first record (pRecord NULL) or the next one, in item
 * order; NULL at the end. */
PVOID QueryNextRecord(HWND hwndContainer, PVOID pRecord);

/* Log block: 90 '=', the title, the header (which brings its own line feed);
 * some pages close the block with 89 '='. */
#define LOG_LINE_SIZE 260
void LogBlockHead(PCSZ pszTitle, PCSZ pszHeader);
void LogClosingLine(void);

/* WM_ADJUSTWINDOWPOS of a page: with SWP_SIZE and a non-zero new size the
 * container goes to (x, y) with size (cx - dcx, cy - dcy). */
void PlaceContainer(HWND hwndDlg, ULONG idContainer, PSWP pswp, LONG x, LONG y, LONG dcx, LONG dcy);

/* ==== end of list pages ================================================= */

#endif
