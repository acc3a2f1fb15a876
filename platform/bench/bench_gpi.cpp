// The raster engine's hot paths, drawn the way the graphics benchmark
// page draws them: on a window PS over a 640 x 480 area of the desktop.
#include "gpi/window_ps.h"

#include <os2/os2.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <thread>

namespace {

// The program draws while several threads live, and the C library takes its
// locks the cheap way only while a process has a single thread: one thread
// started and ended at start-up makes every benchmark pay what the program
// pays.
const bool kThreaded = [] {
    std::thread([] {}).join();
    return true;
}();

// 52 letters, 10 digits and 12 signs make the 74 characters that the text benchmark passes as its
// length.
constexpr char kText[] =
    "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0123456789-+!@#$%^&*()";

// Owns one window PS for the length of a benchmark, so colours, pattern and font set by one
// benchmark do not reach the next.
class Window {
public:
    Window()
    {
        os2::gpi::WindowTarget t;
        t.hwnd = 0x7E57;
        t.origin = {192, 144};
        // The clip is in desktop coordinates like the origin, whereas the drawing calls below
        // count from the window's lower left corner.
        t.clip = {{192, 144, 192 + 640, 144 + 480}};
        hps_ = os2::gpi::createWindowPS(t);
        GpiSetMix(hps_, FM_OVERPAINT);
        GpiSetBackMix(hps_, BM_OVERPAINT);
        GpiSetColor(hps_, CLR_WHITE);
        GpiSetBackColor(hps_, CLR_BLACK);
        RECTL r{0, 0, 640, 460};
        WinFillRect(hps_, &r, CLR_BLACK);
    }
    ~Window()
    {
        os2::gpi::destroyWindowPS(hps_);
    }
    // Lets a Window stand directly as the HPS argument of the Gpi calls.
    operator HPS() const
    {
        return hps_;
    }

private:
    HPS hps_;
};

void boxes(benchmark::State &state, LONG pattern)
{
    Window w;
    GpiSetPattern(w, pattern);
    // A solid fill needs the foreground colour alone; a halftone also shows the background colour,
    // because the background mix is overpaint.
    if (pattern != PATSYM_DEFAULT) {
        // two colours, as once the test's colour cycle has begun
        GpiSetColor(w, CLR_BLUE);
        GpiSetBackColor(w, CLR_WHITE);
    }
    // Both corners belong to the box: x from 1 to 638 and y from 1 to 458 give the 638 x 458 pels
    // counted below.
    POINTL a{1, 1}, b{638, 458};
    // GpiBox leaves the current position where it is, so one move serves all iterations.
    GpiMove(w, &a);
    for (auto _ : state)
        GpiBox(w, DRO_FILL, &b, 0, 0);
    state.SetItemsProcessed(state.iterations() * 638 * 458);
}

void BM_FillBox638x458(benchmark::State &state)
{
    boxes(state, PATSYM_DEFAULT);
}
void BM_HalftoneBox638x458(benchmark::State &state)
{
    boxes(state, PATSYM_HALFTONE);
}

// GpiLine ends with the current position at its end point, so drawing to b and back to a needs no
// move in between. The item count is fixed, so a and b must span 458 pels on the longer axis, as
// 91 to 548 does.
void lines(benchmark::State &state, POINTL a, POINTL b)
{
    Window w;
    GpiMove(w, &a);
    for (auto _ : state) {
        GpiLine(w, &b);
        GpiLine(w, &a);
    }
    state.SetItemsProcessed(state.iterations() * 2 * 458);
}

void BM_DiagonalLine458(benchmark::State &state)
{
    lines(state, {91, 116}, {548, 343});
}
void BM_HorizontalLine458(benchmark::State &state)
{
    lines(state, {91, 230}, {548, 230});
}
void BM_VerticalLine458(benchmark::State &state)
{
    lines(state, {320, 1}, {320, 458});
}

void BM_Text74Chars8x16(benchmark::State &state)
{
    Window w;
    GpiSetColor(w, CLR_BLACK);
    GpiSetBackColor(w, CLR_WHITE);
    FATTRS fa{};
    fa.usRecordLength = sizeof fa;
    std::strcpy(fa.szFacename, "System VIO");
    fa.usCodePage = 850;
    fa.lMaxBaselineExt = 16;
    fa.lAveCharWidth = 8;
    fa.fsFontUse = FATTR_FONTUSE_NOMIX;
    // After SkipWithError the loop below runs no iterations, so no text is timed in a substitute
    // font.
    if (GpiCreateLogFont(w, nullptr, 1, &fa) != FONT_MATCH)
        state.SkipWithError("no 8 x 16 font");
    GpiSetCharSet(w, 1);
    long i = 0, m = 0;
    for (auto _ : state) {
        m += 19;
        // x runs from 3 to 31 and y from 17 to 428, starting at (3, 409). The string is 74 * 8 =
        // 592 pels wide, so even at x = 31 it ends at 623, inside the 640 of the window.
        POINTL p{LONG(i % 29 + 3), LONG(460 - 32 - m % (460 - 48))};
        GpiCharStringAt(w, &p, 74, kText);
        ++i;
    }
    state.SetItemsProcessed(state.iterations() * 74 * 8 * 16);
}

void BM_BlitScreenToScreen303(benchmark::State &state)
{
    Window w;
    LONG x = 1;
    for (auto _ : state) {
        // Target lower left, target upper right, source lower left. The source lies one pel to the
        // left, so the squares overlap in 302 of 303 columns and the copy must not overwrite pels
        // it has yet to read.
        POINTL pts[3] = {{x, 157}, {x + 303, 157 + 303}, {x - 1, 157}};
        GpiBitBlt(w, w, 3, pts, ROP_SRCCOPY, BBO_OR);
        // At x = 337 the right edge reaches 640, the window's width, so the square starts again at
        // 1.
        x = x >= 337 ? 1 : x + 1;
    }
    state.SetItemsProcessed(state.iterations() * 303 * 303);
}

void BM_BlitMemoryToScreen303(benchmark::State &state)
{
    Window w;
    HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
    SIZEL size{0, 0};
    HPS mem = GpiCreatePS(0, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    BITMAPINFOHEADER2 bih{};
    bih.cbFix = sizeof bih;
    bih.cx = 303;
    bih.cy = 303;
    bih.cPlanes = 1;
    // The bitmap is asked for with 8 bits per pel, while the desktop surface has 32.
    bih.cBitCount = 8;
    HBITMAP hbm = GpiCreateBitmap(mem, &bih, 0, nullptr, nullptr);
    GpiSetBitmap(mem, hbm);
    POINTL in[3] = {{0, 0}, {303, 303}, {0, 157}};
    // Fills the bitmap from the window once, before timing; the loop then only copies out of it.
    GpiBitBlt(mem, w, 3, in, ROP_SRCCOPY, BBO_IGNORE);
    LONG x = 1;
    for (auto _ : state) {
        POINTL pts[3] = {{x, 157}, {x + 303, 157 + 303}, {0, 0}};
        GpiBitBlt(w, mem, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
        x = x >= 337 ? 1 : x + 1;
    }
    state.SetItemsProcessed(state.iterations() * 303 * 303);
    // A bitmap cannot be deleted while it is selected into a PS, so it is taken out first; the PS
    // goes before the device context it is associated with.
    GpiSetBitmap(mem, 0);
    GpiDestroyPS(mem);
    DevCloseDC(hdc);
    GpiDeleteBitmap(hbm);
}

}  // namespace

BENCHMARK(BM_FillBox638x458);
BENCHMARK(BM_HalftoneBox638x458);
BENCHMARK(BM_DiagonalLine458);
BENCHMARK(BM_HorizontalLine458);
BENCHMARK(BM_VerticalLine458);
BENCHMARK(BM_Text74Chars8x16);
BENCHMARK(BM_BlitScreenToScreen303);
BENCHMARK(BM_BlitMemoryToScreen303);
