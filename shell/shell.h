/* The shell's own declarations: main window, settings record, notebook and
 * page table. Pages use base/korvex.h instead. */
#ifndef KORVEX_SHELL_INTERNAL_H
#define KORVEX_SHELL_INTERNAL_H

#include "base/korvex.h"

#include <bit>

/* ---- settings record (user profile, "KorvEx" / "settings") ---- */

#define SETTINGS_APP       "KorvEx"
#define SETTINGS_KEY       "settings"
#define SETTINGS_SIZE      540
#define SETTINGS_MAXIMIZED 1 /* bMaximized: the frame was closed maximized */

#pragma pack(push, 1)
typedef struct _SETTINGSREC {
    LONG x; /* normal (restored) frame position, lower-left corner, pixels */
    LONG y;
    LONG cx; /* normal frame size, pixels */
    LONG cy;
    ULONG priority;       /* 1 idle, 2 regular, 3 time-critical */
    BYTE bMaximized;      /* SETTINGS_MAXIMIZED, else 0; other values are kept as read */
    BYTE abReserved[519]; /* kept as read */
} SETTINGSREC;
#pragma pack(pop)

static_assert(sizeof(SETTINGSREC) == SETTINGS_SIZE, "the settings record is 540 bytes");
static_assert(std::endian::native == std::endian::little, "the settings record is little-endian");

extern SETTINGSREC settings;
extern BOOL success;

BOOL ReadSettings(void);
void SaveSettings(HWND hwndFrame);
BOOL PlaceFrameFromSettings(HWND hwndFrame);

/* ---- main window ---- */

#define ID_NOTEBOOK 10
#define ID_ICON     1
#define FRAME_FLAGS 0x483BUL /* titlebar, sysmenu, sizeborder, min, max, tasklist, icon */

extern HAB hab;
extern HMQ hmq;
extern HWND hwndFrame;
extern HWND hwndClient;

MRESULT EXPENTRY wpClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ClrWheelWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG SetFramePos(HWND hwndFrame);

/* title-bar drag */
ULONG EnhanceFrame(HWND hwndFrame);
MRESULT EXPENTRY NewFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY NewBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* start-up helpers of main */
BOOL IsErrSwitch(const char *pszArg);
/* --help or --version as the first argument: prints the text, TRUE */
BOOL InfoSwitch(const char *pszProgram, const char *pszArg);

/* ---- notebook and page table ---- */

typedef struct _NotebookPageDef {
    PFNWP pfnDlgProc;
    PCSZ pszStatusText;
    PCSZ pszTabText;
    ULONG ulDlgId;
    ULONG ulReserved1;
    ULONG ulReserved2;
    USHORT usTabKind; /* BKA_MAJOR or BKA_MINOR */
    USHORT usReserved;
} NotebookPageDef;

extern const NotebookPageDef nbpage[];
extern const ULONG cNbPages;

BOOL CreateNotebook(HWND hwndClient);
ULONG SetTabDimensions(HWND hwndNotebook);
LONG GetStringSize(HPS hps, PCSZ pszText, HWND hwnd);
ULONG InsertNBPage(HWND hwndNotebook, ULONG i);
HWND SetNBPage(HWND hwndClient, PPAGESELECTNOTIFY ppsn);
HWND LoadAndAssociate(HWND hwndClient, const NotebookPageDef *pRow, PPAGESELECTNOTIFY ppsn);
ULONG TurnToFirstPage(HWND hwndClient);

#endif
