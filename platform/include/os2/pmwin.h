/* The window manager: anchor blocks, message queues, windows and classes,
 * messages, painting, positions, focus, capture and input. */
#ifndef KORVEX_PMWIN_H
#define KORVEX_PMWIN_H

#include <os2/os2def.h>
#include <os2/pmerr.h>

/* Comes from WinBeginEnumWindows, is passed to WinGetNextWindow for each step and has to be given
   back with WinEndEnumWindows, also when the loop is left early. */
typedef LHANDLE HENUM;
typedef char* PCH;

/* ------------------------------------------------------- special windows */

#define HWND_DESKTOP       ((HWND)1)
/* These small constants share the HWND type with real handles and are told apart by value alone,
   so a real window must not have a handle from 1 to 5. */
#define HWND_OBJECT        ((HWND)2)
#define HWND_TOP           ((HWND)3)
/* HWND_TOP and HWND_BOTTOM are places in the sibling order, not windows. They are meant for
   hwndInsertBehind, where a real sibling's handle may stand instead. */
#define HWND_BOTTOM        ((HWND)4)
#define HWND_THREADCAPTURE ((HWND)5)

/* ------------------------------------------------------------ window styles */

#define WS_VISIBLE      0x80000000L
#define WS_DISABLED     0x40000000L
#define WS_CLIPCHILDREN 0x20000000L
#define WS_CLIPSIBLINGS 0x10000000L
#define WS_PARENTCLIP   0x08000000L
#define WS_SAVEBITS     0x04000000L
#define WS_SYNCPAINT    0x02000000L
#define WS_MINIMIZED    0x01000000L
#define WS_MAXIMIZED    0x00800000L
#define WS_ANIMATE      0x00400000L
/* The bits below 0x00010000 are left to the window class, which gives them its own meaning, as the
   MLS_ and BKS_ styles do. The same low bit can thus mean different things in two classes. */
#define WS_GROUP        0x00010000L
#define WS_TABSTOP      0x00020000L
#define WS_MULTISELECT  0x00040000L

/* ------------------------------------------------------------- class styles */

#define CS_MOVENOTIFY   0x00000001L
#define CS_SIZEREDRAW   0x00000004L
#define CS_HITTEST      0x00000008L
#define CS_PUBLIC       0x00000010L
#define CS_FRAME        0x00000020L
/* This bit and the four below it have the same values as their WS_ counterparts, so a class style
   can be merged into a window style with a plain OR. Changing one side alone would break that
   match. */
#define CS_CLIPCHILDREN 0x20000000L
#define CS_CLIPSIBLINGS 0x10000000L
#define CS_PARENTCLIP   0x08000000L
#define CS_SAVEBITS     0x04000000L
#define CS_SYNCPAINT    0x02000000L

/* ---------------------------------------------------- built-in class names */

#define WC_FRAME          ((PCSZ) "#1")
/* The names are ordinary strings, so they must be compared by content. Two uses of the same macro
   need not yield the same address, and comparing the pointers may fail for equal classes. */
#define WC_COMBOBOX       ((PCSZ) "#2")
#define WC_BUTTON         ((PCSZ) "#3")
#define WC_MENU           ((PCSZ) "#4")
#define WC_STATIC         ((PCSZ) "#5")
#define WC_ENTRYFIELD     ((PCSZ) "#6")
#define WC_LISTBOX        ((PCSZ) "#7")
#define WC_SCROLLBAR      ((PCSZ) "#8")
#define WC_TITLEBAR       ((PCSZ) "#9")
#define WC_MLE            ((PCSZ) "#10")
#define WC_APPSTAT        ((PCSZ) "#16")
#define WC_KBDSTAT        ((PCSZ) "#17")
#define WC_PECIC          ((PCSZ) "#18")
#define WC_DBE_KKPOPUP    ((PCSZ) "#19")
#define WC_SPINBUTTON     ((PCSZ) "#32")
#define WC_CONTAINER      ((PCSZ) "#37")
#define WC_SLIDER         ((PCSZ) "#38")
#define WC_VALUESET       ((PCSZ) "#39")
#define WC_NOTEBOOK       ((PCSZ) "#40")
#define WC_CIRCULARSLIDER ((PCSZ) "#65")

/* the desktop's own class */
#define WC_DESKTOP ((PCSZ) "#32766")
/* the class of HWND_OBJECT */
#define WC_OBJECT ((PCSZ) "#32767")

/* ---------------------------------------------------------------- messages */

#define WM_NULL               0x0000
/* Arrives while WinCreateWindow is still running, before the caller has the new handle. A TRUE
   answer refuses the window, and the creating call then returns NULLHANDLE. */
#define WM_CREATE             0x0001
#define WM_DESTROY            0x0002
#define WM_ENABLE             0x0004
#define WM_SHOW               0x0005
#define WM_MOVE               0x0006
#define WM_SIZE               0x0007
/* Lets a window alter a proposed SWP before it takes effect; WM_WINDOWPOSCHANGED reports the
   outcome afterwards. Setting SWP_NOADJUST on the change skips this step. */
