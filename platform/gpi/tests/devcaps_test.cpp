// Device capabilities of the display: the desktop surface and its pixel
// format, the fonts, the host's display, and claims of the engine checked
// against what the engine does.
#include "gpi/devcaps.h"
#include "gpi_test_util.h"

#include <vector>

namespace {

// A memory DC with a PS and a 16 x 16 bitmap selected, for the engine checks.
class MemoryPS {
public:
    // The bitmap has to be selected before the raster and pixel checks, because a memory DC has no
    // surface of its own to draw on.
    MemoryPS() {
        hdc_ = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
        SIZEL size{0, 0};
        hps_ = GpiCreatePS(0, hdc_, &size, PU_PELS | GPIA_ASSOC);
        BITMAPINFOHEADER2 h{};
        h.cbFix = sizeof h;
        h.cx = 16;
        h.cy = 16;
        h.cPlanes = 1;
        h.cBitCount = 24;
        hbm_ = GpiCreateBitmap(hps_, &h, 0, nullptr, nullptr);
        GpiSetBitmap(hps_, hbm_);
    }
    // Deselecting comes first, as a selected bitmap cannot be deleted.
    ~MemoryPS() {
        GpiSetBitmap(hps_, 0);
        GpiDeleteBitmap(hbm_);
        GpiDestroyPS(hps_);
        DevCloseDC(hdc_);
    }
    HDC hdc() const { return hdc_; }
    HPS hps() const { return hps_; }
    // Asks for a single capability. The value starts at -99 so that a call which succeeds without
    // storing anything is not mistaken for an answer of 0.
    LONG caps(LONG index) const {
        LONG v = -99;
        EXPECT_TRUE(DevQueryCaps(hdc_, index, 1, &v)) << index;
        return v;
    }

private:
    HDC hdc_ = 0;
    HPS hps_ = 0;
    HBITMAP hbm_ = 0;
};

// The host's display for one test; the defaults after it.
class DisplayFor {
public:
    // The display facts are global, so the destructor restores the defaults even when a failed
    // assertion leaves the test early. Tests open a block around it to limit its reach.
    explicit DisplayFor(const os2::gpi::DisplayFacts& f) { os2::gpi::setDisplayFacts(f); }
    ~DisplayFor() { os2::gpi::setDisplayFacts({}); }
};

TEST(DevCaps, SizesAreTheDesktopSurfacesInTheVioCells) {
    MemoryPS m;
    const auto& d = os2::gpi::desktop();
    EXPECT_EQ(m.caps(CAPS_WIDTH), d.width());
    EXPECT_EQ(m.caps(CAPS_HEIGHT), d.height());
    // "System VIO" cells: 8 x 16 by default, 8 x 8 the smallest.
    EXPECT_EQ(m.caps(CAPS_CHAR_WIDTH), 8);
    EXPECT_EQ(m.caps(CAPS_CHAR_HEIGHT), 16);
    EXPECT_EQ(m.caps(CAPS_SMALL_CHAR_WIDTH), 8);
    EXPECT_EQ(m.caps(CAPS_SMALL_CHAR_HEIGHT), 8);
    // Only whole cells count, so the integer division drops a partial column or row: 1000 pels
    // would give 125 columns of 8, and 1004 pels the same.
    EXPECT_EQ(m.caps(CAPS_WIDTH_IN_CHARS), d.width() / 8);
    EXPECT_EQ(m.caps(CAPS_HEIGHT_IN_CHARS), d.height() / 16);
    // The graphics character box comes from the system font and need not equal the VIO cell tested
    // above.
    const SIZEL box = os2::gpi::systemCharBox();
    EXPECT_EQ(m.caps(CAPS_GRAPHICS_CHAR_WIDTH), box.cx);
    EXPECT_EQ(m.caps(CAPS_GRAPHICS_CHAR_HEIGHT), box.cy);
}

TEST(DevCaps, ColoursAreThePixelFormatsAndTheHostDisplays) {
    MemoryPS m;
    EXPECT_EQ(m.caps(CAPS_COLORS), 16777216);  // 0x00RRGGBB pels
    EXPECT_EQ(m.caps(CAPS_COLOR_BITCOUNT), 24);
    EXPECT_EQ(m.caps(CAPS_COLOR_PLANES), 1);
    EXPECT_EQ(m.caps(CAPS_PHYS_COLORS), 16777216);
    EXPECT_EQ(m.caps(CAPS_COLOR_INDEX), 255);
    {
        // The members are horizontal dpi, vertical dpi and colour depth; 16 bits give 2 to the
        // power of 16, or 65536, physical colours.
        DisplayFor sixteen({96.0, 96.0, 16});
        EXPECT_EQ(m.caps(CAPS_PHYS_COLORS), 65536);
        EXPECT_EQ(m.caps(CAPS_COLORS), 16777216);  // the surface keeps its colours
    }
    {
        // A depth of 30 would mean 2 to the power of 30 colours, but the answer is capped at the 2
        // to the power of 24 that the surface can hold.
        DisplayFor deep({96.0, 96.0, 30});
        EXPECT_EQ(m.caps(CAPS_PHYS_COLORS), 16777216);  // no more than the surface holds
    }
}

TEST(DevCaps, ResolutionIsTheHostDisplaysAndFontsStayAt96Dpi) {
    MemoryPS m;
    // The unit is pels per metre: 96 / 0.0254 is 3779.5, rounded to 3780.
    EXPECT_EQ(m.caps(CAPS_HORIZONTAL_RESOLUTION), 3780);  // 96 dpi without a host display
    EXPECT_EQ(m.caps(CAPS_VERTICAL_RESOLUTION), 3780);
    {
        // Different values for the two axes reveal a swap: 100 / 0.0254 gives 3937 vertically. The
        // font resolution must not follow the display.
        DisplayFor display({120.0, 100.0, 24});
        EXPECT_EQ(m.caps(CAPS_HORIZONTAL_RESOLUTION), 4724);  // 120 / 0.0254, rounded
        EXPECT_EQ(m.caps(CAPS_VERTICAL_RESOLUTION), 3937);
        EXPECT_EQ(m.caps(CAPS_HORIZONTAL_FONT_RES), 96);
        EXPECT_EQ(m.caps(CAPS_VERTICAL_FONT_RES), 96);
    }
}

TEST(DevCaps, DeviceFontsAreTheImageFontsGpiQueryFontsReports) {
    MemoryPS m;
    LONG count = 0;
    // With a count of 0 nothing is copied and the return value is the number of fonts left over,
    // which is the size needed for the second call.
    LONG all = GpiQueryFonts(m.hps(), QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), nullptr);
    ASSERT_GT(all, 0);
    std::vector<FONTMETRICS> fm(static_cast<size_t>(all));
    // The count is both input and output, so it has to be set to the capacity of the array before
    // the second call.
    count = all;
    GpiQueryFonts(m.hps(), QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), fm.data());
    LONG image = 0;
    // A font without the outline flag is an image font, and only those may be counted as device
    // fonts.
    for (const FONTMETRICS& f : fm)
        if (!(f.fsDefn & FM_DEFN_OUTLINE)) ++image;
    EXPECT_EQ(m.caps(CAPS_DEVICE_FONTS), image);
}

