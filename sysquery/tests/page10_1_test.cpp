// The Devcaps page: its 77 rows in the table's order, the capabilities of the
// page's window device context against the desktop surface and the host's
// display, the sub-rows' flags and enumeration values, the columns with the
// split bar, and the Log block.
#include "sysquery/page10_1.h"

#include "bench/common/tests/page_fixture.h"
#include "platform/gpi/desktop_surface.h"
#include "platform/gpi/devcaps.h"
#include "base/korvex.h"
#include "base/pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace korvex::pagetest;

// The row of a name (trailing blanks ignored), or -1.
int rowOf(const char *name)
{
    // The first match wins. The "+---" of a sub-row is part of its name, so callers must pass it
    // too.
    for (int i = 0; i < DEVCAPS_ROWS; i++) {
        std::string n = DevCapsTable[i].pszName;
        // Some table names end in padding, such as "CAPS_DRIVER_VERSION ". Only the table's side
        // is trimmed, so a name passed with a trailing blank finds no row.
        while (!n.empty() && n.back() == ' ')
            n.pop_back();
        if (n == name)
            return i;
    }
    return -1;
}

// The rows as the documentation of the page lists them: the index passed to
// DevQueryCaps, the name and the description, trailing blanks included,
// written out here rather than taken from the page's own table.
struct DocumentedRow {
    LONG index;
    const char *name, *comment;
};
const DocumentedRow kDocumentedRows[DEVCAPS_ROWS] = {
    {0, "CAPS_FAMILY", "Device type"},
    {1, "CAPS_IO_CAPS", "Device input/output capability"},
    {2, "CAPS_TECHNOLOGY", "Technology"},
    {3, "CAPS_DRIVER_VERSION ", "Version identifier of the presentation driver"},
    {5, "CAPS_HEIGHT", "Media depth (for a full screen) in pels"},
    {4, "CAPS_WIDTH", "Media width (for a full screen) in pels"},
    {7, "CAPS_HEIGHT_IN_CHARS", "Media depth (for a full screen) in default character rows"},
    {6, "CAPS_WIDTH_IN_CHARS ", "Media width (for a full screen) in default character columns"},
    {9, "CAPS_VERTICAL_RESOLUTION", "Vertical resolution of device in pels per meter"},
    {8, "CAPS_HORIZONTAL_RESOLUTION", "Horizontal resolution of device in pels per meter"},
    {11, "CAPS_CHAR_HEIGHT", "Default character-box height in pels for VIO"},
    {10, "CAPS_CHAR_WIDTH", "Default character-box width in pels for VIO"},
    {13, "CAPS_SMALL_CHAR_HEIGHT", "Default small-character box height in pels for VIO"},
    {12, "CAPS_SMALL_CHAR_WIDTH", "Default small-character box width in pels for VIO"},
    {14, "CAPS_COLORS", "Number of distinct colors supported at the same time"},
    {15, "CAPS_COLOR_PLANES", "Number of color planes"},
    {16, "CAPS_COLOR_BITCOUNT", "Number of adjacent color bits for each pel (within one plane)"},
    {17, "CAPS_COLOR_TABLE_SUPPORT", "Loadable color table support"},
    {1, "CAPS_COLTABL_RGB_8  ",
     "1 if RGB color table can be loaded, with a minimum support of 8 bits each for red, green, "
     "and blue"},
    {2, "CAPS_COLTABL_RGB_8_PLUS ", "1 if color table with other than 8 bits"},
    {4, "CAPS_COLTABL_TRUE_MIX ",
     "1 if true mixing occurs when the logical color table has been realized"},
    {8, "CAPS_COLTABL_REALIZE ", "1 if a loaded color table can be realized"},
    {18, "CAPS_MOUSE_BUTTONS", "The number of pointing device buttons that are available"},
    {19, "CAPS_FOREGROUND_MIX_SUPPORT", "Foreground mix support"},
    {1, "+---CAPS_FM_OR ", "Logical OR"},
    {2, "+---CAPS_FM_OVERPAINT", "Overpaint"},
    {8, "+---CAPS_FM_XOR", "Logical XOR"},
    {16, "+---CAPS_FM_LEAVEALONE ", "Leave alone"},
    {32, "+---CAPS_FM_AND ", "Logical AND"},
    {64, "+---CAPS_FM_GENERAL_BOOLEAN", "General Boolean"},
    {20, "CAPS_BACKGROUND_MIX_SUPPORT", "Background mix support"},
    {1, "+---CAPS_BM_OR ", "Logical OR"},
    {2, "+---CAPS_BM_OVERPAINT", "Overpaint"},
    {8, "+---CAPS_BM_XOR ", "Logical XOR"},
    {16, "+---CAPS_BM_LEAVEALONE", "Leave alone"},
    {32, "+---CAPS_BM_AND", "Logical AND"},
    {64, "+---CAPS_BM_GENERAL_BOOLEAN ", "General Boolean"},
    {128, "+---CAPS_BM_SRCTRANSPARENT ", "Provides a transparent overlay function"},
    {256, "+---CAPS_BM_DESTTRANSPARENT ", "Provides a transparent underlay function"},
    {21, "CAPS_VIO_LOADABLE_FONTS", "Number of fonts that can be loaded for VIO"},
    {22, "CAPS_WINDOW_BYTE_ALIGNMENT",
     "Whether or not the client area of VIO windows should be byte-aligned"},
    {0, "+---CAPS_BYTE_ALIGN_REQUIRED ", "Must be byte-aligned"},
    {1, "+---CAPS_BYTE_ALIGN_RECOMMENDED ", "More efficient if byte-aligned, but not required"},
    {2, "+---CAPS_BYTE_ALIGN_NOT_REQUIRED", "Does not matter whether byte-aligned"},
    {23, "CAPS_BITMAP_FORMATS", "Number of bit-map formats supported by device"},
    {24, "CAPS_RASTER_CAPS", "Capability for device raster operations"},
    {1, "+---CAPS_RASTER_BITBLT", "1 if GpiBitBlt and GpiWCBitBlt is supported"},
    {2, "+---CAPS_RASTER_BANDING ", "1 if banding is supported"},
    {4, "+---CAPS_RASTER_BITBLT_SCALING ",
     "1 if GpiBitBlt and GpiWCBitBlt with scaling is supported"},
    {16, "+---CAPS_RASTER_SET_PEL ", "1 if GpiSetPel is supported"},
    {32, "+---CAPS_RASTER_FONTS ", "1 if this device can draw raster fonts"},
    {64, "+---CAPS_RASTER_FLOOD_FILL ", "1 if GpiFloodFill is supported"},
    {25, "CAPS_MARKER_HEIGHT", "Default marker-box height in pels"},
    {26, "CAPS_MARKER_WIDTH", "Default marker-box width in pels"},
    {27, "CAPS_DEVICE_FONTS", "Number of device-specific fonts"},
    {28, "CAPS_GRAPHICS_SUBSET", "Graphics drawing subset supported. (3 indicates GOCA DR/3)"},
    {29, "CAPS_GRAPHICS_VERSION",
     "Graphics architecture version number supported. (1 indicates Version 1)"},
    {30, "CAPS_GRAPHICS_VECTOR_SUBSET",
     "Graphics vector drawing subset supported. (2 indicates GOCA VS/2)"},
    {31, "CAPS_DEVICE_WINDOWING", "Device windowing support"},
    {1, "+---CAPS_DEV_WINDOWING_SUPPORT ", "1 if device supports windowing"},
    {32, "CAPS_ADDITIONAL_GRAPHICS", "Additional graphics support"},
    {2, "+---CAPS_GRAPHICS_KERNING_SUPPORT", "1 if device supports kerning"},
    {4, "+---CAPS_FONT_OUTLINE_DEFAULT ", "1 if device has a default outline font"},
    {8, "+---CAPS_FONT_IMAGE_DEFAULT ", "1 if device has a default image font"},
    {64, "+---CAPS_SCALED_DEFAULT_MARKERS ",
     "1 if default markers are to be scaled by the marker-box attribute"},
    {128, "+---CAPS_COLOR_CURSOR_SUPPORT ", "1 if device supports colored cursors"},
    {256, "+---CAPS_PALETTE_MANAGER ", "1 if device supports palette functions"},
    {512, "+---CAPS_COSMETIC_WIDELINE_SUPPORT ", "1 if device supports cosmetic thick lines"},
    {33, "CAPS_PHYS_COLORS", "Maximum number of distinct colors available on the device"},
    {34, "CAPS_COLOR_INDEX",
     "Maximum logical color-table index supported for this device. For the EGA and VGA drivers, "
     "the value is 63"},
    {35, "CAPS_GRAPHICS_CHAR_WIDTH", "Default graphics character-box width, in pels"},
    {36, "CAPS_GRAPHICS_CHAR_HEIGHT", "Default graphics character-box height, in pels"},
    {37, "CAPS_HORIZONTAL_FONT_RES", "Effective horizontal device resolution in pels per inch"},
    {38, "CAPS_VERTICAL_FONT_RES", "Effective vertical device resolution in pels per inch"},
    {39, "CAPS_DEVICE_FONT_SIM", "Identifies which simulations are valid on device fonts"},
    {40, "CAPS_LINEWIDTH_THICK", "Cosmetic thickness of lines and arcs on this device"},
    {41, "CAPS_DEVICE_POLYSET_POINTS", ""},
};

