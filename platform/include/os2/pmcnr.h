/* Container control (WC_CONTAINER): details view, records and columns. */
#ifndef KORVEX_PMCNR_H
#define KORVEX_PMCNR_H

#include <os2/os2def.h>

/* container styles */
#define CCS_EXTENDSEL      0x00000001L
#define CCS_MULTIPLESEL    0x00000002L
#define CCS_SINGLESEL      0x00000004L
#define CCS_AUTOPOSITION   0x00000008L
#define CCS_VERIFYPOINTERS 0x00000010L
#define CCS_READONLY       0x00000020L
/* Tells that the records are MINIRECORDCORE rather than RECORDCORE. Code that handles such a
   container must not touch the RECORDCORE fields after hptrIcon. */
#define CCS_MINIRECORDCORE 0x00000040L
#define CCS_MINIICONS      0x00000800L
#define CCS_NOCONTROLPTR   0x00001000L

/* views and attributes (CNRINFO.flWindowAttr) */
#define CV_TEXT        0x00000001L
#define CV_NAME        0x00000002L
#define CV_ICON        0x00000004L
#define CV_DETAIL      0x00000008L
#define CV_FLOW        0x00000010L
#define CV_MINI        0x00000020L
#define CV_TREE        0x00000040L
#define CV_GRID        0x00000080L
#define CV_EXACTLENGTH 0x10000000L

/* The CA_* bits start above the low CV_* bits and stay clear of CV_EXACTLENGTH, so both sets share
   flWindowAttr. CV_DETAIL with CA_DETAILSVIEWTITLES is 0x00008008. */
#define CA_CONTAINERTITLE       0x00000200L
#define CA_TITLESEPARATOR       0x00000400L
#define CA_TITLELEFT            0x00000800L
#define CA_TITLERIGHT           0x00001000L
#define CA_TITLECENTER          0x00002000L
#define CA_OWNERDRAW            0x00004000L
#define CA_DETAILSVIEWTITLES    0x00008000L
#define CA_ORDEREDTARGETEMPH    0x00010000L
#define CA_DRAWBITMAP           0x00020000L
#define CA_DRAWICON             0x00040000L
#define CA_TITLEREADONLY        0x00080000L
#define CA_OWNERPAINTBACKGROUND 0x00100000L
#define CA_MIXEDTARGETEMPH      0x00200000L
#define CA_TREELINE             0x00400000L

/* field data and title flags (FIELDINFO.flData, flTitle) */
#define CFA_LEFT            0x00000001L
/* Alignment, data type and decoration are separate bits to be ORed. A left-aligned, vertically
   centred string column with a separator is 0x1 + 0x10 + 0x200 + 0x800 = 0xA11. */
#define CFA_RIGHT           0x00000002L
#define CFA_CENTER          0x00000004L
#define CFA_TOP             0x00000008L
#define CFA_VCENTER         0x00000010L
#define CFA_BOTTOM          0x00000020L
#define CFA_INVISIBLE       0x00000040L
#define CFA_BITMAPORICON    0x00000100L
#define CFA_SEPARATOR       0x00000200L
#define CFA_HORZSEPARATOR   0x00000400L
#define CFA_STRING          0x00000800L
#define CFA_OWNER           0x00001000L
#define CFA_DATE            0x00002000L
#define CFA_TIME            0x00004000L
#define CFA_FIREADONLY      0x00008000L
#define CFA_FITITLEREADONLY 0x00010000L
#define CFA_ULONG           0x00020000L

/* record emphasis (flRecordAttr) */
#define CRA_SELECTED       0x00000001L
/* Emphasis bits are independent: a record that is selected and has the cursor carries 0x5. Test
   with a mask, not with equality. */
#define CRA_TARGET         0x00000002L
#define CRA_CURSORED       0x00000004L
#define CRA_INUSE          0x00000008L
#define CRA_FILTERED       0x00000010L
#define CRA_DROPONABLE     0x00000020L
#define CRA_RECORDREADONLY 0x00000040L
#define CRA_EXPANDED       0x00000080L
#define CRA_COLLAPSED      0x00000100L

/* messages */
#define CM_ALLOCDETAILFIELDINFO      0x0330
/* The message numbers run without a gap from 0x0330 to 0x0350, so a new message needs a number
   outside that range. */
