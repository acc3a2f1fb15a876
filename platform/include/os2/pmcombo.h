/* The combo box (WC_COMBOBOX): its styles and notifications, and the list
 * box and entry field messages it answers. */
#ifndef KORVEX_PMCOMBO_H
#define KORVEX_PMCOMBO_H

#include <os2/os2def.h>

/* styles */
#define CBS_SIMPLE       0x0001L /* the list is always shown */
#define CBS_DROPDOWN     0x0002L /* an entry field, and a list that drops down */
#define CBS_DROPDOWNLIST 0x0004L /* the selected item, and a list that drops down */
#define CBS_COMPATIBLE   0x0008L

/* notifications: WM_CONTROL to the owner, MPFROM2SHORT(id, code), the combo box */
#define CBN_EFCHANGE 1 /* the entry field's text changed */
#define CBN_EFSCROLL 2
#define CBN_MEMERROR 3
#define CBN_LBSELECT 4 /* the selection changed */
#define CBN_LBSCROLL 5 /* the list scrolled */
#define CBN_SHOWLIST 6 /* the list is about to drop down */
#define CBN_ENTER    7 /* an item was chosen: Enter, or a click in the list */

/* combo box messages */
#define CBM_SHOWLIST      0x0170 /* mp1 TRUE drops the list down, FALSE closes it */
#define CBM_HILITE        0x0171 /* mp1 TRUE shows the entry field selected */
#define CBM_ISLISTSHOWING 0x0172

/* list box messages */
#define LM_QUERYITEMCOUNT      0x0160
#define LM_INSERTITEM          0x0161 /* mp1 index or LIT_END / LIT_SORT*, mp2 text: the index */
#define LM_SETTOPINDEX         0x0162
#define LM_DELETEITEM          0x0163 /* mp1 index: the items left */
#define LM_SELECTITEM          0x0164 /* mp1 index (LIT_NONE: none), mp2 TRUE to select */
#define LM_QUERYSELECTION      0x0165 /* mp1 LIT_FIRST or an index: the selected item after it */
#define LM_SETITEMTEXT         0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT       0x0168 /* mp1 MPFROM2SHORT(index, buffer size), mp2 the buffer */
#define LM_SETITEMHANDLE       0x0169
#define LM_QUERYITEMHANDLE     0x016a
#define LM_SEARCHSTRING        0x016b /* mp1 MPFROM2SHORT(LSS_*, LIT_FIRST or an index), mp2 text */
#define LM_SETITEMHEIGHT       0x016c
#define LM_QUERYTOPINDEX       0x016d
#define LM_DELETEALL           0x016e

/* item indexes */
#define LIT_CURSOR         (-4)
#define LIT_ERROR          (-3)
#define LIT_MEMERROR       (-2)
#define LIT_NONE           (-1)
#define LIT_FIRST          (-1)
#define LIT_END            (-1)
#define LIT_SORTASCENDING  (-2)
#define LIT_SORTDESCENDING (-3)

/* LM_SEARCHSTRING: a whole item (no flag), its start or any part of it */
#define LSS_SUBSTRING     0x0001
#define LSS_PREFIX        0x0002
#define LSS_CASESENSITIVE 0x0004

/* entry field messages */
#define EM_QUERYCHANGED  0x0140 /* TRUE when the text changed since the last query */
#define EM_QUERYSEL      0x0141 /* MRFROM2SHORT(first, after the last) of the selection */
#define EM_SETSEL        0x0142 /* mp1 MPFROM2SHORT(first, after the last) */
#define EM_SETTEXTLIMIT  0x0143 /* mp1 the most characters the text may hold */
#define EM_CLEAR         0x0146 /* deletes the selected text */
#define EM_QUERYREADONLY 0x014a
#define EM_SETREADONLY   0x014b

#endif