TEST(DevCapsRows, IndexesNamesAndDescriptionsAsDocumented)
{
    for (int i = 0; i < DEVCAPS_ROWS; i++) {
        EXPECT_EQ(DevCapsTable[i].lIndex, kDocumentedRows[i].index) << "row " << i;
        EXPECT_STREQ(DevCapsTable[i].pszName, kDocumentedRows[i].name) << "row " << i;
        EXPECT_STREQ(DevCapsTable[i].pszComment, kDocumentedRows[i].comment) << "row " << i;
    }
}

TEST(DevCapsRows, TheTableInItsOrder)
{
    struct Case {
        int row;
        LONG index;
        const char *name;
    };
    // For a capability the second field is its index; for a sub-row it is a flag or enumeration
    // value, so rows 18 and 24 both hold 1 and row 41 holds 0.
    const Case cases[] = {
        {0, 0, "CAPS_FAMILY"},
        {3, 3, "CAPS_DRIVER_VERSION "},
        {4, 5, "CAPS_HEIGHT"},  // height before width
        {5, 4, "CAPS_WIDTH"},
        {6, 7, "CAPS_HEIGHT_IN_CHARS"},
        {7, 6, "CAPS_WIDTH_IN_CHARS "},
        {8, 9, "CAPS_VERTICAL_RESOLUTION"},
        {9, 8, "CAPS_HORIZONTAL_RESOLUTION"},
        {10, 11, "CAPS_CHAR_HEIGHT"},
        {13, 12, "CAPS_SMALL_CHAR_WIDTH"},
        {18, 1, "CAPS_COLTABL_RGB_8  "},
        {24, 1, "+---CAPS_FM_OR "},
        {41, 0, "+---CAPS_BYTE_ALIGN_REQUIRED "},
        {76, 41, "CAPS_DEVICE_POLYSET_POINTS"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DevCapsTable[c.row].lIndex, c.index) << c.row;
        // The comparison is exact: padding blanks count here, unlike in rowOf().
        EXPECT_STREQ(DevCapsTable[c.row].pszName, c.name) << c.row;
    }
    // The last comment must be an empty string and not a null pointer; EXPECT_STREQ tells the two
    // apart.
    EXPECT_STREQ(DevCapsTable[76].pszComment, "");
    // Every capability 0 to 41 has one row, the pairs high before wide; the
    // others are sub-rows under one.
    std::vector<LONG> order;
    for (int i = 0; i < DEVCAPS_ROWS; i++) {
        // Rows 18 to 21 are sub-rows without the "+---" prefix, so only their position marks them
        // here. A row added above them means moving these bounds.
        const bool sub =
            std::strncmp(DevCapsTable[i].pszName, "+---", 4) == 0 || (i >= 18 && i <= 21);
        EXPECT_EQ(DevCapsTable[i].ulKind != DC_CAP, sub) << DevCapsTable[i].pszName;
        if (!sub)
            order.push_back(DevCapsTable[i].lIndex);
    }
    // The pairs from 4 to 13 are swapped, and from 14 on the order is plain. That makes 42
    // capabilities and leaves 35 of the 77 rows as sub-rows.
    std::vector<LONG> expected = {0, 1, 2, 3, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12};
    for (LONG i = 14; i <= CAPS_DEVICE_POLYSET_POINTS; i++)
        expected.push_back(i);
    EXPECT_EQ(order, expected);
    // Byte alignment is one value out of several, so its sub-rows test for equality; raster
    // capabilities are bits that can be set together.
    EXPECT_EQ(DevCapsTable[rowOf("+---CAPS_BYTE_ALIGN_NOT_REQUIRED")].ulKind, (ULONG)DC_ENUM);
    EXPECT_EQ(DevCapsTable[rowOf("+---CAPS_RASTER_FONTS")].ulKind, (ULONG)DC_FLAG);
}

