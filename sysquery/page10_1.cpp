/* Devcaps page: one row per capability of the display (DevQueryCaps of the
 * page's window device context), each flag or enumeration value of a
 * capability in a row of its own under it. */
#include "sysquery/page10_1.h"

#include "base/korvex.h"
#include "base/pages.h"

#include <stddef.h>
#include <stdio.h>

/* Names and descriptions are shown as stored, trailing blanks included. */
const DevCapsDef DevCapsTable[DEVCAPS_ROWS] = {
    {0, DC_CAP, "CAPS_FAMILY", "Device type"},
    {1, DC_CAP, "CAPS_IO_CAPS", "Device input/output capability"},
    {2, DC_CAP, "CAPS_TECHNOLOGY", "Technology"},
    {3, DC_CAP, "CAPS_DRIVER_VERSION ", "Version identifier of the presentation driver"},
    {5, DC_CAP, "CAPS_HEIGHT", "Media depth (for a full screen) in pels"},
    {4, DC_CAP, "CAPS_WIDTH", "Media width (for a full screen) in pels"},
    {7, DC_CAP, "CAPS_HEIGHT_IN_CHARS",
     "Media depth (for a full screen) in default character rows"},
    {6, DC_CAP, "CAPS_WIDTH_IN_CHARS ",
     "Media width (for a full screen) in default character columns"},
    {9, DC_CAP, "CAPS_VERTICAL_RESOLUTION", "Vertical resolution of device in pels per meter"},
    {8, DC_CAP, "CAPS_HORIZONTAL_RESOLUTION", "Horizontal resolution of device in pels per meter"},
    {11, DC_CAP, "CAPS_CHAR_HEIGHT", "Default character-box height in pels for VIO"},
    {10, DC_CAP, "CAPS_CHAR_WIDTH", "Default character-box width in pels for VIO"},
    {13, DC_CAP, "CAPS_SMALL_CHAR_HEIGHT", "Default small-character box height in pels for VIO"},
    {12, DC_CAP, "CAPS_SMALL_CHAR_WIDTH", "Default small-character box width in pels for VIO"},
    {14, DC_CAP, "CAPS_COLORS", "Number of distinct colors supported at the same time"},
    {15, DC_CAP, "CAPS_COLOR_PLANES", "Number of color planes"},
    {16, DC_CAP, "CAPS_COLOR_BITCOUNT",
     "Number of adjacent color bits for each pel (within one plane)"},
    {17, DC_CAP, "CAPS_COLOR_TABLE_SUPPORT", "Loadable color table support"},
    {1, DC_FLAG, "CAPS_COLTABL_RGB_8  ",
     "1 if RGB color table can be loaded, with a minimum support of 8 bits each for red, green, "
     "and blue"},
    {2, DC_FLAG, "CAPS_COLTABL_RGB_8_PLUS ", "1 if color table with other than 8 bits"},
    {4, DC_FLAG, "CAPS_COLTABL_TRUE_MIX ",
     "1 if true mixing occurs when the logical color table has been realized"},
    {8, DC_FLAG, "CAPS_COLTABL_REALIZE ", "1 if a loaded color table can be realized"},
    {18, DC_CAP, "CAPS_MOUSE_BUTTONS", "The number of pointing device buttons that are available"},
    {19, DC_CAP, "CAPS_FOREGROUND_MIX_SUPPORT", "Foreground mix support"},
    {1, DC_FLAG, "+---CAPS_FM_OR ", "Logical OR"},
    {2, DC_FLAG, "+---CAPS_FM_OVERPAINT", "Overpaint"},
    {8, DC_FLAG, "+---CAPS_FM_XOR", "Logical XOR"},
    {16, DC_FLAG, "+---CAPS_FM_LEAVEALONE ", "Leave alone"},
    {32, DC_FLAG, "+---CAPS_FM_AND ", "Logical AND"},
    {64, DC_FLAG, "+---CAPS_FM_GENERAL_BOOLEAN", "General Boolean"},
    {20, DC_CAP, "CAPS_BACKGROUND_MIX_SUPPORT", "Background mix support"},
    {1, DC_FLAG, "+---CAPS_BM_OR ", "Logical OR"},
    {2, DC_FLAG, "+---CAPS_BM_OVERPAINT", "Overpaint"},
    {8, DC_FLAG, "+---CAPS_BM_XOR ", "Logical XOR"},
    {16, DC_FLAG, "+---CAPS_BM_LEAVEALONE", "Leave alone"},
    {32, DC_FLAG, "+---CAPS_BM_AND", "Logical AND"},
    {64, DC_FLAG, "+---CAPS_BM_GENERAL_BOOLEAN ", "General Boolean"},
    {128, DC_FLAG, "+---CAPS_BM_SRCTRANSPARENT ", "Provides a transparent overlay function"},
    {256, DC_FLAG, "+---CAPS_BM_DESTTRANSPARENT ", "Provides a transparent underlay function"},
    {21, DC_CAP, "CAPS_VIO_LOADABLE_FONTS", "Number of fonts that can be loaded for VIO"},
    {22, DC_CAP, "CAPS_WINDOW_BYTE_ALIGNMENT",
     "Whether or not the client area of VIO windows should be byte-aligned"},
    {0, DC_ENUM, "+---CAPS_BYTE_ALIGN_REQUIRED ", "Must be byte-aligned"},
    {1, DC_ENUM, "+---CAPS_BYTE_ALIGN_RECOMMENDED ",
     "More efficient if byte-aligned, but not required"},
    {2, DC_ENUM, "+---CAPS_BYTE_ALIGN_NOT_REQUIRED", "Does not matter whether byte-aligned"},
    {23, DC_CAP, "CAPS_BITMAP_FORMATS", "Number of bit-map formats supported by device"},
    {24, DC_CAP, "CAPS_RASTER_CAPS", "Capability for device raster operations"},
    {1, DC_FLAG, "+---CAPS_RASTER_BITBLT", "1 if GpiBitBlt and GpiWCBitBlt is supported"},
    {2, DC_FLAG, "+---CAPS_RASTER_BANDING ", "1 if banding is supported"},
    {4, DC_FLAG, "+---CAPS_RASTER_BITBLT_SCALING ",
     "1 if GpiBitBlt and GpiWCBitBlt with scaling is supported"},
    {16, DC_FLAG, "+---CAPS_RASTER_SET_PEL ", "1 if GpiSetPel is supported"},
    {32, DC_FLAG, "+---CAPS_RASTER_FONTS ", "1 if this device can draw raster fonts"},
    {64, DC_FLAG, "+---CAPS_RASTER_FLOOD_FILL ", "1 if GpiFloodFill is supported"},
    {25, DC_CAP, "CAPS_MARKER_HEIGHT", "Default marker-box height in pels"},
    {26, DC_CAP, "CAPS_MARKER_WIDTH", "Default marker-box width in pels"},
    {27, DC_CAP, "CAPS_DEVICE_FONTS", "Number of device-specific fonts"},
    {28, DC_CAP, "CAPS_GRAPHICS_SUBSET",
     "Graphics drawing subset supported. (3 indicates GOCA DR/3)"},
    {29, DC_CAP, "CAPS_GRAPHICS_VERSION",
     "Graphics architecture version number supported. (1 indicates Version 1)"},
    {30, DC_CAP, "CAPS_GRAPHICS_VECTOR_SUBSET",
     "Graphics vector drawing subset supported. (2 indicates GOCA VS/2)"},
    {31, DC_CAP, "CAPS_DEVICE_WINDOWING", "Device windowing support"},
    {1, DC_FLAG, "+---CAPS_DEV_WINDOWING_SUPPORT ", "1 if device supports windowing"},
    {32, DC_CAP, "CAPS_ADDITIONAL_GRAPHICS", "Additional graphics support"},
    {2, DC_FLAG, "+---CAPS_GRAPHICS_KERNING_SUPPORT", "1 if device supports kerning"},
    {4, DC_FLAG, "+---CAPS_FONT_OUTLINE_DEFAULT ", "1 if device has a default outline font"},
    {8, DC_FLAG, "+---CAPS_FONT_IMAGE_DEFAULT ", "1 if device has a default image font"},
    {64, DC_FLAG, "+---CAPS_SCALED_DEFAULT_MARKERS ",
     "1 if default markers are to be scaled by the marker-box attribute"},
    {128, DC_FLAG, "+---CAPS_COLOR_CURSOR_SUPPORT ", "1 if device supports colored cursors"},
    {256, DC_FLAG, "+---CAPS_PALETTE_MANAGER ", "1 if device supports palette functions"},
    {512, DC_FLAG, "+---CAPS_COSMETIC_WIDELINE_SUPPORT ",
     "1 if device supports cosmetic thick lines"},
    {33, DC_CAP, "CAPS_PHYS_COLORS", "Maximum number of distinct colors available on the device"},
    {34, DC_CAP, "CAPS_COLOR_INDEX",
     "Maximum logical color-table index supported for this device. For the EGA and VGA drivers, "
     "the value is 63"},
    {35, DC_CAP, "CAPS_GRAPHICS_CHAR_WIDTH", "Default graphics character-box width, in pels"},
    {36, DC_CAP, "CAPS_GRAPHICS_CHAR_HEIGHT", "Default graphics character-box height, in pels"},
    {37, DC_CAP, "CAPS_HORIZONTAL_FONT_RES",
     "Effective horizontal device resolution in pels per inch"},
    {38, DC_CAP, "CAPS_VERTICAL_FONT_RES", "Effective vertical device resolution in pels per inch"},
    {39, DC_CAP, "CAPS_DEVICE_FONT_SIM", "Identifies which simulations are valid on device fonts"},
    {40, DC_CAP, "CAPS_LINEWIDTH_THICK", "Cosmetic thickness of lines and arcs on this device"},
    {41, DC_CAP, "CAPS_DEVICE_POLYSET_POINTS", ""},
};