#define WM_ADJUSTWINDOWPOS    0x0008
#define WM_CALCVALIDRECTS     0x0009
#define WM_SETWINDOWPARAMS    0x000a
#define WM_QUERYWINDOWPARAMS  0x000b
#define WM_HITTEST            0x000c
#define WM_ACTIVATE           0x000d
#define WM_SETFOCUS           0x000f
#define WM_SETSELECTION       0x0010
#define WM_PPAINT             0x0011
#define WM_PSETFOCUS          0x0012
#define WM_PSYSCOLORCHANGE    0x0013
#define WM_PSIZE              0x0014
#define WM_PACTIVATE          0x0015
#define WM_PCONTROL           0x0016
#define WM_COMMAND            0x0020
#define WM_SYSCOMMAND         0x0021
#define WM_HELP               0x0022
/* Stands for an invalid area rather than a queued item: it keeps coming until that area is
   validated, which WinBeginPaint does. A handler that neither paints that way nor passes the
   message on is called again and again. */
#define WM_PAINT              0x0023
#define WM_TIMER              0x0024
#define WM_SEM1               0x0025
#define WM_SEM2               0x0026
#define WM_SEM3               0x0027
#define WM_SEM4               0x0028
#define WM_CLOSE              0x0029
/* Makes WinGetMsg return FALSE, which is what ends the usual message loop. WinPeekMsg gives no
   such sign, so a loop built on it has to test for this value itself. */
#define WM_QUIT               0x002a
#define WM_SYSCOLORCHANGE     0x002b
#define WM_SYSVALUECHANGED    0x002d
#define WM_APPTERMINATENOTIFY 0x002e
#define WM_PRESPARAMCHANGED   0x002f
#define WM_CONTROL            0x0030
#define WM_VSCROLL            0x0031
#define WM_HSCROLL            0x0032
#define WM_INITMENU           0x0033
#define WM_MENUSELECT         0x0034
#define WM_MENUEND            0x0035
#define WM_DRAWITEM           0x0036
#define WM_MEASUREITEM        0x0037
#define WM_CONTROLPOINTER     0x0038
#define WM_QUERYDLGCODE       0x003a
#define WM_INITDLG            0x003b
#define WM_SUBSTITUTESTRING   0x003c
#define WM_MATCHMNEMONIC      0x003d
#define WM_SAVEAPPLICATION    0x003e
#define WM_FLASHWINDOW        0x0040
#define WM_FORMATFRAME        0x0041
#define WM_UPDATEFRAME        0x0042
#define WM_FOCUSCHANGE        0x0043
#define WM_SETBORDERSIZE      0x0044
#define WM_TRACKFRAME         0x0045
#define WM_MINMAXFRAME        0x0046
#define WM_SETICON            0x0047
#define WM_QUERYICON          0x0048
#define WM_SETACCELTABLE      0x0049
#define WM_QUERYACCELTABLE    0x004a
#define WM_TRANSLATEACCEL     0x004b
#define WM_QUERYTRACKINFO     0x004c
#define WM_QUERYBORDERSIZE    0x004d
#define WM_NEXTMENU           0x004e
#define WM_ERASEBACKGROUND    0x004f
#define WM_QUERYFRAMEINFO     0x0050
#define WM_QUERYFOCUSCHAIN    0x0051
#define WM_OWNERPOSCHANGE     0x0052
#define WM_CALCFRAMERECT      0x0053
#define WM_WINDOWPOSCHANGED   0x0055
#define WM_ADJUSTFRAMEPOS     0x0056
#define WM_QUERYFRAMECTLCOUNT 0x0059
#define WM_QUERYHELPINFO      0x005b
#define WM_SETHELPINFO        0x005c
#define WM_ERROR              0x005d
#define WM_REALIZEPALETTE     0x005e

/* mouse */
#define WM_MOUSEFIRST       0x0070
/* Shares its value with WM_MOUSEFIRST, which is only the lower bound for range tests and filters.
   Naming both in one switch is a duplicate case and does not compile. */
#define WM_MOUSEMOVE        0x0070
#define WM_BUTTONCLICKFIRST 0x0071
#define WM_BUTTON1DOWN      0x0071
/* Each button takes three consecutive values, so the down message of button n is 0x0071 + 3 * (n -
   1); for button 3 that is 0x0077. Up and double click follow at +1 and +2. */
#define WM_BUTTON1UP        0x0072
#define WM_BUTTON1DBLCLK    0x0073
#define WM_BUTTON2DOWN      0x0074
#define WM_BUTTON2UP        0x0075
#define WM_BUTTON2DBLCLK    0x0076
#define WM_BUTTON3DOWN      0x0077
#define WM_BUTTON3UP        0x0078
#define WM_BUTTON3DBLCLK    0x0079
#define WM_BUTTONCLICKLAST  0x0079
#define WM_MOUSELAST        0x0079

/* keyboard */
#define WM_CHAR          0x007a
#define WM_VIOCHAR       0x007b
#define WM_JOURNALNOTIFY 0x007c
#define WM_MOUSEMAP      0x007d

/* extended mouse messages */
#define WM_EXTMOUSEFIRST      0x0410
/* The extended messages form a range of their own, so a filter from WM_MOUSEFIRST to WM_MOUSELAST
   does not let them through. WM_BEGINDRAG and those after it lie beyond WM_EXTMOUSELAST too. */