#define CM_ALLOCRECORD               0x0331
#define CM_ARRANGE                   0x0332
#define CM_ERASERECORD               0x0333
#define CM_FILTER                    0x0334
#define CM_FREEDETAILFIELDINFO       0x0335
#define CM_FREERECORD                0x0336
#define CM_HORZSCROLLSPLITWINDOW     0x0337
#define CM_INSERTDETAILFIELDINFO     0x0338
#define CM_INSERTRECORD              0x0339
#define CM_INVALIDATEDETAILFIELDINFO 0x033a
#define CM_INVALIDATERECORD          0x033b
#define CM_PAINTBACKGROUND           0x033c
#define CM_QUERYCNRINFO              0x033d
#define CM_QUERYDETAILFIELDINFO      0x033e
#define CM_QUERYDRAGIMAGE            0x033f
#define CM_QUERYRECORD               0x0340
#define CM_QUERYRECORDEMPHASIS       0x0341
#define CM_QUERYRECORDFROMRECT       0x0342
#define CM_QUERYRECORDRECT           0x0343
#define CM_QUERYVIEWPORTRECT         0x0344
#define CM_REMOVEDETAILFIELDINFO     0x0345
#define CM_REMOVERECORD              0x0346
#define CM_SCROLLWINDOW              0x0347
#define CM_SEARCHSTRING              0x0348
#define CM_SETCNRINFO                0x0349
#define CM_SETRECORDEMPHASIS         0x034a
#define CM_SORTRECORD                0x034b
#define CM_OPENEDIT                  0x034c
#define CM_CLOSEEDIT                 0x034d
#define CM_COLLAPSETREE              0x034e
#define CM_EXPANDTREE                0x034f
#define CM_QUERYRECORDINFO           0x0350

/* record order and query commands; these travel as pointers in RECORDINSERT */
#define CMA_TOP        0x0001
#define CMA_BOTTOM     0x0002
/* CMA_* values are reused from group to group: CMA_TOP, CMA_PARENT, CMA_ITEMORDER and CMA_FREE are
   all 1. A value means something only together with the message or field it is passed in, and the
   compiler can't catch a constant from the wrong group. */
#define CMA_PARENT     0x0001
#define CMA_FIRSTCHILD 0x0002
#define CMA_LASTCHILD  0x0004
#define CMA_FIRST      0x0010
#define CMA_LAST       0x0020
#define CMA_END        0x0040
#define CMA_PREV       0x0080
#define CMA_NEXT       0x0100
#define CMA_HORIZONTAL 0x0200
#define CMA_VERTICAL   0x0400
#define CMA_ICON       0x0800
#define CMA_TEXT       0x1000
#define CMA_PARTIAL    0x2000
#define CMA_COMPLETE   0x4000

/* CM_QUERYRECORD order kinds */
#define CMA_ITEMORDER 0x0001
#define CMA_WINDOW    0x0002
#define CMA_WORKSPACE 0x0004
#define CMA_ZORDER    0x0008

/* CM_REMOVERECORD / CM_REMOVEDETAILFIELDINFO flags */
#define CMA_FREE       0x0001
/* Combines with CMA_FREE: 0x3 asks for both in one message. */
#define CMA_INVALIDATE 0x0002

/* CM_INVALIDATERECORD flags */
#define CMA_REPOSITION    0x0001
#define CMA_NOREPOSITION  0x0002
#define CMA_TEXTCHANGED   0x0004
#define CMA_ERASE         0x0008
#define CMA_NOTEXTCHANGED 0x0010

/* CM_SETCNRINFO / CM_QUERYCNRINFO fields */
#define CMA_PSORTRECORD        0x0001
/* Each bit names the CNRINFO field or pair of fields to which a message applies, so title and
   attributes together are 0x0008 + 0x0010 = 0x0018. No bit exists for cb, cRecords or cFields. */
#define CMA_PFIELDINFOLAST     0x0002
#define CMA_PFIELDINFOOBJECT   0x0004
#define CMA_CNRTITLE           0x0008
#define CMA_FLWINDOWATTR       0x0010
#define CMA_PTLORIGIN          0x0020
#define CMA_DELTA              0x0040
#define CMA_SLBITMAPORICON     0x0080
#define CMA_SLTREEBITMAPORICON 0x0100
#define CMA_TREEBITMAP         0x0200
/* Covers the two hptr fields of CNRINFO, as CMA_TREEBITMAP covers the two hbm fields. */
#define CMA_TREEICON           0x0400
#define CMA_LINESPACING        0x0800
#define CMA_CXTREEINDENT       0x1000
#define CMA_CXTREELINE         0x2000
#define CMA_XVERTSPLITBAR      0x4000

/* CM_HORZSCROLLSPLITWINDOW panes */
#define CMA_LEFT  0x0001
#define CMA_RIGHT 0x0002

/* notifications (WM_CONTROL, high word of mp1) */
#define CN_DRAGAFTER    101
/* The code shares mp1 with the control's id. CN_ENTER (106, or 0x6A) from a container with id 5
   arrives as 0x006A0005, so take it out with SHORT2FROMMP. */
#define CN_DRAGLEAVE    102
#define CN_DRAGOVER     103
#define CN_DROP         104
#define CN_DROPHELP     105
#define CN_ENTER        106
#define CN_INITDRAG     107
#define CN_EMPHASIS     108
#define CN_KILLFOCUS    109
#define CN_SETFOCUS     110
#define CN_QUERYDELTA   111
#define CN_BEGINEDIT    112
#define CN_REALLOCPSZ   113
#define CN_ENDEDIT      114
#define CN_COLLAPSETREE 115
#define CN_EXPANDTREE   116
#define CN_HELP         117
#define CN_CONTEXTMENU  118