// Sub-rows show their flag's state within the capability above, or whether
// that capability has their enumeration value.
TEST(DevCapsRows, SubRowsShowTheStateOfTheirFlag)
{
    // Indexed by capability, hence one element more than the last index. Whatever is not set below
    // stays 0.
    LONG caps[CAPS_DEVICE_POLYSET_POINTS + 1] = {};
    // 1 | 8 gives 9: the capability's own row shows 9, the RGB_8 and REALIZE sub-rows show 1 and
    // the other two 0.
    caps[CAPS_COLOR_TABLE_SUPPORT] = CAPS_COLTABL_RGB_8 | CAPS_COLTABL_REALIZE;
    caps[CAPS_FOREGROUND_MIX_SUPPORT] = CAPS_FM_XOR | CAPS_FM_AND;
    // CAPS_BYTE_ALIGN_REQUIRED is 0, which no bit test can find. Its sub-row shows 0 here because
    // the capability holds a different value.
    caps[CAPS_WINDOW_BYTE_ALIGNMENT] = CAPS_BYTE_ALIGN_RECOMMENDED;
    caps[CAPS_ADDITIONAL_GRAPHICS] = CAPS_COSMETIC_WIDELINE_SUPPORT;
    caps[CAPS_WIDTH] = 1024;
    caps[CAPS_HEIGHT] = 768;
    struct Case {
        const char *name;
        LONG shown;
    };
    const Case cases[] = {
        {"CAPS_WIDTH", 1024},
        {"CAPS_HEIGHT", 768},
        {"CAPS_COLOR_TABLE_SUPPORT", 9},
        {"CAPS_COLTABL_RGB_8", 1},
        {"CAPS_COLTABL_RGB_8_PLUS", 0},
        {"CAPS_COLTABL_TRUE_MIX", 0},
        {"CAPS_COLTABL_REALIZE", 1},
        {"+---CAPS_FM_OR", 0},
        {"+---CAPS_FM_XOR", 1},
        {"+---CAPS_FM_AND", 1},
        {"+---CAPS_FM_GENERAL_BOOLEAN", 0},
        {"+---CAPS_BM_OR", 0},
        {"+---CAPS_BYTE_ALIGN_REQUIRED", 0},
        {"+---CAPS_BYTE_ALIGN_RECOMMENDED", 1},
        {"+---CAPS_BYTE_ALIGN_NOT_REQUIRED", 0},
        {"+---CAPS_COSMETIC_WIDELINE_SUPPORT", 1},
        {"+---CAPS_PALETTE_MANAGER", 0},
    };
    for (const Case &c : cases) {
        int row = rowOf(c.name);
        // Ends the test before a row of -1 is cast to a huge ULONG index.
        ASSERT_GE(row, 0) << c.name;
        EXPECT_EQ(DevCapsRowValue(ULONG(row), caps, CAPS_DEVICE_POLYSET_POINTS + 1), c.shown)
            << c.name;
    }
}