#define WM_CHORD              0x0410
#define WM_BUTTON1MOTIONSTART 0x0411
#define WM_BUTTON1MOTIONEND   0x0412
#define WM_BUTTON1CLICK       0x0413
#define WM_BUTTON2MOTIONSTART 0x0414
#define WM_BUTTON2MOTIONEND   0x0415
#define WM_BUTTON2CLICK       0x0416
#define WM_BUTTON3MOTIONSTART 0x0417
#define WM_BUTTON3MOTIONEND   0x0418
#define WM_BUTTON3CLICK       0x0419
#define WM_EXTMOUSELAST       0x0419
#define WM_BEGINDRAG          0x0420
#define WM_ENDDRAG            0x0421
#define WM_SINGLESELECT       0x0422
#define WM_OPEN               0x0423
#define WM_CONTEXTMENU        0x0424
#define WM_CONTEXTHELP        0x0425
#define WM_TEXTEDIT           0x0426
#define WM_BEGINSELECT        0x0427
#define WM_ENDSELECT          0x0428

/* Private messages start here, above the system's and the controls' own numbers. Two classes may
   use the same value for different things, so such a message has meaning only to the window it was
   meant for. */
#define WM_USER 0x1000

/* WM_HITTEST answers */
#define HT_NORMAL      0
/* The special answers are negative and need a signed comparison. This one passes the search on to
   the window beneath, whereas HT_DISCARD drops the mouse message altogether. */
#define HT_TRANSPARENT (-1)
#define HT_DISCARD     (-2)
#define HT_ERROR       (-3)

/* WM_FOCUSCHANGE / WinFocusChange flags */
#define FC_NOSETFOCUS            0x0001
/* An alias of the same bit, not a further option: asking to keep the window order also asks to
   leave the focus alone. The same goes for FC_NOBRINGTOPFIRSTWINDOW and FC_NOLOSEFOCUS. */
#define FC_NOBRINGTOTOP          FC_NOSETFOCUS
#define FC_NOLOSEFOCUS           0x0002
#define FC_NOBRINGTOPFIRSTWINDOW FC_NOLOSEFOCUS
#define FC_NOSETACTIVE           0x0004
#define FC_NOLOSEACTIVE          0x0008
#define FC_NOSETSELECTION        0x0010
#define FC_NOLOSESELECTION       0x0020
#define FC_QUERYTASK             0x0040
#define FC_QUERYTASKINFO         0x0080
#define FC_SETACTIVEFOCUS        0x0100

/* ------------------------------------------------------ keyboard messages */

/* WM_CHAR flags (low word of mp1) */
#define KC_NONE        0x0000
#define KC_CHAR        0x0001
/* KC_CHAR, KC_VIRTUALKEY and KC_SCANCODE say which fields of WM_CHAR are valid. Test the bit
   before reading the field, since a key may carry a virtual key and no character, or the reverse. */
#define KC_VIRTUALKEY  0x0002
#define KC_SCANCODE    0x0004
#define KC_SHIFT       0x0008
#define KC_CTRL        0x0010
#define KC_ALT         0x0020
/* Releases arrive as WM_CHAR as well. A handler that does not test this bit acts twice for each
   stroke. */
#define KC_KEYUP       0x0040
/* On a press, this bit means that the key was already down, so it tells automatic repeats from the
   first stroke. */
#define KC_PREVDOWN    0x0080
#define KC_LONEKEY     0x0100
#define KC_DEADKEY     0x0200
#define KC_COMPOSITE   0x0400
#define KC_INVALIDCOMP 0x0800
#define KC_TOGGLE      0x1000
#define KC_INVALIDCHAR 0x2000

/* virtual keys */
#define VK_BUTTON1   0x01
#define VK_BUTTON2   0x02
#define VK_BUTTON3   0x03
#define VK_BREAK     0x04
#define VK_BACKSPACE 0x05
#define VK_TAB       0x06
#define VK_BACKTAB   0x07
/* The main Enter key; VK_ENTER is the one on the numeric keypad. Code that wants either has to
   test for both. */
#define VK_NEWLINE   0x08
#define VK_SHIFT     0x09
#define VK_CTRL      0x0a
#define VK_ALT       0x0b
#define VK_ALTGRAF   0x0c
#define VK_PAUSE     0x0d
#define VK_CAPSLOCK  0x0e
#define VK_ESC       0x0f
#define VK_SPACE     0x10
#define VK_PAGEUP    0x11
#define VK_PAGEDOWN  0x12
#define VK_END       0x13
#define VK_HOME      0x14
#define VK_LEFT      0x15
#define VK_UP        0x16
#define VK_RIGHT     0x17
#define VK_DOWN      0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT    0x1a
#define VK_DELETE    0x1b
#define VK_SCRLLOCK  0x1c
#define VK_NUMLOCK   0x1d
#define VK_ENTER     0x1e
#define VK_SYSRQ     0x1f
#define VK_F1        0x20
/* The function keys are consecutive, so key Fn is VK_F1 + n - 1: F12 is 0x20 + 11 = 0x2b and F24
   is 0x20 + 23 = 0x37. Range tests and computed keys rely on this. */
#define VK_F2        0x21
#define VK_F3        0x22
#define VK_F4        0x23
#define VK_F5        0x24
#define VK_F6        0x25
#define VK_F7        0x26
#define VK_F8        0x27
#define VK_F9        0x28
#define VK_F10       0x29
#define VK_F11       0x2a
#define VK_F12       0x2b
#define VK_F13       0x2c
#define VK_F14       0x2d
#define VK_F15       0x2e
#define VK_F16       0x2f
#define VK_F17       0x30
#define VK_F18       0x31
#define VK_F19       0x32
#define VK_F20       0x33
#define VK_F21       0x34
#define VK_F22       0x35
#define VK_F23       0x36
#define VK_F24       0x37
#define VK_ENDDRAG   0x38
#define VK_CLEAR     0x39
#define VK_EREOF     0x3a
#define VK_PA1       0x3b
/* The same value as VK_F10, so a switch cannot have a case for each. */
#define VK_MENU      VK_F10
#define VK_USERFIRST 0x0100
#define VK_USERLAST  0x01ff