/* Topic and Value left of the split bar, Comment right of it */
static const ColumnDef acdDevCaps[] = {
    {"Topic", CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR | CFA_SEPARATOR, CFA_CENTER,
     (ULONG)offsetof(DEVCAPSRECORD, pszCapName)},
    {"Value", CFA_STRING | CFA_RIGHT | CFA_HORZSEPARATOR, CFA_CENTER,
     (ULONG)offsetof(DEVCAPSRECORD, pszCapValue)},
    {"Comment", CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR, CFA_CENTER,
     (ULONG)offsetof(DEVCAPSRECORD, pszCapComment)},
};
// Zero-based position in acdDevCaps of the last column left of the split bar, so Topic (0) and
// Value (1) are on the left and Comment (2) is on the right. Adding or moving a column on the left
// means changing this number too.
#define DEVCAPS_LAST_LEFT 1   /* "Value" */
#define DEVCAPS_SPLITBAR  350 /* pixels */

/* the capabilities are indexes 0 to 41 */
#define DEVCAPS_COUNT (CAPS_DEVICE_POLYSET_POINTS + 1)

// Line buffer of LogPage10_1, reused for each row, so its text is good only until the next row is
// formatted.
static CHAR szLogLine[LOG_LINE_SIZE];

// A capability row reads its value straight from alCaps. A flag or enumeration row has no value of
// its own: the code walks up the table to the nearest capability and tests that one's value. The
// result therefore depends on table order, and a sub-row moved under another capability would
// silently report on the wrong one. If capability 24 is 5, the rows below it for flags 1 and 4
// give 1 and the row for flag 2 gives 0.
LONG DevCapsRowValue(ULONG iRow, const LONG *alCaps, ULONG cCaps)
{
    LONG lParent;
    ULONG i;

    // Checked before the table is touched; a row past the end counts as 0.
    if (iRow >= DEVCAPS_ROWS)
        return 0;
    // The index is the capability number, not the row: row 4 holds capability 5, the height, and
    // row 5 holds capability 4, the width. The cast turns a negative index into a huge one, so a
    // single comparison rejects both ends, and a capability beyond cCaps gives 0.
    if (DevCapsTable[iRow].ulKind == DC_CAP)
        return (ULONG)DevCapsTable[iRow].lIndex < cCaps ? alCaps[DevCapsTable[iRow].lIndex] : 0;
    /* the capability above the sub-row */
    i = iRow;
    // Other sub-rows are stepped over on the way up: from row 20, a flag of the color table
    // support, the walk passes 19 and 18 and stops at row 17. Row 0 is a capability, so the walk
    // cannot end on a sub-row.
    while (i > 0 && DevCapsTable[i].ulKind != DC_CAP)
        i--;
    // The recursion is one level deep, because row i is now a capability. Going through the
    // function again gives the parent the same bounds check against cCaps.
    lParent = DevCapsRowValue(i, alCaps, cCaps);
    // Flags are single bits that may be set together, so each is masked out and reduced to 0 or 1;
    // the mask 128 would otherwise show as 128.
    if (DevCapsTable[iRow].ulKind == DC_FLAG)
        return (lParent & DevCapsTable[iRow].lIndex) ? 1 : 0;
    // Enumeration values exclude each other and are compared whole. A mask would fail for value 0:
    // when capability 22 is 0, the "must be byte-aligned" row has to show 1, yet 0 & 0 is 0.
    return lParent == DevCapsTable[iRow].lIndex ? 1 : 0;
}