// Loads the Devcaps dialog with its window procedure; the tests then reach it through the base's
// hwndPage, hwndCnr, records() and command().
class DevCapsPage : public ListPageDialog<DEVCAPSRECORD> {
protected:
    DevCapsPage() : ListPageDialog(wpPage10_1, 10100, ID_CNR_PAGE10_1)
    {
    }
    void TearDown() override
    {
        // The display facts outlive the page, so the defaults are put back here; otherwise the
        // values set by the refresh test would reach later tests.
        os2::gpi::setDisplayFacts({});
        ListPageDialog<DEVCAPSRECORD>::TearDown();
    }
    // The value cell of a named row. It uses the table's row number as the record's position, so
    // it holds only while the container keeps the table's order. A missing row gives a text that
    // shows up in the failure message.
    std::string shown(const char *name)
    {
        int row = rowOf(name);
        std::vector<PDEVCAPSRECORD> recs = records();
        return row >= 0 && size_t(row) < recs.size() ? recs[row]->szCapValue : "(no row)";
    }
};

TEST_F(DevCapsPage, SeventySevenRowsFromThePagesDeviceContext)
{
    std::vector<PDEVCAPSRECORD> recs = records();
    ASSERT_EQ(recs.size(), size_t(DEVCAPS_ROWS));
    LONG caps[CAPS_DEVICE_POLYSET_POINTS + 1] = {};
    ASSERT_TRUE(DevQueryCaps(WinOpenWindowDC(hwndPage), 0, CAPS_DEVICE_POLYSET_POINTS + 1, caps));
    for (ULONG i = 0; i < DEVCAPS_ROWS; i++) {
        EXPECT_STREQ(recs[i]->pszCapName, DevCapsTable[i].pszName);
        EXPECT_STREQ(recs[i]->pszCapComment, DevCapsTable[i].pszComment);
        EXPECT_STREQ(recs[i]->pszCapName, kDocumentedRows[i].name);
        EXPECT_STREQ(recs[i]->pszCapComment, kDocumentedRows[i].comment);
        EXPECT_EQ(recs[i]->pszCapValue, recs[i]->szCapValue);
        EXPECT_EQ(recs[i]->szCapValue,
                  std::to_string(DevCapsRowValue(i, caps, CAPS_DEVICE_POLYSET_POINTS + 1)))
            << DevCapsTable[i].pszName;
    }
    // The display as the surface and the fonts have it.
    const os2::gpi::DesktopSurface &d = os2::gpi::desktop();
    EXPECT_EQ(shown("CAPS_WIDTH"), std::to_string(d.width()));
    EXPECT_EQ(shown("CAPS_HEIGHT"), std::to_string(d.height()));
    EXPECT_EQ(shown("CAPS_WIDTH_IN_CHARS"), std::to_string(d.width() / 8));
    EXPECT_EQ(shown("CAPS_FAMILY"), std::to_string(OD_DIRECT));
    EXPECT_EQ(shown("CAPS_COLORS"), "16777216");
    EXPECT_EQ(shown("CAPS_COLOR_BITCOUNT"), "24");
    EXPECT_EQ(shown("CAPS_CHAR_HEIGHT"), "16");
    EXPECT_EQ(shown("CAPS_SMALL_CHAR_HEIGHT"), "8");
    EXPECT_EQ(shown("CAPS_MOUSE_BUTTONS"),
              std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CMOUSEBUTTONS)));
    EXPECT_EQ(shown("+---CAPS_BYTE_ALIGN_NOT_REQUIRED"), "1");
    EXPECT_EQ(shown("+---CAPS_RASTER_FLOOD_FILL"), "0");
}