/* WinGetKeyState answers */
#define KS_DOWN   0x8000
/* Test the answer with a mask, not for equality or sign: a toggle key held down can have both bits
   set, giving 0x8001. */
#define KS_TOGGLE 0x0001

/* ------------------------------------------------------- window positions */

#define SWP_SIZE            0x0001
#define SWP_MOVE            0x0002
/* The flags decide which arguments or SWP fields count. Without SWP_ZORDER hwndInsertBehind is
   ignored, as are x and y without SWP_MOVE and cx and cy without SWP_SIZE. */
#define SWP_ZORDER          0x0004
#define SWP_SHOW            0x0008
#define SWP_HIDE            0x0010
#define SWP_NOREDRAW        0x0020
#define SWP_NOADJUST        0x0040
#define SWP_ACTIVATE        0x0080
#define SWP_DEACTIVATE      0x0100
#define SWP_EXTSTATECHANGE  0x0200
#define SWP_MINIMIZE        0x0400
#define SWP_MAXIMIZE        0x0800
#define SWP_RESTORE         0x1000
#define SWP_FOCUSACTIVATE   0x2000
#define SWP_FOCUSDEACTIVATE 0x4000
#define SWP_NOAUTOCLOSE     0x8000

/* WM_WINDOWPOSCHANGED mp2: the state after the change */
#define AWP_MINIMIZED  0x00010000L
/* The AWP_ bits begin just above the highest SWP_ bit, 0x8000, so a 32-bit value can hold both
   sets without overlap. */
#define AWP_MAXIMIZED  0x00020000L
#define AWP_RESTORED   0x00040000L
#define AWP_ACTIVATE   0x00080000L
#define AWP_DEACTIVATE 0x00100000L

/* A minimized window is shrunk to an icon box of this size at the bottom
 * left of its parent (boxes of several minimized siblings side by side). */
#define MINIMIZED_CX 160
/* Code that reads a window's size while it is minimized may meet this box rather than the working
   size. QWS_CXRESTORE and QWS_CYRESTORE give the size it will come back to. */
#define MINIMIZED_CY 28

/* ------------------------------------------------ WinQueryWindow relations */

#define QW_NEXT       0
#define QW_PREV       1
#define QW_TOP        2
#define QW_BOTTOM     3
/* Owner and parent are separate relations: the parent clips and positions a window, while the
   owner receives its notifications. Walking one chain does not yield the other. */
#define QW_OWNER      4
#define QW_PARENT     5
#define QW_NEXTTOP    6
#define QW_PREVTOP    7
#define QW_FRAMEOWNER 8

/* ---------------------------------------------------------- window words */

/* Non-negative indexes are byte offsets into the class's window data; any
 * 4-byte aligned word can hold a pointer (WinSetWindowPtr). */
#define QWS_USER     0
/* Negative indexes name words kept by the system instead of offsets into the window data. The
   prefix tells the width and thus the accessor: QWS_ for UShort, QWL_ for ULong and QWP_ for Ptr. */
#define QWS_ID       (-1)
#define QWS_MIN      (-1)
/* The same offset as QWS_USER, so the two overlap: storing a short there changes part of the long.
   A class must also reserve enough cbWindowData to cover the words it uses. */
#define QWL_USER     0
#define QWL_STYLE    (-2)
#define QWP_PFNWP    (-3)
#define QWL_HMQ      (-4)
#define QWL_RESERVED (-5)
#define QWL_MIN      (-6)

/* WinQueryWindowUShort: the rectangle a minimized or maximized window comes
 * back to when it is restored (its present one while it is neither), x and
 * y signed. Read only. A value that does not fit the 16 bits is not cut
 * short: the call fails with PMERR_PARAMETER_OUT_OF_RANGE. */
#define QWS_XRESTORE  (-7)
/* The answer comes back as an unsigned USHORT, so a position has to be cast to a signed 16-bit
   type: -20 arrives as 65516. As the function has no separate success result, a failure shows only
   through WinGetLastError. */
#define QWS_YRESTORE  (-8)
#define QWS_CXRESTORE (-9)
#define QWS_CYRESTORE (-10)

/* ------------------------------------------------------- message queues */

#define PM_NOREMOVE 0x0000
/* Without this flag WinPeekMsg leaves the message in the queue, and the next call finds the same
   one again. */
#define PM_REMOVE   0x0001

/* WinQueryQueueStatus bits */
#define QS_KEY         0x0001
#define QS_MOUSEBUTTON 0x0002
#define QS_MOUSEMOVE   0x0004
/* The union of the two bits above, 0x0002 | 0x0004. Test it for non-zero after masking; comparing
   for equality would demand button and movement input at once. */
#define QS_MOUSE       0x0006
#define QS_TIMER       0x0008
#define QS_PAINT       0x0010
#define QS_POSTMSG     0x0020
#define QS_SEM1        0x0040
#define QS_SEM2        0x0080
#define QS_SEM3        0x0100
#define QS_SEM4        0x0200
#define QS_SENDMSG     0x0400
#define QS_MSGINPUT    0x0800

/* WinBroadcastMsg */
#define BMSG_POST        0x0000
/* BMSG_POST is zero and so cannot be tested as a bit; posting is what happens when neither this
   flag nor BMSG_POSTQUEUE is set. The remaining flags choose the receivers and can be added, as in
   BMSG_SEND | BMSG_DESCENDANTS = 0x0005. */