// Builds the columns from acdDevCaps, whose offsets name the pointer members of DEVCAPSRECORD, not
// the character arrays. The column count is taken from the table's size, so a new entry is picked
// up by itself. Must run before records are inserted.
MRESULT initContainerPage10_1(HWND hwndContainer)
{
    return initContainerColumns(hwndContainer, acdDevCaps,
                                sizeof(acdDevCaps) / sizeof(acdDevCaps[0]), "Devcaps",
                                DEVCAPS_LAST_LEFT, DEVCAPS_SPLITBAR);
}

// Works in two passes: first all 42 capabilities are read into alCaps, then the 77 table rows are
// built from that array. The split is needed because a sub-row looks at its parent's value, and
// because the table does not list the capabilities in numeric order.
void refreshContainerPage10_1(HWND hwndDialog)
{
    HWND hwndCnr;
    HDC hdc;
    LONG alCaps[DEVCAPS_COUNT];
    PDEVCAPSRECORD prec;
    ULONG iRow;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE10_1);
    // Emptying the container first keeps a refresh from listing each row twice.
    RemoveAllRecords(hwndCnr);
    // The capabilities are those of the device this dialog is shown on. A window device context
    // belongs to its window and goes away with it, so there is no closing call here.
    hdc = WinOpenWindowDC(hwndDialog);
    /* one query per capability; a failed one shows 0 */
    for (iRow = 0; iRow < DEVCAPS_COUNT; iRow++) {
        // Has to come before the query, whose result is not tested: without it a failed call would
        // leave an unset stack value to be shown.
        alCaps[iRow] = 0;
        // In this loop iRow is a capability number, in the next one a table row. Asking for a
        // single value at a time keeps one refused capability from spoiling its neighbours.
        DevQueryCaps(hdc, (LONG)iRow, 1, &alCaps[iRow]);
    }
    for (iRow = 0; iRow < DEVCAPS_ROWS; iRow++) {
        prec = (PDEVCAPSRECORD)AllocRecord(hwndCnr, CB_PAGEDATA(DEVCAPSRECORD));
        // Skips this row only; the values of later rows do not depend on records, so they still
        // come out right.
        if (!prec)
            continue;
        // The texts are copied into the record within the size of each buffer, so a table entry
        // longer than 49 characters for a name or 255 for a comment would be cut.
        snprintf(prec->szCapName, sizeof(prec->szCapName), "%s", DevCapsTable[iRow].pszName);
        snprintf(prec->szCapValue, sizeof(prec->szCapValue), "%d",
                 (int)DevCapsRowValue(iRow, alCaps, DEVCAPS_COUNT));
        snprintf(prec->szCapComment, sizeof(prec->szCapComment), "%s",
                 DevCapsTable[iRow].pszComment);
        // The columns read these pointers, so they must be set before the record is inserted; each
        // one points into its own record.
        prec->pszCapName = prec->szCapName;
        prec->pszCapValue = prec->szCapValue;
        prec->pszCapComment = prec->szCapComment;
        InsertRecord(hwndCnr, prec);
    }
    InvalidateAllRecords(hwndCnr);
}

