/* Multi-line entry field (WC_MLE): styles, messages, notifications. */
#ifndef KORVEX_PMMLE_H
#define KORVEX_PMMLE_H

#include <os2/os2def.h>

/* styles */
#define MLS_WORDWRAP     0x00000001L
/* The MLS_ bits stay in the low 16 bits of the style, while the general WS_ bits start at
   0x00010000, so both sets can be ORed into one style word without clashing. */
#define MLS_BORDER       0x00000002L
#define MLS_VSCROLL      0x00000004L
#define MLS_HSCROLL      0x00000008L
#define MLS_READONLY     0x00000010L
#define MLS_IGNORETAB    0x00000020L
#define MLS_DISABLEUNDO  0x00000040L
#define MLS_LIMITVSCROLL 0x00000080L

/* insertion points are byte offsets into the text; line ends count once */
typedef LONG IPT;
typedef IPT* PIPT;

/* import and export formats (MLM_FORMAT) */
#define MLFIE_CFTEXT  0 /* CR LF line ends */
/* The format changes byte counts, not insertion points: "a", a line end and "b" take 4 bytes as
   MLFIE_CFTEXT and 3 as MLFIE_NOTRANS, yet "b" begins at insertion point 2 either way. A buffer
   sized from a difference of insertion points can therefore be too small. */
#define MLFIE_NOTRANS 1 /* LF line ends, taken as they are */
#define MLFIE_WINFMT  2 /* CR LF line ends; CR CR LF soft breaks are dropped on import */

/* MLM_QUERYSEL */
#define MLFQS_MINMAXSEL 0
/* Minimum and maximum are ordered by offset, anchor and cursor by how the selection was made.
   Selecting backwards from 9 to 4 gives anchor 9 and cursor 4, but minimum 4 and maximum 9. */
#define MLFQS_MINSEL    1
#define MLFQS_MAXSEL    2
#define MLFQS_ANCHORSEL 3
#define MLFQS_CURSORSEL 4

/* messages */
#define MLM_SETTEXTLIMIT          0x01b0
#define MLM_QUERYTEXTLIMIT        0x01b1
#define MLM_SETFORMATRECT         0x01b2
#define MLM_QUERYFORMATRECT       0x01b3
#define MLM_SETWRAP               0x01b4
#define MLM_QUERYWRAP             0x01b5
#define MLM_SETTABSTOP            0x01b6
#define MLM_QUERYTABSTOP          0x01b7
#define MLM_SETREADONLY           0x01b8
#define MLM_QUERYREADONLY         0x01b9
#define MLM_QUERYCHANGED          0x01ba
#define MLM_SETCHANGED            0x01bb
#define MLM_QUERYLINECOUNT        0x01bc
#define MLM_CHARFROMLINE          0x01bd
#define MLM_LINEFROMCHAR          0x01be
#define MLM_QUERYLINELENGTH       0x01bf
#define MLM_QUERYTEXTLENGTH       0x01c0
#define MLM_FORMAT                0x01c1
#define MLM_SETIMPORTEXPORT       0x01c2
/* Import and export work through the buffer named by MLM_SETIMPORTEXPORT, so that message has to
   come first, and the buffer must stay valid until the transfers are done. */
#define MLM_IMPORT                0x01c3
#define MLM_EXPORT                0x01c4
#define MLM_DELETE                0x01c6
/* The two FORMAT lengths count bytes as the current MLM_FORMAT setting would export them; the
   plain length messages count each line end once. */
#define MLM_QUERYFORMATLINELENGTH 0x01c7
#define MLM_QUERYFORMATTEXTLENGTH 0x01c8
#define MLM_INSERT                0x01c9
#define MLM_SETSEL                0x01ca
#define MLM_QUERYSEL              0x01cb
#define MLM_QUERYSELTEXT          0x01cc
#define MLM_QUERYUNDO             0x01cd
#define MLM_UNDO                  0x01ce
#define MLM_RESETUNDO             0x01cf
#define MLM_QUERYFONT             0x01d0
#define MLM_SETFONT               0x01d1
#define MLM_SETTEXTCOLOR          0x01d2
#define MLM_QUERYTEXTCOLOR        0x01d3
#define MLM_SETBACKCOLOR          0x01d4
#define MLM_QUERYBACKCOLOR        0x01d5
#define MLM_QUERYFIRSTCHAR        0x01d6
#define MLM_SETFIRSTCHAR          0x01d7
#define MLM_CUT                   0x01d8
#define MLM_COPY                  0x01d9
#define MLM_PASTE                 0x01da
#define MLM_CLEAR                 0x01db
#define MLM_ENABLEREFRESH         0x01dc
#define MLM_DISABLEREFRESH        0x01dd
#define MLM_SEARCH                0x01de
#define MLM_QUERYIMPORTEXPORT     0x01df

/* notifications (WM_CONTROL to the owner) */
#define MLN_OVERFLOW        0x0001
#define MLN_PIXHORZOVERFLOW 0x0002
#define MLN_PIXVERTOVERFLOW 0x0003
#define MLN_TEXTOVERFLOW    0x0004
#define MLN_VSCROLL         0x0005
#define MLN_HSCROLL         0x0006
#define MLN_CHANGE          0x0007
#define MLN_SETFOCUS        0x0008
#define MLN_KILLFOCUS       0x0009
#define MLN_MARGIN          0x000a
#define MLN_SEARCHPAUSE     0x000b
#define MLN_MEMERROR        0x000c
#define MLN_UNDOOVERFLOW    0x000d
#define MLN_CLPBDFAIL       0x000f

#endif