#define BMSG_SEND        0x0001
#define BMSG_POSTQUEUE   0x0002
#define BMSG_DESCENDANTS 0x0004
#define BMSG_FRAMEONLY   0x0008

/* ---------------------------------------------------- window parameters */

#define WPM_TEXT         0x0001
/* These bits go into fsStatus of WNDPARAMS and name the fields that count. Asking for WPM_CCHTEXT
   first gives the length, so the caller can provide a buffer before it asks for WPM_TEXT. */
#define WPM_CTLDATA      0x0002
#define WPM_PRESPARAMS   0x0004
#define WPM_CCHTEXT      0x0008
#define WPM_CBCTLDATA    0x0010
#define WPM_CBPRESPARAMS 0x0020

/* ------------------------------------------------ presentation parameters */

#define PP_FOREGROUNDCOLOR              1L
/* The ids are plain numbers, not bits, and must not be ORed. Where a colour has an INDEX form,
   that form is the next id and holds a colour index in place of an RGB value. */
#define PP_FOREGROUNDCOLORINDEX         2L
#define PP_BACKGROUNDCOLOR              3L
#define PP_BACKGROUNDCOLORINDEX         4L
#define PP_HILITEFOREGROUNDCOLOR        5L
#define PP_HILITEFOREGROUNDCOLORINDEX   6L
#define PP_HILITEBACKGROUNDCOLOR        7L
#define PP_HILITEBACKGROUNDCOLORINDEX   8L
#define PP_DISABLEDFOREGROUNDCOLOR      9L
#define PP_DISABLEDFOREGROUNDCOLORINDEX 10L
#define PP_DISABLEDBACKGROUNDCOLOR      11L
#define PP_DISABLEDBACKGROUNDCOLORINDEX 12L
#define PP_BORDERCOLOR                  13L
#define PP_BORDERCOLORINDEX             14L
/* The value is a string of point size, dot and face name, such as "10.Helv", and its byte count
   includes the closing NUL. */
#define PP_FONTNAMESIZE                 15L
#define PP_FONTHANDLE                   16L
#define PP_RESERVED                     17L
#define PP_ACTIVECOLOR                  18L
#define PP_ACTIVECOLORINDEX             19L
#define PP_INACTIVECOLOR                20L
#define PP_INACTIVECOLORINDEX           21L
#define PP_ACTIVETEXTFGNDCOLOR          22L
#define PP_ACTIVETEXTFGNDCOLORINDEX     23L
#define PP_ACTIVETEXTBGNDCOLOR          24L
#define PP_ACTIVETEXTBGNDCOLORINDEX     25L
#define PP_INACTIVETEXTFGNDCOLOR        26L
#define PP_INACTIVETEXTFGNDCOLORINDEX   27L
#define PP_INACTIVETEXTBGNDCOLOR        28L
#define PP_INACTIVETEXTBGNDCOLORINDEX   29L
#define PP_SHADOW                       30L
#define PP_MENUFOREGROUNDCOLOR          31L
#define PP_MENUFOREGROUNDCOLORINDEX     32L
#define PP_MENUBACKGROUNDCOLOR          33L
#define PP_MENUBACKGROUNDCOLORINDEX     34L
#define PP_MENUHILITEFGNDCOLOR          35L
#define PP_MENUHILITEFGNDCOLORINDEX     36L
#define PP_MENUHILITEBGNDCOLOR          37L
#define PP_MENUHILITEBGNDCOLORINDEX     38L
#define PP_MENUDISABLEDFGNDCOLOR        39L
#define PP_MENUDISABLEDFGNDCOLORINDEX   40L
#define PP_MENUDISABLEDBGNDCOLOR        41L
#define PP_MENUDISABLEDBGNDCOLORINDEX   42L
#define PP_SHADOWTEXTCOLOR              43L
#define PP_SHADOWTEXTCOLORINDEX         44L
#define PP_SHADOWHILITEFGNDCOLOR        45L
#define PP_SHADOWHILITEFGNDCOLORINDEX   46L
#define PP_SHADOWHILITEBGNDCOLOR        47L
#define PP_SHADOWHILITEBGNDCOLORINDEX   48L
#define PP_ICONTEXTBACKGROUNDCOLOR      49L
#define PP_ICONTEXTBACKGROUNDCOLORINDEX 50L
/* From here on the colours have no INDEX form. Adding 1 to reach it would give an unrelated
   colour: 51 + 1 is PP_BORDERDARKCOLOR. */
#define PP_BORDERLIGHTCOLOR             51L
#define PP_BORDERDARKCOLOR              52L
#define PP_BORDER2COLOR                 53L
#define PP_BORDER2LIGHTCOLOR            54L
#define PP_BORDER2DARKCOLOR             55L
#define PP_BORDERDEFAULTCOLOR           56L
#define PP_FIELDBACKGROUNDCOLOR         57L
#define PP_BUTTONBACKGROUNDCOLOR        58L
#define PP_BUTTONBORDERLIGHTCOLOR       59L
#define PP_BUTTONBORDERDARKCOLOR        60L
#define PP_ARROWCOLOR                   61L
#define PP_ARROWBORDERLIGHTCOLOR        62L
#define PP_ARROWBORDERDARKCOLOR         63L
#define PP_ARROWDISABLEDCOLOR           64L
#define PP_CHECKLIGHTCOLOR              65L
#define PP_CHECKMIDDLECOLOR             66L
#define PP_CHECKDARKCOLOR               67L
#define PP_PAGEFOREGROUNDCOLOR          68L
#define PP_PAGEBACKGROUNDCOLOR          69L
#define PP_MAJORTABFOREGROUNDCOLOR      70L
#define PP_MAJORTABBACKGROUNDCOLOR      71L
#define PP_MINORTABFOREGROUNDCOLOR      72L
#define PP_MINORTABBACKGROUNDCOLOR      73L
#define PP_USER                         0x8000L

