// Bitmaps: memory presentation spaces, block transfers with overlap,
// raster operations, and bitmap resources.
#include "dos/resources.h"
#include "gpi_test_util.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <vector>

using gpitest::kBlack;
using gpitest::kWhite;
using gpitest::WindowPS;

namespace {

constexpr LONG kW = 64, kH = 48;

// A picture where every pixel differs from its neighbours.
uint32_t pattern(LONG x, LONG y) {
    // Red alone identifies the column: 7 is odd, so x * 7 + 3 takes 64 different values modulo
    // 256. Green does the same for the row, its largest value being 47 * 5 + 1 = 236. A pixel
    // copied from the wrong place therefore cannot match by chance. pattern(1, 0) is 0x0A0101.
    return uint32_t(((x * 7 + 3) & 0xFF) << 16 | ((y * 5 + 1) & 0xFF) << 8 | ((x ^ y) & 0xFF));
}

// Leaves the PS in RGB mode, so later GpiSetColor calls on it take 0x00RRGGBB values instead of
// table indexes.
void paintPattern(HPS hps) {
    GpiCreateLogColorTable(hps, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, nullptr);
    for (LONG y = 0; y < kH; ++y)
        for (LONG x = 0; x < kW; ++x) {
            GpiSetColor(hps, LONG(pattern(x, y)));
            POINTL p{x, y};
            GpiSetPel(hps, &p);
        }
}

// Owns a memory DC, a PS associated with it and a selected bitmap, so that drawing calls on hps
// land in the bitmap. The bitmap is created without initial bits.
struct MemoryPS {
    MemoryPS(LONG cx, LONG cy, USHORT bits = 8) {
        hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
        SIZEL size{0, 0};
        hps = GpiCreatePS(0, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
        BITMAPINFOHEADER2 bih{};
        bih.cbFix = sizeof bih;
        bih.cx = ULONG(cx);
        bih.cy = ULONG(cy);
        bih.cPlanes = 1;
        bih.cBitCount = bits;
        hbm = GpiCreateBitmap(hps, &bih, 0, nullptr, nullptr);
        GpiSetBitmap(hps, hbm);
    }
    // The bitmap is deselected first because GpiDeleteBitmap refuses one that is still selected,
    // and the PS goes before the DC it is associated with.
    ~MemoryPS() {
        GpiSetBitmap(hps, 0);
        GpiDestroyPS(hps);
        DevCloseDC(hdc);
        GpiDeleteBitmap(hbm);
    }
    HDC hdc;
    HPS hps;
    HBITMAP hbm;
};

// Distance by which the block is moved within its own window; it must keep the 48 x 32 block
// inside the 64 x 48 window, since the check expects the whole block to arrive.
struct ShiftCase {
    LONG dx, dy;
};

class BlitOverlapTest : public ::testing::TestWithParam<ShiftCase> {};

// Source and target overlap, so a copy in the wrong direction reads pixels it has already written.
// With dx = 1, going left to right would smear column 8 over the whole row.
TEST_P(BlitOverlapTest, ScreenToScreenCopyIsOverlapSafe) {
    const ShiftCase s = GetParam();
    for (bool twoRects : {false, true}) {
        std::vector<RECTL> clip;
        // The clip rectangles are in screen coordinates and meet at x = 232, which is window
        // column 32. The block spans columns 8 to 55, so the copy has to cross the seam, and
        // pixels read from one rectangle are written into the other.
        if (twoRects) clip = {{200, 100, 232, 148}, {232, 100, 264, 148}};
        WindowPS win(200, 100, kW, kH, clip);
        paintPattern(win);
        // Copy the block (8, 8)-(56, 40) by (dx, dy).
        POINTL pts[3] = {{8 + s.dx, 8 + s.dy}, {56 + s.dx, 40 + s.dy}, {8, 8}};
        ASSERT_EQ(GpiBitBlt(win, win, 3, pts, ROP_SRCCOPY, BBO_OR), GPI_OK);
        for (LONG y = 0; y < kH; ++y)
            for (LONG x = 0; x < kW; ++x) {
                // Target pixels must show the picture as it was before the copy, and the rest,
                // including source pixels that the target does not cover, must be unchanged.
                const bool moved = x >= 8 + s.dx && x < 56 + s.dx && y >= 8 + s.dy && y < 40 + s.dy;
                const uint32_t want = moved ? pattern(x - s.dx, y - s.dy) : pattern(x, y);
                ASSERT_EQ(win.pel(x, y), want) << x << "," << y << " two=" << twoRects;
            }
    }
}

// The one-pixel shifts leave the largest overlap and need opposite copy directions along each
// axis; the last two move along both axes at once.
INSTANTIATE_TEST_SUITE_P(Shifts, BlitOverlapTest,
                         ::testing::Values(ShiftCase{1, 0}, ShiftCase{-1, 0}, ShiftCase{0, 1},
                                           ShiftCase{0, -1}, ShiftCase{3, -2}, ShiftCase{-5, 4}));

TEST(Blit, MemoryBitmapToWindowAndBack) {
    WindowPS win(300, 100, kW, kH);
    paintPattern(win);
    // The bitmap is created with the default 8 bits, yet the comparison below demands the exact
    // 24-bit colours back, so the trip through it may not reduce them to a palette.
    MemoryPS mem(32, 32);
    POINTL in[3] = {{0, 0}, {32, 32}, {10, 5}};
    ASSERT_EQ(GpiBitBlt(mem.hps, win, 3, in, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    win.clear(kW, kH, CLR_BLACK);
    POINTL out[3] = {{20, 12}, {52, 44}, {0, 0}};
    ASSERT_EQ(GpiBitBlt(win, mem.hps, 3, out, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    for (LONG y = 0; y < kH; ++y)
        for (LONG x = 0; x < kW; ++x) {
            // The two copies use different offsets, so a mixed-up origin shows: window pixel (20,
            // 12) came from bitmap pixel (0, 0), which came from (10, 5).
            const bool in = x >= 20 && x < 52 && y >= 12 && y < 44;
            ASSERT_EQ(win.pel(x, y), in ? pattern(x - 20 + 10, y - 12 + 5) : kBlack)
                << x << "," << y;
        }
}

TEST(Blit, DrawingIntoAMemoryBitmap) {
    MemoryPS mem(40, 30);
    GpiSetColor(mem.hps, CLR_BLUE);
    // GpiBox draws from the current position to its corner and includes both, so (39, 29) fills
    // the whole 40 x 30 bitmap.
    POINTL a{0, 0}, b{39, 29};
    GpiMove(mem.hps, &a);
    GpiBox(mem.hps, DRO_FILL, &b, 0, 0);
    GpiSetColor(mem.hps, CLR_RED);
    POINTL c{5, 5};
    GpiSetPel(mem.hps, &c);
    // The query answers with a colour index because the PS still has its default table.
    EXPECT_EQ(GpiQueryPel(mem.hps, &c), CLR_RED);
    WindowPS win(400, 100, 40, 30);
    POINTL pts[3] = {{0, 0}, {40, 30}, {0, 0}};
    GpiBitBlt(win, mem.hps, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
    EXPECT_EQ(win.pel(5, 5), 0xFF0000u);
    EXPECT_EQ(win.pel(6, 5), 0x0000FFu);
    // One red pixel leaves 1199 blue ones, which proves both that the box reached the edges and
    // that GpiSetPel changed nothing else.
    EXPECT_EQ(win.count(0x0000FF, 0, 0, 40, 30), 40 * 30 - 1);
}

TEST(Blit, SelectedBitmapCannotBeDeleted) {
    HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
    SIZEL size{0, 0};
    HPS hps = GpiCreatePS(0, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    ASSERT_NE(hps, 0u);
    BITMAPINFOHEADER2 bih{};
    // The short form of the header is enough here: 16 bytes reach to the end of cBitCount.
    bih.cbFix = 16;
    bih.cx = 8;
    bih.cy = 8;
    bih.cPlanes = 1;
    bih.cBitCount = 24;
    HBITMAP hbm = GpiCreateBitmap(hps, &bih, 0, nullptr, nullptr);
    ASSERT_NE(hbm, 0u);
    // GpiSetBitmap returns the bitmap selected before, so the first selection gives 0 and the
    // deselection below gives hbm.
    EXPECT_EQ(GpiSetBitmap(hps, hbm), 0u);
    // The refused deletion must leave the bitmap intact, as the deselection still has to hand it
    // back. Once deselected it outlives the PS and the DC and can be deleted exactly once.
    EXPECT_FALSE(GpiDeleteBitmap(hbm));
    EXPECT_EQ(GpiSetBitmap(hps, 0), hbm);
    EXPECT_TRUE(GpiDestroyPS(hps));
    EXPECT_EQ(DevCloseDC(hdc), DEV_OK);
    EXPECT_TRUE(GpiDeleteBitmap(hbm));
    EXPECT_FALSE(GpiDeleteBitmap(hbm));
}

// One raster operation with the colours of its operands. The pattern operand is the same for all
// cases and is set in the test body.
struct RopCase {
    LONG rop;
    uint32_t src, dst, want;
};

class RopTest : public ::testing::TestWithParam<RopCase> {};

TEST_P(RopTest, CombinesSourceAndDestination) {
    const RopCase c = GetParam();
    // The window is larger than the copied 4 x 4 block, so (3, 3) lies inside the target (2,
    // 2)-(6, 6) and (1, 1) outside it, where the destination has to survive.
    WindowPS win(500, 200, 8, 8);
    MemoryPS mem(4, 4, 24);
    GpiCreateLogColorTable(win, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, nullptr);
    // Both spaces need the RGB table, because the operand colours are passed as RGB values and not
    // as indexes.
    GpiCreateLogColorTable(mem.hps, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, nullptr);
    RECTL r{0, 0, 8, 8};
    WinFillRect(win, &r, LONG(c.dst));
    RECTL m{0, 0, 4, 4};
    WinFillRect(mem.hps, &m, LONG(c.src));
    GpiSetColor(win, 0x00F0F0F0);  // the pattern operand
    POINTL pts[3] = {{2, 2}, {6, 6}, {0, 0}};
    ASSERT_EQ(GpiBitBlt(win, mem.hps, 3, pts, c.rop, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(win.pel(3, 3), c.want);
    EXPECT_EQ(win.pel(1, 1), c.dst);
}

// An operation code is a truth table: the bit numbered 4 * pattern + 2 * source + destination
// gives the result. For 0xB8 the bits 3, 4, 5 and 7 are set. With source 0x0000FF the blue byte
// comes from destination 0x00FF00, giving 00, and the other two from the pattern, giving F0F000.
INSTANTIATE_TEST_SUITE_P(
    Rops, RopTest,
    ::testing::Values(RopCase{ROP_SRCCOPY, 0x123456, 0x654321, 0x123456},
                      RopCase{ROP_SRCPAINT, 0x0F0F00, 0x00F0F0, 0x0FFFF0},
                      RopCase{ROP_SRCAND, 0x0F0F00, 0x00FFF0, 0x000F00},
                      RopCase{ROP_SRCINVERT, 0xFF00FF, 0x0F0F0F, 0xF00FF0},
                      RopCase{ROP_NOTSRCCOPY, 0x00FF00, 0x123456, 0xFF00FF},
                      RopCase{ROP_DSTINVERT, 0x000000, 0x00FF00, 0xFF00FF},
                      RopCase{ROP_PATCOPY, 0x000000, 0x123456, 0xF0F0F0},
                      RopCase{ROP_ZERO, 0x123456, 0x654321, 0x000000},
                      RopCase{ROP_ONE, 0x123456, 0x654321, 0xFFFFFF},
                      // 0xB8: where the source is set the destination, else the pattern
                      RopCase{0xB8, 0x0000FF, 0x00FF00, 0xF0F000}));

TEST(Blit, FourPointsStretch) {
    WindowPS win(560, 200, 40, 40);
    win.clear(40, 40, CLR_BLACK);
    MemoryPS mem(2, 2, 24);
    GpiSetColor(mem.hps, CLR_RED);
    POINTL p{0, 0};
    // The white count below also relies on a bitmap created without bits starting out white.
    GpiSetPel(mem.hps, &p);  // lower-left pixel red, rest white
    // The fourth point adds the excluded upper right corner of the source, and the size difference
    // makes it a stretch: 2 x 2 onto 20 x 20 turns each source pixel into a 10 x 10 block.
    POINTL pts[4] = {{0, 0}, {20, 20}, {0, 0}, {2, 2}};
    ASSERT_EQ(GpiBitBlt(win, mem.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(win.count(0xFF0000, 0, 0, 10, 10), 100);
    EXPECT_EQ(win.count(kWhite, 10, 0, 20, 20), 200);
    // Columns 20 to 39 over all 40 rows give 800 black pixels, so the stretch did not run past its
    // right edge.
    EXPECT_EQ(win.count(kBlack, 20, 0, 40, 40), 800);
}

// A bare header placed at the very end of readable memory: a read of a
// colour table after it faults.
class HeaderAtPageEnd {
public:
    // Maps two pages and closes the second to access. The header ends exactly at the border, so
    // reading one byte beyond it stops the test with a fault instead of returning stray data.
    HeaderAtPageEnd() : page_(size_t(sysconf(_SC_PAGESIZE))) {
        void* p =
            mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = static_cast<uint8_t*>(p);
        mprotect(base_ + page_, page_, PROT_NONE);
        // The address is aligned, since the page size and the size of a type are both multiples of
        // its alignment. The header lives in the mapping, so munmap releases it and it must not be
        // deleted.
        header_ = new (base_ + page_ - sizeof(BITMAPINFOHEADER2)) BITMAPINFOHEADER2{};
        header_->cbFix = sizeof(BITMAPINFOHEADER2);
    }
    ~HeaderAtPageEnd() { munmap(base_, 2 * page_); }
    // A copy would unmap the same pages a second time.
    HeaderAtPageEnd(const HeaderAtPageEnd&) = delete;
    HeaderAtPageEnd& operator=(const HeaderAtPageEnd&) = delete;
    BITMAPINFOHEADER2* operator->() const { return header_; }
    BITMAPINFOHEADER2* get() const { return header_; }

private:
    size_t page_;
    uint8_t* base_ = nullptr;
    BITMAPINFOHEADER2* header_ = nullptr;
};

// GpiCreateBitmap's header has no colours: CBM_INIT bits without an info
// table are read in the standard palette of the depth: black and white for
// 1 bit, the 16 default colours for 4, those plus a 6 x 6 x 6 cube and a grey
// ramp for 8.
TEST(Bitmap, CreatingFromABareHeaderReadsNothingAfterIt) {
    // Row bytes for each depth: 0x40 starts with the bits 0 and 1, 0x1F holds the indexes 1 and
    // 15, and 24-bit pixels are stored blue first, so 11 22 33 reads as 0x332211. Cube index 16 +
    // 180 + 3 = 199 has blue level 3 of 5, which is 0x99.
    struct Case {
        USHORT bits;
        std::vector<uint8_t> row;  // two pixels, padded to 4 bytes
        uint32_t first, second;
    };
    const Case cases[] = {
        {1, {0x40, 0, 0, 0}, 0x000000, 0xFFFFFF},
        {4, {0x1F, 0, 0, 0}, 0x0000FF, 0xCCCCCC},  // CLR_BLUE, CLR_PALEGRAY
        {8,
         {16 + 5 * 36 + 0 * 6 + 3, 255, 0, 0},
         0xFF0099,
         0xEEEEEE},  // cube (5, 0, 3); last grey 8 + 23 * 10
        {24, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0}, 0x332211, 0x665544},
    };
    WindowPS win(600, 300, 8, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        HeaderAtPageEnd bih;
        bih->cx = 2;
        bih->cy = 1;
        bih->cPlanes = 1;
        bih->cBitCount = c.bits;
        std::vector<uint8_t> bits = c.row;
        HBITMAP hbm = GpiCreateBitmap(win, bih.get(), CBM_INIT, bits.data(), nullptr);
        ASSERT_NE(hbm, 0u);
        win.clear(8, 4, CLR_BLACK);
        // Unlike GpiBitBlt, the target corners are both included here: (0, 0)-(1, 0) is two pixels
        // wide and one high. The source corner (2, 1) is excluded, so the copy is one to one.
        POINTL pts[4] = {{0, 0}, {1, 0}, {0, 0}, {2, 1}};
        EXPECT_EQ(GpiWCBitBlt(win, hbm, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
        EXPECT_EQ(win.pel(0, 0), c.first);
        EXPECT_EQ(win.pel(1, 0), c.second);
        GpiDeleteBitmap(hbm);
    }
}

// With an info table, its own colours are used.
TEST(Bitmap, CreatingWithAnInfoTableUsesItsColours) {
    WindowPS win(620, 300, 8, 4);
    // BITMAPINFO2 already contains one colour, so adding one RGB2 makes room for the two that
    // cclrUsed announces.
    std::vector<uint8_t> info(sizeof(BITMAPINFO2) + sizeof(RGB2));
    auto* bmi = reinterpret_cast<BITMAPINFO2*>(info.data());
    bmi->cbFix = sizeof(BITMAPINFOHEADER2);
    bmi->cx = 2;
    bmi->cy = 1;
    bmi->cPlanes = 1;
    bmi->cBitCount = 8;
    bmi->cclrUsed = 2;
    const RGB2 colours[2] = {{0x30, 0x20, 0x10, 0}, {0x03, 0x02, 0x01, 0}};  // blue, green, red
    std::memcpy(info.data() + offsetof(BITMAPINFO2, argbColor), colours, sizeof colours);
    // The header is passed as a separate copy without colours behind it, so the right result can
    // only come from the table in bmi.
    BITMAPINFOHEADER2 bih{};
    std::memcpy(&bih, bmi, sizeof bih);
    // The indexes are in reverse order, so the first pixel takes the second colour: blue 3, green
    // 2, red 1, which reads as 0x010203.
    uint8_t bits[4] = {1, 0, 0, 0};
    HBITMAP hbm = GpiCreateBitmap(win, &bih, CBM_INIT, bits, bmi);
    ASSERT_NE(hbm, 0u);
    POINTL pts[4] = {{0, 0}, {1, 0}, {0, 0}, {2, 1}};
    EXPECT_EQ(GpiWCBitBlt(win, hbm, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(win.pel(0, 0), 0x010203u);
    EXPECT_EQ(win.pel(1, 0), 0x102030u);
    GpiDeleteBitmap(hbm);
}

TEST(Bitmap, SetAndQueryBitsRoundTrip) {
    MemoryPS mem(5, 3, 24);
    std::vector<uint8_t> bits(16 * 3);  // rows of 15 bytes padded to 16
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // Each channel carries something different, column, row or column plus 10, so swapped
            // channels or rows cannot go unnoticed.
            bits[size_t(y * 16 + x * 3)] = uint8_t(x);           // blue
            bits[size_t(y * 16 + x * 3 + 1)] = uint8_t(y);       // green
            bits[size_t(y * 16 + x * 3 + 2)] = uint8_t(x + 10);  // red
        }
    BITMAPINFO2 info{};
    info.cbFix = 16;
    info.cx = 5;
    info.cy = 3;
    info.cPlanes = 1;
    info.cBitCount = 24;
    // The call returns the number of scan lines it set.
    EXPECT_EQ(GpiSetBitmapBits(mem.hps, 0, 3, bits.data(), &info), 3);
    POINTL p{4, 0};
    GpiCreateLogColorTable(mem.hps, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, nullptr);
    // Pixel (4, 0) has blue 4, green 0 and red 14. The RGB table makes the query return this value
    // instead of an index.
    EXPECT_EQ(GpiQueryPel(mem.hps, &p), 0x0E0004);  // scan line 0 is the bottom
    std::vector<uint8_t> back(bits.size());
    EXPECT_EQ(GpiQueryBitmapBits(mem.hps, 0, 3, back.data(), &info), 3);
    // The comparison includes the padding byte of each row, which is zero in bits and therefore
    // has to be zero in back.
    EXPECT_EQ(back, bits);
}

// A .bmp file: file header, 40-byte info header, palette, bottom-up rows.
std::vector<uint8_t> makeBmp(int w, int h, int bits, const std::vector<uint32_t>& palette,
                             const std::vector<uint8_t>& rows) {
    // The rows are appended as given, so the caller pads them to 4 bytes. Numbers are written low
    // byte first, which turns palette entry 0xFF0000 into 00 00 FF 00: blue, green, red and a
    // spare byte.
    std::vector<uint8_t> f(14 + 40 + palette.size() * 4);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    // The size before the rows are added is the offset of the pixel data: three palette entries
    // give 14 + 40 + 12 = 66.
    put32(10, uint32_t(f.size()));
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    f[26] = 1;
    f[28] = uint8_t(bits);
    put32(46, uint32_t(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i) put32(54 + 4 * i, palette[i]);
    f.insert(f.end(), rows.begin(), rows.end());
    // The total size can be stored only after the rows are in place; for the 3 x 2 picture it is
    // 66 + 8 = 74.
    put32(2, uint32_t(f.size()));
    return f;
}

TEST(Bitmap, LoadsPaletteAndTrueColourResources) {
    // 3 x 2, 8 bits: bottom row indexes 0 1 2, top row 2 1 0 (rows padded to 4 bytes).
    static const std::vector<uint8_t> bmp8 =
        makeBmp(3, 2, 8, {0xFF0000, 0x00FF00, 0x0000FF}, {0, 1, 2, 0, 2, 1, 0, 0});
    // 2 x 2, 24 bits: bottom row white, black; top row red, blue.
    static const std::vector<uint8_t> bmp24 =
        makeBmp(2, 2, 24, {}, {255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0});
    // The entries hold plain pointers into the two vectors, which are static so that the data
    // lasts as long as the table.
    static const os2::dos::ResourceEntry entries[] = {
        {RT_BITMAP, 901, bmp8.data(), ULONG(bmp8.size())},
        {RT_BITMAP, 902, bmp24.data(), ULONG(bmp24.size())},
    };
    os2::dos::registerResources(entries, 2);

    WindowPS win(620, 200, 20, 20);
    win.clear(20, 20, CLR_BLACK);
    HBITMAP h8 = GpiLoadBitmap(win, 0, 901, 0, 0);
    ASSERT_NE(h8, 0u);
    BITMAPINFOHEADER2 bih{};
    bih.cbFix = sizeof bih;
    ASSERT_TRUE(GpiQueryBitmapInfoHeader(h8, &bih));
    EXPECT_EQ(bih.cx, 3u);
    EXPECT_EQ(bih.cy, 2u);
    EXPECT_EQ(bih.cBitCount, 8);
    // The position is the lower left corner, so the 3 x 2 picture covers columns 1 to 3 and rows 1
    // and 2, and (4, 1) stays black.
    POINTL at{1, 1};
    ASSERT_TRUE(WinDrawBitmap(win, h8, nullptr, &at, 0, 0, DBM_NORMAL));
    EXPECT_EQ(win.pel(1, 1), 0xFF0000u);  // bottom row: indexes 0, 1, 2
    EXPECT_EQ(win.pel(2, 1), 0x00FF00u);
    EXPECT_EQ(win.pel(3, 1), 0x0000FFu);
    EXPECT_EQ(win.pel(1, 2), 0x0000FFu);
    EXPECT_EQ(win.pel(4, 1), kBlack);

    HBITMAP h24 = GpiLoadBitmap(win, 0, 902, 0, 0);
    ASSERT_NE(h24, 0u);
    // With DBM_STRETCH the point argument is read as a whole rectangle, hence the cast. Its right
    // and top edges are excluded: 2 x 2 onto 4 x 4 makes each pixel a 2 x 2 block and leaves
    // column 14 black.
    RECTL dst{10, 10, 14, 14};
    ASSERT_TRUE(
        WinDrawBitmap(win, h24, nullptr, reinterpret_cast<PPOINTL>(&dst), 0, 0, DBM_STRETCH));
    EXPECT_EQ(win.pel(10, 10), kWhite);
    EXPECT_EQ(win.pel(13, 10), kBlack);
    EXPECT_EQ(win.pel(10, 13), 0xFF0000u);
    EXPECT_EQ(win.pel(13, 13), 0x0000FFu);
    EXPECT_EQ(win.pel(14, 13), kBlack);

    // A width and height other than zero ask for a bitmap of that size; the zeros above kept the
    // size stored in the resource.
    HBITMAP scaled = GpiLoadBitmap(win, 0, 902, 8, 6);
    ASSERT_TRUE(GpiQueryBitmapInfoHeader(scaled, &bih));
    EXPECT_EQ(bih.cx, 8u);
    EXPECT_EQ(bih.cy, 6u);
    // No resource has the number 999, so the load yields a null handle.
    EXPECT_EQ(GpiLoadBitmap(win, 0, 999, 0, 0), 0u);
    GpiDeleteBitmap(h8);
    GpiDeleteBitmap(h24);
    GpiDeleteBitmap(scaled);
}

}  // namespace