// Every mix the capabilities claim is one the engine takes.
TEST(DevCaps, ClaimedMixesAreAcceptedByTheEngine) {
    MemoryPS m;
    struct Flag {
        LONG cap, mix;
    };
    const LONG fm = m.caps(CAPS_FOREGROUND_MIX_SUPPORT);
    const LONG bm = m.caps(CAPS_BACKGROUND_MIX_SUPPORT);
    // Each claimed flag is paired with the mix it stands for, so a claim without an implementation
    // fails in GpiSetMix or GpiSetBackMix.
    for (Flag f :
         {Flag{CAPS_FM_OR, FM_OR}, Flag{CAPS_FM_OVERPAINT, FM_OVERPAINT}, Flag{CAPS_FM_XOR, FM_XOR},
          Flag{CAPS_FM_LEAVEALONE, FM_LEAVEALONE}, Flag{CAPS_FM_AND, FM_AND}}) {
        ASSERT_TRUE(fm & f.cap) << f.cap;
        EXPECT_TRUE(GpiSetMix(m.hps(), f.mix)) << f.mix;
        ASSERT_TRUE(bm & f.cap) << f.cap;  // the BM_ flags have the same values
        EXPECT_TRUE(GpiSetBackMix(m.hps(), f.mix)) << f.mix;
    }
    ASSERT_TRUE(fm & CAPS_FM_GENERAL_BOOLEAN);
    // Together with the five mixes above, these eleven make up the 16 boolean functions of two
    // bits, which is what the general claim promises.
    for (LONG mix : {FM_SUBTRACT, FM_MASKSRCNOT, FM_ZERO, FM_NOTMERGESRC, FM_NOTXORSRC, FM_INVERT,
                     FM_MERGESRCNOT, FM_NOTCOPYSRC, FM_MERGENOTSRC, FM_NOTMASKSRC, FM_ONE})
        EXPECT_TRUE(GpiSetMix(m.hps(), mix)) << mix;
    ASSERT_TRUE(bm & CAPS_BM_SRCTRANSPARENT);
    EXPECT_TRUE(GpiSetBackMix(m.hps(), BM_SRCTRANSPARENT));
    ASSERT_TRUE(bm & CAPS_BM_DESTTRANSPARENT);
    EXPECT_TRUE(GpiSetBackMix(m.hps(), BM_DESTTRANSPARENT));
}

TEST(DevCaps, BitmapFormatsAreTheBitCountsGpiCreateBitmapTakes) {
    MemoryPS m;
    LONG taken = 0;
    // Tries each depth with one plane and counts those that give a handle. A depth added to
    // GpiCreateBitmap therefore has to be added to the reported number too.
    for (USHORT bits = 1; bits <= 32; ++bits) {
        BITMAPINFOHEADER2 h{};
        h.cbFix = sizeof h;
        h.cx = 4;
        h.cy = 4;
        h.cPlanes = 1;
        h.cBitCount = bits;
        if (HBITMAP hbm = GpiCreateBitmap(m.hps(), &h, 0, nullptr, nullptr)) {
            ++taken;
            GpiDeleteBitmap(hbm);
        }
    }
    EXPECT_EQ(m.caps(CAPS_BITMAP_FORMATS), taken);
}