/* WinQueryPresParam options */
#define QPF_NOINHERIT     0x0001
#define QPF_ID1COLORINDEX 0x0002
#define QPF_ID2COLORINDEX 0x0004
#define QPF_PURERGBCOLOR  0x0008
/* The OR of the four options, 1 + 2 + 4 + 8 = 0x000F. A new option has to be added here as well if
   callers' flags are checked against this mask. */
#define QPF_VALIDFLAGS    0x000F

/* ------------------------------------------------------------- alarms */

#define WA_WARNING    0
#define WA_NOTE       1
#define WA_ERROR      2
/* A count, not an alarm: the valid types are 0 to 2. */
#define WA_CWINALARMS 3

/* -------------------------------------------------------- system values */

#define SV_SWAPBUTTON          0
#define SV_DBLCLKTIME          1
#define SV_CXDBLCLK            2
#define SV_CYDBLCLK            3
#define SV_CXSIZEBORDER        4
#define SV_CYSIZEBORDER        5
#define SV_ALARM               6
#define SV_RESERVEDFIRST1      7
#define SV_RESERVEDLAST1       8
#define SV_CURSORRATE          9
#define SV_FIRSTSCROLLRATE     10
#define SV_SCROLLRATE          11
#define SV_NUMBEREDLISTS       12
#define SV_WARNINGFREQ         13
#define SV_NOTEFREQ            14
#define SV_ERRORFREQ           15
#define SV_WARNINGDURATION     16
#define SV_NOTEDURATION        17
#define SV_ERRORDURATION       18
#define SV_RESERVEDFIRST       19
#define SV_RESERVEDLAST        19
#define SV_CXSCREEN            20
#define SV_CYSCREEN            21
#define SV_CXVSCROLL           22
#define SV_CYHSCROLL           23
#define SV_CYVSCROLLARROW      24
#define SV_CXHSCROLLARROW      25
#define SV_CXBORDER            26
#define SV_CYBORDER            27
#define SV_CXDLGFRAME          28
#define SV_CYDLGFRAME          29
#define SV_CYTITLEBAR          30
#define SV_CYVSLIDER           31
#define SV_CXHSLIDER           32
#define SV_CXMINMAXBUTTON      33
#define SV_CYMINMAXBUTTON      34
#define SV_CYMENU              35
#define SV_CXFULLSCREEN        36
#define SV_CYFULLSCREEN        37
#define SV_CXICON              38
#define SV_CYICON              39
#define SV_CXPOINTER           40
#define SV_CYPOINTER           41
#define SV_DEBUG               42
#define SV_CMOUSEBUTTONS       43
/* Another name for the same value as SV_CMOUSEBUTTONS. SV_CXALIGN and SV_CYALIGN are likewise
   second names, for 49 and 50. */
#define SV_CPOINTERBUTTONS     43
#define SV_POINTERLEVEL        44
#define SV_CURSORLEVEL         45
#define SV_TRACKRECTLEVEL      46
#define SV_CTIMERS             47
#define SV_MOUSEPRESENT        48
#define SV_CXBYTEALIGN         49
#define SV_CXALIGN             49
#define SV_CYBYTEALIGN         50
#define SV_CYALIGN             50
#define SV_NOTRESERVED         56
#define SV_EXTRAKEYBEEP        57
#define SV_SETLIGHTS           58
#define SV_INSERTMODE          59
#define SV_MENUROLLDOWNDELAY   64
#define SV_MENUROLLUPDELAY     65
#define SV_ALTMNEMONIC         66
#define SV_TASKLISTMOUSEACCESS 67
#define SV_CXICONTEXTWIDTH     68
#define SV_CICONTEXTLINES      69
#define SV_CHORDTIME           70
#define SV_CXCHORD             71
#define SV_CYCHORD             72
#define SV_CXMOTIONSTART       73
#define SV_CYMOTIONSTART       74
#define SV_BEGINDRAG           75
#define SV_ENDDRAG             76
#define SV_SINGLESELECT        77
#define SV_OPEN                78
#define SV_CONTEXTMENU         79
#define SV_CONTEXTHELP         80
#define SV_TEXTEDIT            81
#define SV_BEGINSELECT         82
#define SV_ENDSELECT           83
/* The keyboard entries repeat the order of the mouse entries nine places later: SV_BEGINDRAG 75
   pairs with 84, SV_SINGLESELECT 77 with SV_SELECTKB 86, and SV_ENDSELECT 83 with 92. */
#define SV_BEGINDRAGKB         84
#define SV_ENDDRAGKB           85
#define SV_SELECTKB            86
#define SV_OPENKB              87
#define SV_CONTEXTMENUKB       88
#define SV_CONTEXTHELPKB       89
#define SV_TEXTEDITKB          90
#define SV_BEGINSELECTKB       91
#define SV_ENDSELECTKB         92
#define SV_ANIMATION           93
#define SV_ANIMATIONSPEED      94
#define SV_MONOICONS           95
#define SV_KBDALTERED          96
#define SV_PRINTSCREEN         97
#define SV_LOCKSTARTINPUT      98
#define SV_DYNAMICDRAG         99
/* One past the highest index, 99, so it can size a table indexed by SV_ values. Not every number
   below it has a name; 51 to 55 and 60 to 63 have none. */
