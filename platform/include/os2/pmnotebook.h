/* The notebook control (WC_NOTEBOOK): styles, messages, attributes,
 * notifications and the records they carry. */
#ifndef KORVEX_PMNOTEBOOK_H
#define KORVEX_PMNOTEBOOK_H

#include <os2/os2def.h>

#if __has_include(<os2/pmwin.h>)
#include <os2/pmwin.h>
#endif

/* ------------------------------------------------------------ window styles */

/* where the back pages show */
#define BKS_BACKPAGESBR 0x00000001L
#define BKS_BACKPAGESBL 0x00000002L
#define BKS_BACKPAGESTR 0x00000004L
#define BKS_BACKPAGESTL 0x00000008L

/* which edge carries the major tabs */
#define BKS_MAJORTABRIGHT  0x00000010L
#define BKS_MAJORTABLEFT   0x00000020L
#define BKS_MAJORTABTOP    0x00000040L
#define BKS_MAJORTABBOTTOM 0x00000080L

/* tab shape */
#define BKS_SQUARETABS  0x00000000L
#define BKS_ROUNDEDTABS 0x00000100L
#define BKS_POLYGONTABS 0x00000200L

/* binding */
#define BKS_SOLIDBIND  0x00000000L
#define BKS_SPIRALBIND 0x00000400L

/* status line text alignment */
#define BKS_STATUSTEXTLEFT   0x00000000L
#define BKS_STATUSTEXTRIGHT  0x00001000L
#define BKS_STATUSTEXTCENTER 0x00002000L

/* tab text alignment */
#define BKS_TABTEXTLEFT   0x00000000L
#define BKS_TABTEXTRIGHT  0x00004000L
#define BKS_TABTEXTCENTER 0x00008000L

/* later notebook looks; this control draws them as the classic notebook */
#define BKS_TABBEDDIALOG 0x00000800L
#define BKS_BUTTONAREA   0x00000200L

/* ----------------------------------------------------------------- messages */

#define BKM_CALCPAGERECT        0x0353
#define BKM_DELETEPAGE          0x0354
#define BKM_INSERTPAGE          0x0355
#define BKM_INVALIDATETABS      0x0356
#define BKM_TURNTOPAGE          0x0357
#define BKM_QUERYPAGECOUNT      0x0358
#define BKM_QUERYPAGEID         0x0359
#define BKM_QUERYPAGEDATA       0x035a
#define BKM_QUERYPAGEWINDOWHWND 0x035b
#define BKM_QUERYTABBITMAP      0x035c
#define BKM_QUERYTABTEXT        0x035d
#define BKM_SETDIMENSIONS       0x035e
#define BKM_SETPAGEDATA         0x035f
#define BKM_SETPAGEWINDOWHWND   0x0360
#define BKM_SETSTATUSLINETEXT   0x0361
#define BKM_SETTABBITMAP        0x0362
#define BKM_SETTABTEXT          0x0363
#define BKM_SETNOTEBOOKCOLORS   0x0364
#define BKM_QUERYPAGESTYLE      0x0365
#define BKM_QUERYSTATUSLINETEXT 0x0366
#define BKM_SETPAGEINFO         0x0367
#define BKM_QUERYPAGEINFO       0x0368

/* --------------------------------------------------------------- attributes */

/* page styles (BKM_INSERTPAGE mp2 low word, BKM_QUERYPAGESTYLE answer);
 * BKM_QUERYPAGEID and BKM_QUERYPAGECOUNT take BKA_MAJOR, BKA_MINOR and
 * BKA_END as the kind of page to look for */
#define BKA_STATUSTEXTON 0x0001
#define BKA_MAJOR        0x0040
#define BKA_MINOR        0x0080
#define BKA_AUTOPAGESIZE 0x0100
#define BKA_END          0x0200

/* kinds of tab content: text or a bitmap (BKM_SETTABBITMAP) */
#define BKA_TEXT   0x0400
#define BKA_BITMAP 0x0800

/* where to insert, which page to find (BKM_INSERTPAGE mp2 high word,
 * BKM_QUERYPAGEID mp2 low word) */
#define BKA_FIRST 0x0001
#define BKA_LAST  0x0002
#define BKA_NEXT  0x0004
#define BKA_PREV  0x0008
#define BKA_TOP   0x0010

/* what BKM_SETDIMENSIONS sizes (mp2) */
#define BKA_MAJORTAB   0x0001
#define BKA_MINORTAB   0x0002
#define BKA_PAGEBUTTON 0x0100

/* which colour BKM_SETNOTEBOOKCOLORS sets (mp2); the ...INDEX forms take a
 * colour index (CLR_*, SYSCLR_*), the others an RGB value 0x00RRGGBB */
