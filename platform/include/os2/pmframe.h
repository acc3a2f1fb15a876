/* Frame windows: WinCreateStdWindow, frame creation flags, frame controls,
 * system commands and the frame's own messages. */
#ifndef KORVEX_PMFRAME_H
#define KORVEX_PMFRAME_H

#include <os2/os2def.h>

#if __has_include(<os2/pmwin.h>)
#include <os2/pmwin.h>
#endif

/* frame creation flags (WinCreateStdWindow, FRAMECDATA.flCreateFlags) */
#define FCF_TITLEBAR        0x00000001L
#define FCF_SYSMENU         0x00000002L
#define FCF_MENU            0x00000004L
#define FCF_SIZEBORDER      0x00000008L
#define FCF_MINBUTTON       0x00000010L
#define FCF_MAXBUTTON       0x00000020L
#define FCF_MINMAX          0x00000030L
#define FCF_VERTSCROLL      0x00000040L
#define FCF_HORZSCROLL      0x00000080L
#define FCF_DLGBORDER       0x00000100L
#define FCF_BORDER          0x00000200L
#define FCF_SHELLPOSITION   0x00000400L
#define FCF_TASKLIST        0x00000800L
#define FCF_NOBYTEALIGN     0x00001000L
#define FCF_NOMOVEWITHOWNER 0x00002000L
#define FCF_ICON            0x00004000L
#define FCF_ACCELTABLE      0x00008000L
#define FCF_SYSMODAL        0x00010000L
#define FCF_SCREENALIGN     0x00020000L
#define FCF_MOUSEALIGN      0x00040000L
#define FCF_HIDEBUTTON      0x01000000L
#define FCF_HIDEMAX         0x01000020L
#define FCF_CLOSEBUTTON     0x04000000L
#define FCF_AUTOICON        0x40000000L
#define FCF_STANDARD        0x0000CC3FL

/* frame styles (the low word of a frame's window style) */
#define FS_ICON            0x00000001L
#define FS_ACCELTABLE      0x00000002L
#define FS_SHELLPOSITION   0x00000004L
#define FS_TASKLIST        0x00000008L
#define FS_NOBYTEALIGN     0x00000010L
#define FS_NOMOVEWITHOWNER 0x00000020L
#define FS_SYSMODAL        0x00000040L
#define FS_DLGBORDER       0x00000080L
#define FS_BORDER          0x00000100L
#define FS_SCREENALIGN     0x00000200L
#define FS_MOUSEALIGN      0x00000400L
#define FS_SIZEBORDER      0x00000800L
#define FS_AUTOICON        0x00001000L
#define FS_STANDARD        0x0000000FL

/* frame control ids */
#define FID_SYSMENU    0x8002
#define FID_TITLEBAR   0x8003
#define FID_MINMAX     0x8004
#define FID_MENU       0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT     0x8008

/* system commands (WM_SYSCOMMAND mp1) */
#define SC_SIZE        0x8000
#define SC_MOVE        0x8001
#define SC_MINIMIZE    0x8002
#define SC_MAXIMIZE    0x8003
#define SC_CLOSE       0x8004
#define SC_NEXT        0x8005
#define SC_APPMENU     0x8006
#define SC_SYSMENU     0x8007
#define SC_RESTORE     0x8008
#define SC_NEXTFRAME   0x8009
#define SC_NEXTWINDOW  0x8010
#define SC_TASKMANAGER 0x8011
#define SC_HIDE        0x802a

/* command sources (WM_COMMAND / WM_SYSCOMMAND mp2 low word) */
#define CMDSRC_OTHER       0
#define CMDSRC_PUSHBUTTON  1
#define CMDSRC_MENU        2
#define CMDSRC_ACCELERATOR 3

/* frame messages */

/* title bar messages */
#define TBM_SETHILITE   0x01e3
#define TBM_QUERYHILITE 0x01e4

/* WM_QUERYFRAMEINFO answers */
#define FI_FRAME           0x00000001L
#define FI_OWNERHIDE       0x00000002L
#define FI_ACTIVATEOK      0x00000004L
#define FI_NOMOVEWITHOWNER 0x00000008L

/* frame creation data (WinCreateWindow of WC_FRAME, pCtlData) */
typedef struct _FRAMECDATA {
    USHORT cb;
    ULONG flCreateFlags;
    HMODULE hmodResources;
    ULONG idResources;
} FRAMECDATA, *PFRAMECDATA;

OS2_BEGIN_DECLS

/* Creates a frame, its frame controls and (when pszClientClass is given)
 * its client window with id FID_CLIENT. */
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG flStyleClient, HMODULE hmod, ULONG idResources,
                        PHWND phwndClient);

/* Frame rectangle <-> client rectangle; fClient TRUE turns a frame
 * rectangle into its client rectangle. */
BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient);

/* Adds the frame controls named by pfcdata->flCreateFlags to a frame. */
BOOL WinCreateFrameControls(HWND hwndFrame, PFRAMECDATA pfcdata, PCSZ pszTitle);

/* Starts or stops the flashing of a frame's title bar (draws it hilited). */
BOOL WinFlashWindow(HWND hwndFrame, BOOL fFlash);

OS2_END_DECLS

#endif