#define SV_CSYSVALUES          100

/* --------------------------------------------------- WinTrackRect flags */

#define TF_LEFT              0x0001
#define TF_TOP               0x0002
#define TF_RIGHT             0x0004
#define TF_BOTTOM            0x0008
/* All four sides together, 1 + 2 + 4 + 8 = 0x000F, because moving a rectangle shifts every side.
   To detect a move, compare the masked value with TF_MOVE; a non-zero test would also match sizing
   by a single side. */
#define TF_MOVE              0x000F
#define TF_SETPOINTERPOS     0x0010
#define TF_GRID              0x0020
#define TF_STANDARD          0x0040
#define TF_ALLINBOUNDARY     0x0080
#define TF_VALIDATETRACKRECT 0x0100
#define TF_PARTINBOUNDARY    0x0200

/* ---------------------------------------------------- WinScrollWindow */

#define SW_SCROLLCHILDREN 0x0001
/* Has the area uncovered by the scroll invalidated, so that WM_PAINT fills it. Without it the
   caller must repaint that area from the update region or rectangle that WinScrollWindow returns. */
#define SW_INVALIDATERGN  0x0002

/* ---------------------------------------------------------------- types */

typedef struct _QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    /* Time and pointer position belong to the moment of the message, not to the moment it is
       handled. WinQueryMsgTime and WinQueryMsgPos give the same values to code that has no QMSG at
       hand. */
    ULONG time;
    POINTL ptl;
    ULONG reserved;
} QMSG, *PQMSG;

/* Height comes before width and y before x, the reverse of WinSetWindowPos. In a positional
   initializer, { fl, 200, 300 } means 200 high and 300 wide, so naming the fields avoids a silent
   swap. */
typedef struct _SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
} SWP, *PSWP;

/* Mirrors the parameters of WinCreateWindow in exactly reverse order. WM_CREATE carries a pointer
   to it in mp2, with the control data of the creating call in mp1. */
typedef struct _CREATESTRUCT {
    PVOID pPresParams;
    PVOID pCtlData;
    ULONG id;
    HWND hwndInsertBehind;
    HWND hwndOwner;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    ULONG flStyle;
    PSZ pszText;
    PSZ pszClass;
    HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

/* Filled by WinQueryClassInfo and useful for extending a class: register a new one with a larger
   cbWindowData and call the old pfnWindowProc for the rest. If the old class uses 16 bytes, the
   new data starts at offset 16. */
typedef struct _CLASSINFO {
    ULONG flClassStyle;
    PFNWP pfnWindowProc;
    ULONG cbWindowData;
} CLASSINFO, *PCLASSINFO;

/* WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS (mp1 points at this) */
typedef struct _WNDPARAMS {
    ULONG fsStatus;
    ULONG cchText;
    PSZ pszText;
    ULONG cbPresParams;
    PVOID pPresParams;
    ULONG cbCtlData;
    PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;

/* one presentation parameter: id, byte count, bytes */
typedef struct _PARAM {
    ULONG id;
    ULONG cb;
    /* The first of cb bytes, so the record is longer than its declaration. Step to the next one
       from the address of ab plus cb, not by sizeof(PARAM), which may include padding. */
    BYTE ab[1];
} PARAM, *PPARAM;

/* a presentation-parameter list: cb bytes of PARAM records follow */
typedef struct _PRESPARAMS {
    /* Does not count itself. With 4-byte ULONGs a record holding one RGB value takes 4 + 4 + 4 =
       12 bytes, so two of them make cb 24. */
    ULONG cb;
    PARAM aparam[1];
} PRESPARAMS, *PPRESPARAMS;

typedef struct _TRACKINFO {
    LONG cxBorder;
    LONG cyBorder;
    LONG cxGrid;
    LONG cyGrid;
    LONG cxKeyboard;
    LONG cyKeyboard;
    /* Both input and output: it holds the starting rectangle and, after WinTrackRect succeeds, the
       one the user chose. */
    RECTL rclTrack;
    RECTL rclBoundary;
    POINTL ptlMinTrackSize;
    POINTL ptlMaxTrackSize;
    ULONG fs;
} TRACKINFO, *PTRACKINFO;

/* WM_CHAR: mp1 = MPFROMSH2CH(KC_* flags, repeat, scancode), mp2 = MPFROM2SHORT(char, VK_*).
 * Mouse messages: mp1 = MPFROM2SHORT(x, y) in window coordinates,
 * mp2 = MPFROM2SHORT(hit-test result, KC_* flags). */

/* ------------------------------------------------------------ functions */

OS2_BEGIN_DECLS

/* anchor blocks and queues */
HAB WinInitialize(ULONG flOptions);
/* Undo the start in reverse: destroy the windows, then the queue with WinDestroyMsgQueue, and the
   anchor block last, since the others depend on it. */
BOOL WinTerminate(HAB hab);
HAB WinQueryAnchorBlock(HWND hwnd);
/* A thread needs its queue before it creates windows, as their messages arrive there. A cmsg of 0
   asks for the default size. */
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
/* Reading the error also clears it, so keep the result; a second call no longer tells what went
   wrong. */
ERRORID WinGetLastError(HAB hab);
BOOL WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid);

/* classes */
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                      ULONG cbWindowData);
BOOL WinQueryClassInfo(HAB hab, PCSZ pszClassName, PCLASSINFO pClassInfo);
LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);