/* The fields match the start of RECORDCORE in order and size, so code that uses only these can
   handle either record through one pointer type. With 8-byte pointers this record is 40 bytes long
   and RECORDCORE 80, so a program's own fields start at different offsets after each. */
typedef struct _MINIRECORDCORE {
    ULONG cb;
    ULONG flRecordAttr;
    POINTL ptlIcon;
    /* Links records into a list, so a batch can be handed over by its first record. */
    struct _MINIRECORDCORE* preccNextRecord;
    PSZ pszIcon;
    HPOINTER hptrIcon;
} MINIRECORDCORE, *PMINIRECORDCORE;

typedef struct _TREEITEMDESC {
    HBITMAP hbmExpanded;
    HBITMAP hbmCollapsed;
    HPOINTER hptrExpanded;
    HPOINTER hptrCollapsed;
} TREEITEMDESC, *PTREEITEMDESC;

/* A program extends a record by making this the first member of a larger structure; the pointer to
   the core is then also the pointer to the whole record. */
typedef struct _RECORDCORE {
    ULONG cb;
    ULONG flRecordAttr;
    POINTL ptlIcon;
    struct _RECORDCORE* preccNextRecord;
    PSZ pszIcon;
    HPOINTER hptrIcon;
    HPOINTER hptrMiniIcon;
    HBITMAP hbmBitmap;
    HBITMAP hbmMiniBitmap;
    PTREEITEMDESC pTreeItemDesc;
    PSZ pszText;
    PSZ pszName;
    PSZ pszTree;
} RECORDCORE, *PRECORDCORE;

/* Describes one column of the details view. Columns form a list through pNextFieldInfo. */
typedef struct _FIELDINFO {
    ULONG cb;
    ULONG flData;
    ULONG flTitle;
    /* Untyped because flTitle decides what it holds: text, or a bitmap or icon handle when
       CFA_BITMAPORICON is set. */
    PVOID pTitleData;
    /* Byte offset of the column's data from the start of the record, best taken with offsetof.
       With 8-byte pointers, a PSZ placed straight after a RECORDCORE has offset 80. The CFA_* type
       bits in flData must agree with the type of the field found there. */
    ULONG offStruct;
    PVOID pUserData;
    struct _FIELDINFO* pNextFieldInfo;
    ULONG cxWidth;
} FIELDINFO, *PFIELDINFO;

typedef struct _FIELDINFOINSERT {
    ULONG cb;
    /* Holds either a real column or a CMA_* position cast to a pointer, so compare it with those
       constants before following it. */
    PFIELDINFO pFieldInfoOrder;
    ULONG fInvalidateFieldInfo;
    ULONG cFieldInfoInsert;
} FIELDINFOINSERT, *PFIELDINFOINSERT;

typedef struct _RECORDINSERT {
    ULONG cb;
    /* May be a CMA_* value such as CMA_END instead of an address; following it unchecked would
       read from address 0x40. */
    PRECORDCORE pRecordOrder;
    /* Parent for a record in a tree, null for one at the top level. */
    PRECORDCORE pRecordParent;
    ULONG fInvalidateRecord;
    ULONG zOrder;
    /* Number of records to insert; it has to agree with the length of the list passed along. */
    ULONG cRecordsInsert;
} RECORDINSERT, *PRECORDINSERT;

/* Carries settings both ways: CM_SETCNRINFO applies the fields named by its CMA_* mask, and
   CM_QUERYCNRINFO fills a structure in. */
typedef struct _CNRINFO {
    ULONG cb;
    /* A comparison function passed as an untyped pointer, so the compiler does not check its
       signature. */
    PVOID pSortRecord;
    PFIELDINFO pFieldInfoLast;
    PFIELDINFO pFieldInfoObject;
    PSZ pszCnrTitle;
    ULONG flWindowAttr;
    POINTL ptlOrigin;
    ULONG cDelta;
    ULONG cRecords;
    SIZEL slBitmapOrIcon;
    SIZEL slTreeBitmapOrIcon;
    HBITMAP hbmExpanded;
    HBITMAP hbmCollapsed;
    HPOINTER hptrExpanded;
    HPOINTER hptrCollapsed;
    LONG cyLineSpacing;
    LONG cxTreeIndent;
    LONG cxTreeLine;
    ULONG cFields;
    LONG xVertSplitbar;
} CNRINFO, *PCNRINFO;

typedef struct _NOTIFYRECORDENTER {
    HWND hwndCnr;
    ULONG fKey;
    PRECORDCORE pRecord;
} NOTIFYRECORDENTER, *PNOTIFYRECORDENTER;

/* The record comes before the mask here but after fKey in NOTIFYRECORDENTER. Choose the type by
   the CN_* code before reading either one. */
typedef struct _NOTIFYRECORDEMPHASIS {
    HWND hwndCnr;
    PRECORDCORE pRecord;
    /* A set of CRA_* bits, to be tested bit by bit since several may be set at once. */
    ULONG fEmphasisMask;
} NOTIFYRECORDEMPHASIS, *PNOTIFYRECORDEMPHASIS;

#endif
