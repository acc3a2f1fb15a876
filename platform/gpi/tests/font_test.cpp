// Fonts: the exact 8 x 16 cells of System VIO, text boxes, presentation
// parameter names, the reported font list and code page 850.
#include "gpi_test_util.h"

#include <cstring>
#include <string>
#include <vector>

using gpitest::kBlack;
using gpitest::kWhite;
using gpitest::WindowPS;

namespace {

// These tests select fonts on a fresh window presentation space and check them from two sides: the
// numbers the calls report (metrics, text boxes, character positions) and the pixels that land on
// the desktop. A typical test fills a FATTRS, creates a logical font under an identifier, makes it
// current with GpiSetCharSet, then queries or draws; a query made before the set call would
// describe the previous font. Cell bounds come from the baseline and the reported ascender and
// descender. The text below has 74 characters, 52 letters, 10 digits and 12 signs, and the tests
// use that 74 as a literal, so a change here must change it there.
const char kBenchText[] =
    "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0123456789-+!@#$%^&*()";

// Builds a request for a System VIO cell of the given height and width. The zero initialisation
// leaves lMatch at 0, so the font is asked for by face and size, not by a match number from an
// earlier query.
FATTRS vioAttrs(LONG height, LONG width) {
    FATTRS fa{};
    fa.usRecordLength = sizeof fa;
    std::strcpy(fa.szFacename, "System VIO");
    fa.usCodePage = 850;
    fa.lMaxBaselineExt = height;
    fa.lAveCharWidth = width;
    fa.fsFontUse = FATTR_FONTUSE_NOMIX;
    return fa;
}

// Returns the advance width, not the inked width: TXTBOX_CONCAT is the point where a following
// string would start, relative to the start of this one. The length is passed explicitly, so an
// empty string is a valid input and gives 0.
LONG textWidth(HPS hps, const std::string& s) {
    POINTL box[TXTBOX_COUNT];
    EXPECT_TRUE(GpiQueryTextBox(hps, LONG(s.size()), s.c_str(), TXTBOX_COUNT, box));
    return box[TXTBOX_CONCAT].x;
}

// The test framework builds a new fixture for each test, so created fonts, colours, mixes and
// clipping do not carry over. The desktop pixels underneath are shared and do persist, which is
// why tests that inspect pixels paint a known background first.
class FontTest : public ::testing::Test {
protected:
    WindowPS win{0, 300, 700, 100};
};

TEST_F(FontTest, SystemVio8x16IsAnExactMatch) {
    FATTRS fa = vioAttrs(16, 8);
    // Pins the binary size of the record, which callers also pass inside it as usRecordLength.
    ASSERT_EQ(sizeof(FATTRS), 56u);
    EXPECT_EQ(GpiCreateLogFont(win, nullptr, 1, &fa), FONT_MATCH);
    ASSERT_TRUE(GpiSetCharSet(win, 1));
    FONTMETRICS fm;
    ASSERT_TRUE(GpiQueryFontMetrics(win, sizeof fm, &fm));
    EXPECT_STREQ(fm.szFacename, "System VIO");
    EXPECT_EQ(fm.lMaxBaselineExt, 16);
    EXPECT_EQ(fm.lAveCharWidth, 8);
    EXPECT_EQ(fm.lMaxCharInc, 8);
    // The pixel tests below take their cell rows from these two values, so together they must
    // cover exactly the 16 rows of the cell.
    EXPECT_EQ(fm.lMaxAscender + fm.lMaxDescender, 16);
    EXPECT_EQ(fm.usCodePage, 850);
    EXPECT_TRUE(fm.fsType & FM_TYPE_FIXED);
    EXPECT_FALSE(fm.fsDefn & FM_DEFN_OUTLINE);
}

TEST_F(FontTest, SystemVioAdvancesAreExactlyEightForEveryByte) {
    FATTRS fa = vioAttrs(16, 8);
    GpiCreateLogFont(win, nullptr, 1, &fa);
    GpiSetCharSet(win, 1);
    EXPECT_EQ(textWidth(win, kBenchText), 74 * 8);
    // The range 0x20 to 0xFF gives 224 bytes, more than half of them outside ASCII, so a byte
    // treated as a negative index or as part of a multibyte sequence would show up as a wrong
    // advance.
    std::string all;
    for (int c = 0x20; c <= 0xFF; ++c) all += char(c);
    // The query yields one position more than there are characters: the start of each one and then
    // the end of the last. Here that is 225 entries for 224 bytes.
    std::vector<POINTL> pos(all.size() + 1);
    ASSERT_TRUE(GpiQueryCharStringPos(win, 0, LONG(all.size()), all.c_str(), nullptr, pos.data()));
    for (size_t i = 1; i < pos.size(); ++i) ASSERT_EQ(pos[i].x - pos[i - 1].x, 8) << i;
    POINTL p{32, 50};
    GpiMove(win, &p);
    GpiCharString(win, 74, kBenchText);
    POINTL end;
    GpiQueryCurrentPosition(win, &end);
    // Drawing must move the current position by the same advances that the queries report: 32 +
    // 592 = 624, with the baseline unchanged.
    EXPECT_EQ(end.x, 32 + 74 * 8);
    EXPECT_EQ(end.y, 50);
}

// Draws twelve characters at x = 100 and scans the whole window, so a stray pixel on any side of
// the text fails the test. The text should occupy x from 100 up to but not including 196.
TEST_F(FontTest, CellGlyphsStayInsideTheirCells) {
    win.clear(700, 100, CLR_BLACK);
    FATTRS fa = vioAttrs(16, 8);
    GpiCreateLogFont(win, nullptr, 1, &fa);
    GpiSetCharSet(win, 1);
    FONTMETRICS fm;
    GpiQueryFontMetrics(win, sizeof fm, &fm);
    GpiSetColor(win, CLR_WHITE);
    const char text[] =
        "gjpqy\xC4\xB3\xDB\xDC\xDF\x8E\xB5";  // descenders, box and block graphics, capitals with accents
    POINTL p{100, 40};
    GpiCharStringAt(win, &p, LONG(std::strlen(text)), text);
    const LONG x0 = 100, x1 = 100 + LONG(std::strlen(text)) * 8;
    // The y axis points up, so the descender is subtracted for the lowest row and the ascender
    // gives the first row above the cell. Both ranges are half open.
    const LONG y0 = 40 - fm.lMaxDescender, y1 = 40 + fm.lMaxAscender;
    int inside = 0;
    for (LONG y = 0; y < 100; ++y)
        for (LONG x = 0; x < 700; ++x) {
            const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
            if (win.pel(x, y) != kBlack) {
                ASSERT_TRUE(in) << x << "," << y;
                ++inside;
            }
        }
    // Guards against passing with nothing drawn, since an empty window would also have no pixel
    // outside the cells.
    EXPECT_GT(inside, 100);
    // The full block (0xDB) covers its cell.
    for (LONG y = y0; y < y1; ++y) EXPECT_EQ(win.pel(100 + 7 * 8 + 3, y), kWhite) << y;
}

// Ten cells of 8 pixels reach from x = 10 to x = 90. The red fill acts as a marker: none may
// remain in the cells, while the pixels just right of and just above them must still be red.
TEST_F(FontTest, BackgroundMixOverpaintFillsTheCharacterCells) {
    RECTL r{0, 0, 700, 100};
    WinFillRect(win, &r, CLR_RED);
    FATTRS fa = vioAttrs(16, 8);
    GpiCreateLogFont(win, nullptr, 1, &fa);
    GpiSetCharSet(win, 1);
    GpiSetColor(win, CLR_BLACK);
    GpiSetBackColor(win, CLR_WHITE);
    GpiSetBackMix(win, BM_OVERPAINT);
    FONTMETRICS fm;
    GpiQueryFontMetrics(win, sizeof fm, &fm);
    POINTL p{10, 30};
    GpiCharStringAt(win, &p, 10, kBenchText);
    EXPECT_EQ(win.count(0xFF0000, 10, 30 - fm.lMaxDescender, 90, 30 + fm.lMaxAscender), 0);
    EXPECT_GT(win.count(kBlack, 10, 30 - fm.lMaxDescender, 90, 30 + fm.lMaxAscender), 50);
    EXPECT_EQ(win.pel(90, 30), 0xFF0000u);
    EXPECT_EQ(win.pel(10, 30 + fm.lMaxAscender), 0xFF0000u);
}

// On an opaque background a cell font is copied from cells drawn once per
// colour pair; that must leave the same pixels as filling the background
// and laying the glyphs' coverage over it, clipped or not, in any colours.
TEST_F(FontTest, CopiedCellsMatchTheBackgroundFilledAndTheGlyphsLaidOn) {
    FATTRS fa = vioAttrs(16, 8);
    ASSERT_EQ(GpiCreateLogFont(win, nullptr, 1, &fa), FONT_MATCH);
    GpiSetCharSet(win, 1);
    FONTMETRICS fm;
    GpiQueryFontMetrics(win, sizeof fm, &fm);
    // One drawing situation: foreground, background, baseline start and optional clip rectangle,
    // all in window coordinates.
    struct Case {
        LONG color, back;
        POINTL at;
        RECTL clip;  // none when empty
    };
    const Case cases[] = {
        {CLR_BLACK, CLR_WHITE, {13, 40}, {}},
        {CLR_BLUE, CLR_YELLOW, {-5, 3}, {}},                 // past the left and bottom edges
        {CLR_WHITE, CLR_BLACK, {7, 50}, {20, 45, 301, 60}},  // through the cells
        {CLR_PINK, CLR_WHITE, {600, 80}, {}},                // past the right and top edges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x);
        std::vector<uint32_t> copied, laid;
        // Pass 0 lets the text call paint its own background; pass 1 fills the same cells first
        // and draws only the glyphs. All other state is set alike in both passes.
        for (int pass = 0; pass < 2; ++pass) {
            // The clear must come before the clip is set. Otherwise it would be clipped as well,
            // and pixels of the previous pass would stay outside the clip.
            win.clear(700, 100, CLR_RED);
            GpiSetColor(win, c.color);
            GpiSetBackColor(win, c.back);
            GpiSetMix(win, FM_OVERPAINT);
            if (c.clip.xRight > c.clip.xLeft) {
                RECTL clip = c.clip;
                GpiIntersectClipRectangle(win, &clip);
            }
            POINTL at = c.at;
            if (pass == 0) {
                GpiSetBackMix(win, BM_OVERPAINT);
            } else {
                // This is the exact area of the 74 cells. It is filled after the clip is in place,
                // so the fill is cut the same way as the text in pass 0.
                RECTL cells{at.x, at.y - fm.lMaxDescender, at.x + 74 * 8, at.y + fm.lMaxAscender};
                WinFillRect(win, &cells, c.back);
                GpiSetBackMix(win, BM_LEAVEALONE);
            }
            GpiCharStringAt(win, &at, 74, kBenchText);
            // Drops the clip again. GpiIntersectClipRectangle narrows what is already there, so
            // without this reset the clips would carry over into later passes and cases.
            GpiSetClipRegion(win, 0, nullptr);
            std::vector<uint32_t>& out = pass == 0 ? copied : laid;
            for (LONG y = 0; y < 100; ++y)
                for (LONG x = 0; x < 700; ++x) out.push_back(win.pel(x, y));
        }
        ASSERT_EQ(copied.size(), laid.size());
        // Differences are counted instead of asserted one by one, so a failure gives one number
        // for the 70000 pixels compared.
        long differ = 0;
        for (size_t i = 0; i < copied.size(); ++i) differ += copied[i] != laid[i];
        EXPECT_EQ(differ, 0);
    }
}

// The tilde marks a mnemonic in menu and button text, but here it must be measured like any other
// character. The corner checks show that the box is relative to the start of the baseline: y is
// the ascender at the top and minus the descender at the bottom.
TEST_F(FontTest, TextBoxGrowsWithTheTextAndCountsTheTilde) {
    ASSERT_TRUE(os2::gpi::setPSFontFromName(win, "8.Helv"));
    const LONG plain = textWidth(win, "Graphic bench");
    const LONG tilde = textWidth(win, "~Graphic bench");
    EXPECT_GT(plain, 40);
    EXPECT_GT(tilde, plain);
    EXPECT_GT(textWidth(win, "Graphic benchx"), plain);
    EXPECT_EQ(textWidth(win, ""), 0);
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(win, 3, "abc", TXTBOX_COUNT, box);
    FONTMETRICS fm;
    GpiQueryFontMetrics(win, sizeof fm, &fm);
    EXPECT_EQ(box[TXTBOX_TOPLEFT].x, 0);
    EXPECT_EQ(box[TXTBOX_TOPLEFT].y, fm.lMaxAscender);
    EXPECT_EQ(box[TXTBOX_BOTTOMLEFT].y, -fm.lMaxDescender);
    EXPECT_EQ(box[TXTBOX_TOPRIGHT].x, box[TXTBOX_CONCAT].x);
    EXPECT_EQ(box[TXTBOX_CONCAT].y, 0);
}

// A name of the form "size.face" with the line height it may yield, both limits inclusive, and
// whether the face has a fixed pitch.
struct NamedFont {
    const char* name;
    LONG minExt, maxExt;
    bool fixed;
};

// Joins the window fixture with the parameter, so every name is tried on a presentation space of
// its own.
class FontNameTest : public FontTest, public ::testing::WithParamInterface<NamedFont> {};

TEST_P(FontNameTest, PresentationParameterSizes) {
    const NamedFont f = GetParam();
    ASSERT_TRUE(os2::gpi::setPSFontFromName(win, f.name));
    FONTMETRICS fm;
    ASSERT_TRUE(GpiQueryFontMetrics(win, sizeof fm, &fm));
    EXPECT_GE(fm.lMaxBaselineExt, f.minExt) << f.name;
    EXPECT_LE(fm.lMaxBaselineExt, f.maxExt) << f.name;
    EXPECT_EQ(bool(fm.fsType & FM_TYPE_FIXED), f.fixed) << f.name;
    EXPECT_GT(fm.lAveCharWidth, 3);
}

// Equal limits, as for System VIO, demand an exact height. The other rows accept a few pixels of
// variation.
INSTANTIATE_TEST_SUITE_P(Names, FontNameTest,
                         ::testing::Values(NamedFont{"8.Helv", 11, 14, false},
                                           NamedFont{"10.Helv", 13, 17, false},
                                           NamedFont{"10.System Proportional", 13, 16, false},
                                           NamedFont{"10.System VIO", 16, 16, true},
                                           NamedFont{"10.System Monospaced", 16, 16, true},
                                           NamedFont{"12.Tms Rmn", 16, 21, false},
                                           NamedFont{"10.Courier", 13, 17, true},
                                           NamedFont{"9.WarpSans Bold", 12, 16, false}));

// The three names fail for different reasons: no size, an unknown face, and a size that is not a
// number. GpiCreateLogFont behaves differently: an unknown face still yields a font and returns
// FONT_DEFAULT, whereas identifier 0 is an error. Identifier 77 was never created, so it cannot be
// selected.
TEST_F(FontTest, UnknownNamesAreRefused) {
    EXPECT_FALSE(os2::gpi::setPSFontFromName(win, "Helv"));
    EXPECT_FALSE(os2::gpi::setPSFontFromName(win, "8.No Such Face"));
    EXPECT_FALSE(os2::gpi::setPSFontFromName(win, "x.Helv"));
    FATTRS fa = vioAttrs(16, 8);
    std::strcpy(fa.szFacename, "No Such Face");
    EXPECT_EQ(GpiCreateLogFont(win, nullptr, 2, &fa), FONT_DEFAULT);
    EXPECT_EQ(GpiCreateLogFont(win, nullptr, 0, &fa), GPI_ERROR);
    EXPECT_FALSE(GpiSetCharSet(win, 77));
}

// The identifier is deleted while it is current. The presentation space must then go back to
// LCID_DEFAULT by itself, with no further GpiSetCharSet, and the metrics must follow at once.
TEST_F(FontTest, DeletingTheCurrentSetIdFallsBackToTheDefaultFont) {
    FATTRS fa = vioAttrs(8, 8);
    GpiCreateLogFont(win, nullptr, 3, &fa);
    GpiSetCharSet(win, 3);
    FONTMETRICS fm;
    GpiQueryFontMetrics(win, sizeof fm, &fm);
    EXPECT_EQ(fm.lMaxBaselineExt, 8);
    EXPECT_TRUE(GpiDeleteSetId(win, 3));
    EXPECT_EQ(GpiQueryCharSet(win), LCID_DEFAULT);
    GpiQueryFontMetrics(win, sizeof fm, &fm);
    EXPECT_STREQ(fm.szFacename, "System Proportional");
}

TEST_F(FontTest, SystemCharBoxIsEightBySixteen) {
    const SIZEL box = os2::gpi::systemCharBox();
    EXPECT_EQ(box.cx, 8);
    EXPECT_EQ(box.cy, 16);
}

TEST_F(FontTest, QueryFontsReportsThePlatformFonts) {
    LONG want = 0;
    // Asking for zero fonts with no buffer makes the return value, the number of fonts not
    // returned, equal to the total. The second call then has a buffer of the right size.
    const LONG total = GpiQueryFonts(win, QF_PUBLIC | QF_PRIVATE, nullptr, &want, 228, nullptr);
    ASSERT_GT(total, 5);
    std::vector<FONTMETRICS> fonts(static_cast<size_t>(total));
    // The count is both input and output: room in the buffer before the call, records written
    // after it.
    want = total;
    EXPECT_EQ(GpiQueryFonts(win, QF_PUBLIC | QF_PRIVATE, nullptr, &want, sizeof(FONTMETRICS),
                            fonts.data()),
              0);
    EXPECT_EQ(want, total);
    bool mono8x16 = false, vio8x16 = false, outline = false;
    for (const FONTMETRICS& fm : fonts) {
        const std::string face = fm.szFacename;
        const bool image = !(fm.fsDefn & FM_DEFN_OUTLINE);
        if (face == "System Monospaced" && image && (fm.fsType & FM_TYPE_FIXED) &&
            fm.lAveCharWidth == 8 && fm.lMaxBaselineExt == 16)
            mono8x16 = true;
        if (face == "System VIO" && fm.lAveCharWidth == 8 && fm.lMaxBaselineExt == 16)
            vio8x16 = true;
        if (face == "Helvetica" && !image) outline = true;
    }
    EXPECT_TRUE(mono8x16);
    EXPECT_TRUE(vio8x16);
    EXPECT_TRUE(outline);
    LONG one = 1;
    FONTMETRICS fm;
    // With room for one record, the return value counts the rest: 7 left over plus the 1 returned
    // means eight System VIO fonts.
    EXPECT_EQ(GpiQueryFonts(win, QF_PUBLIC, "System VIO", &one, sizeof fm, &fm), 7);
    EXPECT_STREQ(fm.szFacename, "System VIO");
}

// Takes a font from the query and creates it from its lMatch, face and size. Getting the same
// lMatch back from the metrics shows that the very font listed was chosen, not merely one of
// similar size.
TEST_F(FontTest, QueriedFontCanBeCreatedByItsMatchNumber) {
    LONG n = 64;
    std::vector<FONTMETRICS> fonts(64);
    GpiQueryFonts(win, QF_PUBLIC, "System Monospaced", &n, sizeof(FONTMETRICS), fonts.data());
    ASSERT_EQ(n, 1);
    FATTRS fa{};
    fa.usRecordLength = sizeof fa;
    fa.lMatch = fonts[0].lMatch;
    std::strcpy(fa.szFacename, fonts[0].szFacename);
    fa.lMaxBaselineExt = fonts[0].lMaxBaselineExt;
    fa.lAveCharWidth = fonts[0].lAveCharWidth;
    fa.fsFontUse = FATTR_FONTUSE_NOMIX;
    EXPECT_EQ(GpiCreateLogFont(win, nullptr, 5, &fa), FONT_MATCH);
    GpiSetCharSet(win, 5);
    FONTMETRICS fm;
    GpiQueryFontMetrics(win, sizeof fm, &fm);
    EXPECT_EQ(fm.lMatch, fonts[0].lMatch);
    EXPECT_EQ(fm.lMaxBaselineExt, 16);
}

TEST_F(FontTest, CodePage850BytesDrawTheirOwnGlyphs) {
    FATTRS fa = vioAttrs(16, 8);
    GpiCreateLogFont(win, nullptr, 1, &fa);
    GpiSetCharSet(win, 1);
    GpiSetColor(win, CLR_WHITE);
    // Draws one byte on a black window and returns its 8 x 16 pixels, bottom row first, so pixel
    // (x, y) of the result is at index y * 8 + x. The rows read start 4 below the baseline at 40
    // and end at 51.
    auto glyphPixels = [&](const char* s) {
        win.clear(700, 100, CLR_BLACK);
        POINTL p{20, 40};
        GpiCharStringAt(win, &p, 1, s);
        std::vector<uint32_t> px;
        for (LONG y = 36; y < 52; ++y)
            for (LONG x = 20; x < 28; ++x) px.push_back(win.pel(x, y));
        return px;
    };
    const auto u = glyphPixels("u");
    const auto uUmlaut = glyphPixels("\x81");  // u with diaeresis in code page 850
    const auto line = glyphPixels("\xC4");     // box drawing horizontal
    EXPECT_NE(u, uUmlaut);
    // Of the 128 pixels some must differ, but fewer than 30. A wholly different character would be
    // expected to exceed that.
    int differing = 0;
    for (size_t i = 0; i < u.size(); ++i) differing += u[i] != uUmlaut[i];
    EXPECT_LT(differing, 30);  // the same letter plus two dots
    int lit = 0;
    for (int x = 0; x < 8; ++x) {
        // A column counts as lit if any of its 16 rows has ink, so the test does not depend on the
        // height at which the line is drawn.
        bool any = false;
        for (int y = 0; y < 16; ++y) any = any || line[size_t(y * 8 + x)] != kBlack;
        lit += any;
    }
    EXPECT_EQ(lit, 8);  // the line spans the whole cell
}

}  // namespace