/* windows */
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     PVOID pCtlData, PVOID pPresParams);
/* Takes the children and owned windows along, so their handles are dead afterwards too. */
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
BOOL WinIsChild(HWND hwnd, HWND hwndParent);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);
HWND WinQueryDesktopWindow(HAB hab, HDC hdc);
HWND WinQueryObjectWindow(HWND hwndDesktop);
HENUM WinBeginEnumWindows(HWND hwnd);
HWND WinGetNextWindow(HENUM henum);
BOOL WinEndEnumWindows(HENUM henum);

/* window words */
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
/* Replaces only the bits in flMask: the result is (old & ~flMask) | (flData & flMask). With old
   0x5, mask 0x3 and data 0x2 it is 0x4 | 0x2 = 0x6. */
BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask);

/* text, state, procedure */
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
/* Leaves out the closing NUL, whereas cchBufferMax of WinQueryWindowText includes it. For "Save"
   the length is 4 and the buffer needs 5 bytes. */
LONG WinQueryWindowTextLength(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowShowing(HWND hwnd);
/* Returns the previous procedure, which the new one must call for the messages it does not handle.
   Calling WinDefWindowProc instead would cut off the behaviour of the original class. */
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* presentation parameters */
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                        ULONG fs);
BOOL WinRemovePresParam(HWND hwnd, ULONG id);

/* system */
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
BOOL WinSetSysValue(HWND hwndDesktop, LONG iSysValue, LONG lValue);
/* With a NULLHANDLE window idTimer is not used; the returned id is then the one to match in
   WM_TIMER and to pass to WinStopTimer. */
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);
ULONG WinQueryMsgTime(HAB hab);
BOOL WinQueryMsgPos(HAB hab, PPOINTL pptl);
BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
ULONG WinGetCurrentTime(HAB hab);

/* code pages: 850 (the program's text) and 1208 (UTF-8, the host's text) */
#define CP_PROGRAM 850
/* A character of code page 850 takes up to 3 bytes in UTF-8, so a text of n bytes needs at most 3
   * n + 1 bytes with its NUL: 31 for 10. */
#define CP_UTF8    1208
/* Translates the NUL-terminated pszSrc from one code page to the other into
 * pchDest of cchDestMax bytes, NUL included; a longer result is cut at a
 * character's end. A character the target lacks, and a byte of the source
 * that is no character of it, becomes '?'. FALSE for another code page or a
 * NULL pointer. hab may be NULLHANDLE: any thread may call it. */
BOOL WinCpTranslateString(HAB hab, ULONG cpSrc, PCSZ pszSrc, ULONG cpDst, ULONG cchDestMax,
                          PSZ pchDest);

/* positions */
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinSetMultWindowPos(HAB hab, PSWP pswp, ULONG cswp);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
/* Relative to the window itself, so its lower left corner is 0, 0; WinQueryWindowPos gives the
   position within the parent. */
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords);
BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient);
BOOL WinTrackRect(HWND hwnd, HPS hps, PTRACKINFO pti);

/* messages */
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
/* Returns before the message is handled, unlike WinSendMsg. A pointer in mp1 or mp2 must therefore
   not refer to the caller's local variables, and FALSE means that the message was not queued. */
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
/* The message has no window, so WinDispatchMsg has no procedure to give it to; the loop must
   handle it itself after WinGetMsg. */
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinBroadcastMsg(HWND hwndParent, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG rgf);
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                ULONG fl);
BOOL WinWaitMsg(HAB hab, ULONG msgFirst, ULONG msgLast);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
BOOL WinInSendMsg(HAB hab);
ULONG WinQueryQueueStatus(HWND hwndDesktop);

/* painting */
BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
BOOL WinValidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
BOOL WinUpdateWindow(HWND hwnd);
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
/* Has to follow every WinBeginPaint, also when there was nothing to draw. A space from WinGetPS
   goes back through WinReleasePS instead. */
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);
HPS WinGetScreenPS(HWND hwndDesktop);
BOOL WinReleasePS(HPS hps);
/* The device context of a window (for DevQueryCaps, GpiCreatePS). */
HDC WinOpenWindowDC(HWND hwnd);
LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, PRECTL prclScroll, PRECTL prclClip,
                     HRGN hrgnUpdate, PRECTL prclUpdate, ULONG rgfsw);

/* focus, activation, capture, keys */
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND WinQueryFocus(HWND hwndDesktop);
BOOL WinFocusChange(HWND hwndDesktop, HWND hwndSetFocus, ULONG flFocusChange);
BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND WinQueryActiveWindow(HWND hwndDesktop);
/* A NULLHANDLE window releases the capture. Until then mouse messages go to the capturing window
   even when the pointer is elsewhere, so each way out of a drag has to release it. */
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND WinQueryCapture(HWND hwndDesktop);
/* Tells the state as of the message being handled, so it fits the input in hand.
   WinGetPhysKeyState tells the state right now and takes a scan code, not a VK_ value. */
LONG WinGetKeyState(HWND hwndDesktop, LONG vkey);
LONG WinGetPhysKeyState(HWND hwndDesktop, LONG sc);

OS2_END_DECLS

#endif