TEST_F(DevCapsPage, RefreshShowsTheHostDisplay)
{
    // Resolutions are in pixels per metre: 96 dpi / 0.0254 is 3779.5, shown as 3780.
    EXPECT_EQ(shown("CAPS_HORIZONTAL_RESOLUTION"), "3780");
    // Horizontal dpi, vertical dpi and colour depth. 120 dpi gives 4724.4 and 72 dpi gives 2834.6,
    // rounded to 4724 and 2835; 16 bits give 65536 colours.
    os2::gpi::setDisplayFacts({120.0, 72.0, 16});
    command(ID_REFRESH_PAGE10_1);
    EXPECT_EQ(shown("CAPS_HORIZONTAL_RESOLUTION"), "4724");
    EXPECT_EQ(shown("CAPS_VERTICAL_RESOLUTION"), "2835");
    EXPECT_EQ(shown("CAPS_PHYS_COLORS"), "65536");
    // The font resolution does not follow the display's 120 dpi.
    EXPECT_EQ(shown("CAPS_HORIZONTAL_FONT_RES"), "96");
    // A refresh replaces the rows; appending would leave 154.
    EXPECT_EQ(records().size(), size_t(DEVCAPS_ROWS));
}

TEST_F(DevCapsPage, ThreeColumnsWithTheSplitBarAfterValue)
{
    std::vector<PFIELDINFO> fi;
    auto *p = static_cast<PFIELDINFO>(
        PVOIDFROMMR(WinSendMsg(hwndCnr, CM_QUERYDETAILFIELDINFO, nullptr, MPFROMSHORT(CMA_FIRST))));
    // The query answers null after the last column and -1 on an error. The limit of 10 ends the
    // walk if the chain should loop.
    while (p && p != (PFIELDINFO)-1 && fi.size() < 10) {
        fi.push_back(p);
        p = static_cast<PFIELDINFO>(PVOIDFROMMR(
            WinSendMsg(hwndCnr, CM_QUERYDETAILFIELDINFO, MPFROMP(p), MPFROMSHORT(CMA_NEXT))));
    }
    ASSERT_EQ(fi.size(), 3u);
    const char *titles[] = {"Topic", "Value", "Comment"};
    // Topic alone has the vertical separator, and Value alone is aligned right.
    const ULONG data[] = {CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR | CFA_SEPARATOR,
                          CFA_STRING | CFA_RIGHT | CFA_HORZSEPARATOR,
                          CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR};
    // The offsets are those of the pointer members, not of the text buffers, because a CFA_STRING
    // column reads a string pointer from the record.
    const ULONG offsets[] = {offsetof(DEVCAPSRECORD, pszCapName),
                             offsetof(DEVCAPSRECORD, pszCapValue),
                             offsetof(DEVCAPSRECORD, pszCapComment)};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_STREQ(static_cast<const char *>(fi[i]->pTitleData), titles[i]);
        EXPECT_EQ(fi[i]->flData, data[i]) << titles[i];
        EXPECT_EQ(fi[i]->flTitle, (ULONG)CFA_CENTER);
        EXPECT_EQ(fi[i]->offStruct, offsets[i]);
    }
    CNRINFO info = {};
    WinSendMsg(hwndCnr, CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof(info)));
    EXPECT_STREQ(info.pszCnrTitle, "Devcaps");
    EXPECT_EQ(info.flWindowAttr, 0xA628u);
    // The last column left of the split bar is Value, so Comment alone stands on the right.
    EXPECT_EQ(info.pFieldInfoLast, fi[1]);
    EXPECT_EQ(info.xVertSplitbar, 350);
}