#define BKA_BACKGROUNDPAGECOLORINDEX  0x0010
#define BKA_BACKGROUNDPAGECOLOR       0x0020
#define BKA_BACKGROUNDMAJORCOLORINDEX 0x0040
#define BKA_BACKGROUNDMAJORCOLOR      0x0080
#define BKA_BACKGROUNDMINORCOLORINDEX 0x0100
#define BKA_BACKGROUNDMINORCOLOR      0x0200
#define BKA_FOREGROUNDMAJORCOLORINDEX 0x0400
#define BKA_FOREGROUNDMAJORCOLOR      0x0800
#define BKA_FOREGROUNDMINORCOLORINDEX 0x1000
#define BKA_FOREGROUNDMINORCOLOR      0x2000

/* what BKM_DELETEPAGE deletes (mp2): the page, the page and the pages of
 * its tab section, or every page */
#define BKA_SINGLE 0x0001
#define BKA_TAB    0x0002
#define BKA_ALL    0x0004

/* --------------------------------------------------------------- answers */

/* a bad page id or argument, as a message result (all bits set) */
#define BOOKERR_INVALID_PARAMETERS (-1L)

/* ------------------------------------------------------------ notifications */

/* WM_CONTROL to the owner: mp1 = MPFROM2SHORT(notebook id, code) */
#define BKN_PAGESELECTED 130 /* mp2: PPAGESELECTNOTIFY, after the turn */
#define BKN_NEWPAGESIZE  131 /* mp2: the notebook window */
#define BKN_HELP         132 /* mp2: the top page id */
#define BKN_PAGEDELETED  133 /* mp2: PDELETENOTIFY */
#define BKN_PAGESELECTEDPENDING \
    134 /* mp2: PPAGESELECTNOTIFY, before the turn;
                                       setting ulPageIdNew to 0 stops it */

/* ------------------------------------------------------------------ records */

typedef struct _PAGESELECTNOTIFY {
    HWND hwndBook;
    ULONG ulPageIdCur; /* the page that was on top, 0 when none was */
    ULONG ulPageIdNew; /* the page now on top */
} PAGESELECTNOTIFY, *PPAGESELECTNOTIFY;

typedef struct _DELETENOTIFY {
    HWND hwndBook;
    HWND hwndPage;           /* the page's window, not destroyed by the notebook */
    uintptr_t ulAppPageData; /* the page data (pointer sized here) */
    HBITMAP hbmTab;
} DELETENOTIFY, *PDELETENOTIFY;

/* BKM_QUERYTABTEXT, BKM_QUERYSTATUSLINETEXT: mp2 points at this; the text
 * is copied into pString (at most textLen bytes with the closing zero) and
 * the answer is the text's length; with pString NULL only the length */
typedef struct _BOOKTEXT {
    PSZ pString;
    ULONG textLen;
} BOOKTEXT, *PBOOKTEXT;

/* BKM_SETPAGEINFO / BKM_QUERYPAGEINFO: fl names the fields that count */
#define BFA_PAGEDATA            0x00000001L
#define BFA_PAGEFROMHWND        0x00000002L
#define BFA_PAGEFROMDLGTEMPLATE 0x00000004L
#define BFA_PAGEFROMDLGRES      0x00000008L
#define BFA_STATUSLINE          0x00000010L
#define BFA_MAJORTABBITMAP      0x00000020L
#define BFA_MINORTABBITMAP      0x00000040L
#define BFA_MAJORTABTEXT        0x00000080L
#define BFA_MINORTABTEXT        0x00000100L
#define BFA_BIDIINFO            0x00000200L

typedef struct _PAGEINFO {
    ULONG cb;
    ULONG fl;
    BOOL bLoadDlg;        /* BFA_PAGEFROMDLGRES/TEMPLATE: create the dialog now */
    uintptr_t ulPageData; /* page data is pointer sized on this platform */
    HWND hwndPage;
    PFNWP pfnPageDlgProc;
    ULONG idPageDlg;
    HMODULE hmodPageDlg;
    PVOID pPageDlgCreateParams;
    PVOID pdlgtPage; /* a compiled dialog template */
    ULONG cbStatusLine;
    PSZ pszStatusLine;
    HBITMAP hbmMajorTab;
    HBITMAP hbmMinorTab;
    ULONG cbMajorTab;
    PSZ pszMajorTab;
    ULONG cbMinorTab;
    PSZ pszMinorTab;
    PVOID pBidiInfo;
} PAGEINFO, *PPAGEINFO;

#endif