// Walks the records from first to last and writes them as text, so the log holds the values of the
// last refresh and not fresh ones.
void LogPage10_1(HWND hwndDialog)
{
    HWND hwndCnr;
    PDEVCAPSRECORD prec;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE10_1);
    LogBlockHead("Devcaps", "Name \t\t\t\t\t Value Comment\n");
    for (prec = (PDEVCAPSRECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PDEVCAPSRECORD)QueryNextRecord(hwndCnr, prec)) {
        // The widths are minimums: a longer text pushes the rest to the right. By buffer size a
        // row could reach 49 + 1 + 49 + 3 + 255 = 357 characters, which is why the length snprintf
        // wanted is compared with the size of the line.
        if (snprintf(szLogLine, sizeof(szLogLine), "%-35s %10s   %-75s", prec->szCapName,
                     prec->szCapValue, prec->szCapComment) >= (int)sizeof(szLogLine))
            szLogLine[sizeof(szLogLine) - 1] = '\0';
        report(szLogLine);
    }
}

// Handles set-up, layout and the two buttons, and leaves other messages to the default procedure.
KORVEX_DLGPROC(wpPage10_1)
{
    switch (msg) {
    case WM_INITDLG:
        // The columns come first, since the refresh on the next line fills the container.
        initContainerPage10_1(WinWindowFromID(hwnd, ID_CNR_PAGE10_1));
        refreshContainerPage10_1(hwnd);
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        // For this message mp1 carries a pointer to the SWP with the window's new position and
        // size.
        PlaceContainer(hwnd, ID_CNR_PAGE10_1, (PSWP)PVOIDFROMMP(mp1), 10, 50, 50, 65);
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE10_1: LogPage10_1(hwnd); break;
        case ID_REFRESH_PAGE10_1: refreshContainerPage10_1(hwnd); break;
        }
        // Ends every command here, known or not, because the default procedure would close the
        // page on WM_COMMAND.
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
