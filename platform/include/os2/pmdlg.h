/* Dialogs, buttons, static controls and the message box. */
#ifndef KORVEX_PMDLG_H
#define KORVEX_PMDLG_H

#include <os2/os2def.h>
#include <os2/bseres.h>
#include <os2/pmframe.h>

#if __has_include(<os2/pmwin.h>)
#include <os2/pmwin.h>
#include <os2/pmgpi.h>
#endif

/* dialog results */
#define DID_OK     1
#define DID_CANCEL 2
/* Results are unsigned, so failure is 65535 and not -1; a test for a negative result would never
   succeed. */
#define DID_ERROR  0xffff

/* dialog messages */

/* WM_QUERYDLGCODE answers */
#define DLGC_ENTRYFIELD  0x0001
/* One control can answer with several bits. A default push button combines DLGC_BUTTON,
   DLGC_DEFAULT and DLGC_PUSHBUTTON into 0x0032. */
#define DLGC_BUTTON      0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC      0x0008
#define DLGC_DEFAULT     0x0010
#define DLGC_PUSHBUTTON  0x0020
#define DLGC_CHECKBOX    0x0040
#define DLGC_SCROLLBAR   0x0080
#define DLGC_MENU        0x0100
#define DLGC_TABONCLICK  0x0200
#define DLGC_MLE         0x0400

/* WinEnumDlgItem codes */
#define EDI_FIRSTTABITEM   0
/* Plain numbers, not bits. Each group code is its tab code plus 4: EDI_NEXTTABITEM is 2 and
   EDI_NEXTGROUPITEM is 6. */
#define EDI_LASTTABITEM    1
#define EDI_NEXTTABITEM    2
#define EDI_PREVTABITEM    3
#define EDI_FIRSTGROUPITEM 4
#define EDI_LASTGROUPITEM  5
#define EDI_NEXTGROUPITEM  6
#define EDI_PREVGROUPITEM  7

/* text drawing flags (WinDrawText, static text styles) */

/* button styles */
#define BS_PUSHBUTTON      0L
/* Values 0 to 7 are a choice, not flags. Mask with BS_PRIMARYSTYLES and compare: BS_RADIOBUTTON
   (3) would also pass a bit test for BS_CHECKBOX (1). */
#define BS_CHECKBOX        1L
#define BS_AUTOCHECKBOX    2L
#define BS_RADIOBUTTON     3L
#define BS_AUTORADIOBUTTON 4L
#define BS_3STATE          5L
#define BS_AUTO3STATE      6L
#define BS_USERBUTTON      7L
#define BS_PRIMARYSTYLES   0x000fL
/* From here on the styles are single bits that are ORed to the primary style. */
#define BS_TEXT            0x0010L
#define BS_MINIICON        0x0020L
#define BS_BITMAP          0x0040L
#define BS_ICON            0x0080L
#define BS_HELP            0x0100L
#define BS_SYSCOMMAND      0x0200L
#define BS_DEFAULT         0x0400L
#define BS_NOPOINTERFOCUS  0x0800L
#define BS_NOBORDER        0x1000L
#define BS_NOCURSORSELECT  0x2000L
#define BS_AUTOSIZE        0x4000L

/* button messages */
#define BM_CLICK           0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE     0x0122
#define BM_SETHILITE       0x0123
#define BM_QUERYCHECK      0x0124
#define BM_SETCHECK        0x0125
#define BM_SETDEFAULT      0x0126

/* button notifications (WM_CONTROL mp1 high word) */
#define BN_CLICKED    1
#define BN_DBLCLICKED 2
#define BN_PAINT      3

/* BN_PAINT of a BS_USERBUTTON: mp2 points at this */
typedef struct _USERBUTTON {
    HWND hwnd;
    HPS hps;
    /* Holds BDS_* bits. XOR with fsStateOld gives what changed: 0x0500 against 0x0100 leaves
       0x0400, so only the default emphasis needs drawing. */
    ULONG fsState;
    ULONG fsStateOld;
} USERBUTTON, *PUSERBUTTON;

/* These share values with BS_HELP, BS_SYSCOMMAND and BS_DEFAULT but describe a state, so never
   test them against a window style. */