TEST_F(DevCapsPage, LogWritesTheBlock)
{
    ScratchDir scratch;
    command(ID_LOG_PAGE10_1);
    std::vector<std::string> lines = ScratchDir::lines("KorvEx.log");
    // Separator, title, header and an empty line come before the rows.
    ASSERT_EQ(lines.size(), 4u + DEVCAPS_ROWS);
    EXPECT_EQ(lines[0], std::string(90, '='));
    EXPECT_EQ(lines[1], "Devcaps");
    EXPECT_EQ(lines[2], "Name \t\t\t\t\t Value Comment");
    EXPECT_EQ(lines[3], "");
    std::vector<PDEVCAPSRECORD> recs = records();
    // Pads like a printf minimum width: a longer text stays whole, and the size test keeps the
    // unsigned subtraction from wrapping.
    auto pad = [](std::string s, size_t n, bool left) {
        std::string fill(s.size() < n ? n - s.size() : 0, ' ');
        return left ? s + fill : fill + s;
    };
    for (ULONG i = 0; i < DEVCAPS_ROWS; i++) {
        // "%-35s %10s   %-75s"
        EXPECT_EQ(lines[4 + i], pad(DevCapsTable[i].pszName, 35, true) + " " +
                                    pad(recs[i]->szCapValue, 10, false) + "   " +
                                    pad(DevCapsTable[i].pszComment, 75, true));
    }
    // The last row spelled out without pad(): 26 characters and 9 blanks fill the 35 of the name,
    // 9 blanks and "0" the 10 of the value, and the empty comment is 75 blanks.
    EXPECT_EQ(lines[4 + 76], "CAPS_DEVICE_POLYSET_POINTS" + std::string(9, ' ') + " " +
                                 std::string(9, ' ') + "0" + "   " + std::string(75, ' '));
}

}  // namespace