TEST(DevCaps, ClaimedRasterOperationsWork) {
    MemoryPS m;
    const LONG raster = m.caps(CAPS_RASTER_CAPS);
    ASSERT_TRUE(raster & CAPS_RASTER_SET_PEL);
    POINTL p{3, 3};
    // Setting a pixel and reading it back proves the claim by its effect, not just by the return
    // code.
    GpiSetColor(m.hps(), CLR_RED);
    EXPECT_EQ(GpiSetPel(m.hps(), &p), GPI_OK);
    EXPECT_EQ(GpiQueryPel(m.hps(), &p), CLR_RED);
    ASSERT_TRUE(raster & CAPS_RASTER_BITBLT);
    ASSERT_TRUE(raster & CAPS_RASTER_BITBLT_SCALING);
    POINTL stretch[4] = {{0, 0}, {15, 15}, {0, 0}, {4, 4}};  // 4 x 4 onto 16 x 16
    EXPECT_EQ(GpiBitBlt(m.hps(), m.hps(), 4, stretch, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    // These two must stay unclaimed; announcing either would promise a program an operation it
    // might then rely on.
    EXPECT_FALSE(raster & CAPS_RASTER_FLOOD_FILL);
    EXPECT_FALSE(raster & CAPS_RASTER_BANDING);
}

// A capability whose answer depends neither on the desktop size nor on the host display, with the
// value expected for a memory DC.
struct CapsCase {
    LONG index;
    LONG value;
};

class DevCapsConstant : public ::testing::TestWithParam<CapsCase> {};

TEST_P(DevCapsConstant, Answers) {
    // caps also requires the query to succeed, so the plain indexes 256 and 512 in the list below
    // must return true along with the value 0.
    MemoryPS m;
    EXPECT_EQ(m.caps(GetParam().index), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Caps, DevCapsConstant,
    ::testing::Values(CapsCase{CAPS_FAMILY, OD_MEMORY}, CapsCase{CAPS_IO_CAPS, CAPS_IO_SUPPORTS_IO},
                      CapsCase{CAPS_TECHNOLOGY, CAPS_TECH_RASTER_DISPLAY},
                      CapsCase{CAPS_MOUSE_BUTTONS, 3},
                      CapsCase{CAPS_WINDOW_BYTE_ALIGNMENT, CAPS_BYTE_ALIGN_NOT_REQUIRED},
                      CapsCase{CAPS_COLOR_TABLE_SUPPORT,
                               CAPS_COLTABL_RGB_8 | CAPS_COLTABL_TRUE_MIX},
                      CapsCase{CAPS_VIO_LOADABLE_FONTS, 0}, CapsCase{CAPS_MARKER_HEIGHT, 0},
                      CapsCase{CAPS_LINEWIDTH_THICK, 1}, CapsCase{CAPS_DEVICE_POLYSET_POINTS, 0},
                      CapsCase{256, 0}, CapsCase{512, 0}));

TEST(DevCaps, RangesAndWindowContexts) {
    // The handle is only a key here, as no window is created. Asking again for the same window
    // must give the same DC until it is released.
    HDC hdc = os2::gpi::windowDC(0x4242);
    ASSERT_NE(hdc, 0u);
    EXPECT_EQ(os2::gpi::windowDC(0x4242), hdc);
    // The last index is included, so the array needs one element more than its value.
    LONG v[CAPS_DEVICE_POLYSET_POINTS + 1];
    ASSERT_TRUE(DevQueryCaps(hdc, CAPS_FAMILY, CAPS_DEVICE_POLYSET_POINTS + 1, v));
    // A window DC reports OD_DIRECT, where the memory DC above reports OD_MEMORY.
    EXPECT_EQ(v[CAPS_FAMILY], OD_DIRECT);
    // Comparing single queries with the block catches an entry stored at the wrong offset, and -99
    // exposes a query that stores nothing.
    for (LONG i = 0; i <= CAPS_DEVICE_POLYSET_POINTS; ++i) {
        LONG one = -99;
        ASSERT_TRUE(DevQueryCaps(hdc, i, 1, &one));
        EXPECT_EQ(one, v[i]) << i;  // one at a time or all together
    }
    os2::gpi::releaseWindowDC(0x4242);
    // Releasing makes the old handle invalid, so a query on it has to fail just like one on handle
    // 0.
    EXPECT_FALSE(DevQueryCaps(hdc, CAPS_WIDTH, 1, v));
    EXPECT_FALSE(DevQueryCaps(0, CAPS_WIDTH, 1, v));
    // A queued device context is not offered, and opening one yields 0.
    EXPECT_EQ(DevOpenDC(0, OD_QUEUED, "*", 0, nullptr, 0), 0u);
}

}  // namespace