#define BDS_HILITED  0x0100
#define BDS_DISABLED 0x0200
#define BDS_DEFAULT  0x0400

/* static styles */
#define SS_TEXT          0x0001L
/* The kinds are numbers, so SS_TEXT ORed with SS_GROUPBOX would turn into SS_ICON. Only
   SS_AUTOSIZE is a flag; text alignment comes from DT_* bits above it, as in SS_TEXT with
   DT_CENTER and DT_VCENTER, 0x0501. */
#define SS_GROUPBOX      0x0002L
#define SS_ICON          0x0003L
#define SS_BITMAP        0x0004L
#define SS_FGNDRECT      0x0005L
#define SS_HALFTONERECT  0x0006L
#define SS_BKGNDRECT     0x0007L
#define SS_FGNDFRAME     0x0008L
#define SS_HALFTONEFRAME 0x0009L
#define SS_BKGNDFRAME    0x000aL
#define SS_SYSICON       0x000bL
#define SS_AUTOSIZE      0x0040L

/* static messages */
#define SM_SETHANDLE   0x0100
#define SM_QUERYHANDLE 0x0101

/* message box styles */
#define MB_OK               0x0000
/* Take one value from each group and OR them: MB_YESNO, MB_ICONQUESTION and MB_DEFBUTTON2 make
   0x0114. */
#define MB_OKCANCEL         0x0001
#define MB_RETRYCANCEL      0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO            0x0004
#define MB_YESNOCANCEL      0x0005
#define MB_CANCEL           0x0006
#define MB_ENTER            0x0007
#define MB_ENTERCANCEL      0x0008

#define MB_NOICON          0x0000
#define MB_CUANOTIFICATION 0x0000
#define MB_ICONQUESTION    0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_CUAWARNING      0x0020
/* Equals the question and exclamation values ORed together, so the icon has to be compared as a
   whole field. */
#define MB_ICONASTERISK    0x0030
#define MB_ICONHAND        0x0040
#define MB_CUACRITICAL     0x0040
#define MB_QUERY           MB_ICONQUESTION
#define MB_WARNING         MB_CUAWARNING
#define MB_INFORMATION     MB_ICONASTERISK
#define MB_CRITICAL        MB_CUACRITICAL
#define MB_ERROR           MB_CRITICAL

/* Zero, like MB_OK, MB_NOICON and MB_APPLMODAL: these are what a caller gets by leaving the group
   out. */
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200

#define MB_APPLMODAL   0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP        0x2000
#define MB_MOVEABLE    0x4000
#define MB_NONMODAL    0x8000

/* message box answers */
#define MBID_OK     1
/* MBID_OK and MBID_CANCEL equal DID_OK and DID_CANCEL; the other answers have no DID_*
   counterpart. */
#define MBID_CANCEL 2
#define MBID_ABORT  3
#define MBID_RETRY  4
#define MBID_IGNORE 5
#define MBID_YES    6
#define MBID_NO     7
#define MBID_HELP   8
#define MBID_ENTER  9
#define MBID_ERROR  0xffff

OS2_BEGIN_DECLS

/* Dialogs from the templates compiled into the executable (hmod 0). */
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
/* Creates a dialog from a compiled template (the bytes of an RT_DIALOG). */
HWND WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, PVOID pdlgt,
                  PVOID pCreateParams);
/* Runs a dialog from loading to dismissal in one call and returns its result; WinLoadDlg followed
   by WinProcessDlg is the way to set controls in between. */
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
ULONG WinProcessDlg(HWND hwndDlg);
/* usResult becomes the return value of WinProcessDlg or WinDlgBox. */
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
/* A dialog procedure passes on here what it does not handle, where an ordinary window procedure
   uses WinDefWindowProc. */
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
LONG WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem);
/* fSigned decides how the 16 bits are read: -5 arrives as 0xFFFB and shows as -5 when TRUE, as
   65531 when FALSE. */
BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned);
/* The result pointer is signed even for an unsigned query, so cast values above 32767 back to
   USHORT. */
BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned);
HWND WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code);

/* Modal to hwndOwner; returns an MBID_* value, MBID_ERROR on failure. */
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);

OS2_END_DECLS

#endif
