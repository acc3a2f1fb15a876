// The DIVE tests' frames on small buffers (scroll, rotation, tilt, and that
// none writes past V x S bytes), their counts on the platform's test clock,
// the four entry points' figures on a clock whose readings are 10 s apart,
// the picture a bandwidth run leaves on the desktop, and the video memory
// check with its messages.
#include "bench/gfx/dive.h"
#include "bench/gfx/page17.h"

#include "bench/common/tests/page_fixture.h"
#include "platform/dos/oemhlp.h"
#include "platform/gpi/desktop_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace korvex::pagetest;
namespace tc = os2::dos::test_clock;

// V lines of S bytes, line j starting with its number (16 bits), then guard
// bytes that nothing may touch.
struct Frame {
    ULONG V, S;
    std::vector<BYTE> bytes;
    static constexpr size_t kGuard = 64;
    Frame(ULONG v, ULONG s, bool numbered = true) : V(v), S(s), bytes(size_t(v) * s + kGuard, 0xAB)
    {
        for (ULONG j = 0; j < V; j++) {
            std::memset(line(j), numbered ? 0x11 : 0, S);
            if (numbered && S >= 2)
                std::memcpy(line(j), &j, 2);
        }
    }
    PBYTE line(ULONG j)
    {
        return bytes.data() + size_t(j) * S;
    }
    // the number a line starts with; -1 for a blank (zero) line
    long number(ULONG j)
    {
        const PBYTE p = line(j);
        if (std::all_of(p, p + S, [](BYTE b) { return b == 0; }))
            return -1;
        USHORT n = 0;
        std::memcpy(&n, p, 2);
        return n;
    }
    bool guardIntact() const
    {
        return std::all_of(bytes.end() - kGuard, bytes.end(), [](BYTE b) { return b == 0xAB; });
    }
};

TEST(DiveFrames, ScrollOffsetRunsOneToVMinusOneThenWraps)
{
    struct Case {
        DIVECOUNT frame;
        ULONG V, k;
    };
    const Case cases[] = {
        {0, 768, 1},   {1, 768, 2},      {766, 768, 767},
        {767, 768, 1}, {1533, 768, 767}, {1534, 768, 1},
        {5, 2, 1},     {0, 1, 0},        {10000000000LL, 768, 10000000000LL % 767 + 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dive_scroll_lines(c.frame, c.V), c.k) << c.frame << " of " << c.V;
}

TEST(DiveFrames, ScrollFrameMovesTheImageDownAndWraps)
{
    struct Case {
        DIVECOUNT frame;
        std::vector<long> lines;  // the saved image's line shown on each line
    };
    const Case cases[] = {
        {0, {4, 0, 1, 2, 3}}, {1, {3, 4, 0, 1, 2}}, {3, {1, 2, 3, 4, 0}}, {4, {4, 0, 1, 2, 3}}};
    Frame saved(5, 6);
    for (const Case &c : cases) {
        Frame out(5, 6, false);
        dive_scroll_frame(out.bytes.data(), saved.bytes.data(), 5, 6, c.frame);
        std::vector<long> got;
        for (ULONG j = 0; j < 5; j++)
            got.push_back(out.number(j));
        EXPECT_EQ(got, c.lines) << "frame " << c.frame;
        EXPECT_TRUE(out.guardIntact());
    }
}

TEST(DiveFrames, RotationTurnsAboutTheMiddleLine)
{
    Frame saved(768, 16);
    auto rotated = [&](double a) {
        Frame out(768, 16);
        dive_rot_frame(out.bytes.data(), saved.bytes.data(), 768, 16, a);
        std::vector<long> lines;
        for (ULONG j = 0; j < 768; j++)
            lines.push_back(out.number(j));
        return lines;
    };
    std::vector<long> upright(768);
    for (long j = 0; j < 768; j++)
        upright[size_t(j)] = j;
    EXPECT_EQ(rotated(0.0), upright) << "a = 0: the whole image, no blank band";

    std::vector<long> reversed(upright.rbegin(), upright.rend());
    EXPECT_EQ(rotated(M_PI), reversed) << "a = pi: upside down";

    // just past pi/2: h = 384 cos a = -7.68, so 14 lines upside down round
    // the middle, line j of them showing ((13 - j) x 768) / 14
    std::vector<long> thin(768, -1);
    for (long j = 0; j < 14; j++)
        thin[size_t(377 + j)] = ((13 - j) * 768) / 14;
    EXPECT_EQ(rotated(M_PI / 2 + 0.02), thin);

    // past 3 pi / 2: upright again, (j x 768) / 14
    for (long j = 0; j < 14; j++)
        thin[size_t(377 + j)] = (j * 768) / 14;
    EXPECT_EQ(rotated(3 * M_PI / 2 + 0.02), thin);
}

// A per-pixel model of one tilt frame on copies, to hold the in-place one to.
std::vector<BYTE> tiltModel(std::vector<BYTE> in, long C, long V, long B, long S)
{
    auto pel = [&](std::vector<BYTE> &v, long x, long y) { return v.data() + y * S + x * B; };
    std::vector<BYTE> mid = in;
    const long cx = C / 2, cy = V / 2;
    for (long x = 0; x < C; x++) {
        const long L = -((x - cx) * 20 / cx);  // > 0 up (left half), < 0 down
        for (long r = 0; r < V; r++) {
            const long from = r + L;
            if (from >= 0 && from < V)
                std::memcpy(pel(mid, x, r), pel(in, x, from), size_t(B));
        }
    }
    std::vector<BYTE> out = mid;
    for (long y = 0; y < V; y++) {
        const long q = (y < cy ? cy - y : y - cy) * 20 / cy;
        for (long x = 0; x < C; x++) {
            const long from = y < cy ? x - q : x + q;
            if (q < C && from >= 0 && from < C)
                std::memcpy(pel(out, x, y), pel(mid, from, y), size_t(B));
        }
    }
    return out;
}

TEST(DiveFrames, TiltFirstFrame)
{
    // 1024 x 768, four bytes a pixel, each pixel its own (x, y)
    const long C = 1024, V = 768, B = 4, S = 4096;
    std::vector<BYTE> fb(size_t(V) * S);
    auto at = [&](long x, long y) {
        uint32_t v;
        std::memcpy(&v, fb.data() + y * S + x * B, 4);
        return v;
    };
    auto xy = [](long x, long y) { return uint32_t(y << 16 | x); };
    for (long y = 0; y < V; y++)
        for (long x = 0; x < C; x++) {
            const uint32_t v = xy(x, y);
            std::memcpy(fb.data() + y * S + x * B, &v, 4);
        }
    dive_tilt_frame(fb.data(), C, V, B, S);
    // column 0 goes up 20 lines, then line 0 right 20 pixels
    EXPECT_EQ(at(20, 0), xy(0, 20));
    // line 100 goes right by 14: there column 6, which came up by 19
    EXPECT_EQ(at(20, 100), xy(6, 119));
    // column 511 does not move up or down; line 0 takes it 20 to the right
    EXPECT_EQ(at(531, 0), xy(511, 0));
    // line 383 does not move sideways: column 0 came up 20, 700 down 7
    EXPECT_EQ(at(0, 383), xy(0, 403));
    EXPECT_EQ(at(700, 383), xy(700, 376));
}

TEST(DiveFrames, TiltMatchesItsModelAtEachDepth)
{
    struct Case {
        long C, V, B, S;
    };
    const Case cases[] = {
        {1024, 768, 1, 1024},  // the mode it was made for: one byte a pixel
        {1024, 768, 4, 4160},  // the desktop's 32-bit pels with padded lines
        {300, 201, 3, 904},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.C << "x" << c.V << "x" << c.B);
        std::vector<BYTE> fb(size_t(c.V) * c.S);
        for (size_t i = 0; i < fb.size(); i++)
            fb[i] = BYTE(i * 2654435761u >> 13);
        const std::vector<BYTE> want = tiltModel(fb, c.C, c.V, c.B, c.S);
        dive_tilt_frame(fb.data(), ULONG(c.C), ULONG(c.V), ULONG(c.B), ULONG(c.S));
        EXPECT_TRUE(fb == want);
    }
}

TEST(DiveFrames, RotationAndTiltStayInsideTheFrameBuffer)
{
    struct Case {
        ULONG C, V, B, S;
    };
    const Case cases[] = {
        {1024, 768, 4, 4160}, {640, 481, 4, 2622}, {1, 3, 4, 20},      {2, 2, 4, 8},
        {50, 10, 3, 150},     {8, 1, 1, 8},        {400, 30, 4, 1000}, {5, 40, 4, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.C << "x" << c.V << "x" << c.B << " S " << c.S);
        Frame saved(c.V, c.S), out(c.V, c.S);
        for (double a = 0.0; a < 2 * M_PI; a += 0.05)
            dive_rot_frame(out.bytes.data(), saved.bytes.data(), c.V, c.S, a);
        EXPECT_TRUE(out.guardIntact());
        for (int i = 0; i < 40; i++)
            dive_tilt_frame(out.bytes.data(), c.C, c.V, c.B, c.S);
        EXPECT_TRUE(out.guardIntact());
    }
}

// Runs whose lengths a script gives, on a test clock that stands still.
std::vector<double> *pRunSeconds;
std::vector<DIVECOUNT> *pRunCounts;
void scriptedRun(DIVECOUNT llCount)
{
    const size_t i = pRunCounts->size();
    pRunCounts->push_back(llCount);
    const double s = i < pRunSeconds->size() ? (*pRunSeconds)[i] : 100.0;
    tc::advance(std::uint64_t(s * 1e9 + 0.5));
}

TEST(DiveCounts, CalibrationAndWarmUpOnTheTestClock)
{
    struct Case {
        bool warmUp;
        std::vector<double> seconds;
        std::vector<DIVECOUNT> counts;  // worked out by hand
        double last;
    };
    const Case cases[] = {
        // 10 in 0 s (x 100), 1000 in 0.5 s: 11 / 0.5 x 1000; 22000 in 9.5 s:
        // 25473.7; final at 10 s
        {false, {0.0, 0.5, 9.5, 10.0}, {10, 1000, 22000, 25473}, 10.0},
        {false, {10.0}, {10}, 10.0},
        {false, {9.5, 12.0}, {10, 11}, 12.0},
        // warm-up: x 10 under 0.1 s, then sized for 1.1 s, final from 1 s on
        {true, {0.0, 0.5, 0.5, 1.5}, {10, 100, 220, 484}, 1.5},
        {true, {1.0}, {10}, 1.0},
        {true, {0.0, 0.0, 0.0, 2.0}, {10, 100, 1000, 10000}, 2.0},
    };
    for (const Case &c : cases) {
        BenchTestClock clock(0.0);
        std::vector<double> seconds = c.seconds;
        std::vector<DIVECOUNT> counts;
        pRunSeconds = &seconds;
        pRunCounts = &counts;
        double d = 0.0;
        const DIVECOUNT last =
            c.warmUp ? dive_warm_up(scriptedRun, &d) : dive_calibrate(scriptedRun, &d);
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(last, c.counts.back());
        EXPECT_EQ(d, c.last);
    }
}

TEST(DiveCounts, RotationRateIsAtLeastOne)
{
    EXPECT_EQ(dive_rot_rate(10, 10.0), 1);
    EXPECT_EQ(dive_rot_rate(10, 11.0), 1) << "under one frame a second: n = 0 would divide by 0";
    EXPECT_EQ(dive_rot_rate(0, 1.0), 1);
    EXPECT_EQ(dive_rot_rate(999, 2.0), 499);
    EXPECT_EQ(dive_rot_rate(30000000000LL, 1.5), 20000000000LL);
}

class DiveWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        startPm();
    }
};

TEST_F(DiveWindow, FiguresOfTheFourTestsOnATenSecondClock)
{
    os2::gpi::DesktopSurface &d = os2::gpi::desktop();
    const double frameBytes = double(d.height()) * d.stride() * 4;
    struct Case {
        const char *name;
        double (*run)(void);
        double result;
    };
    const Case cases[] = {
        {"bandwidth", zel_dive_bw, frameBytes * 10 / 10.0},  // 10 frames in 10 s
        {"fps", zel_dive_ms12, frameBytes * 10 / 10.0},
        // warm-up: 10 copies in 10 s, so n = 1 and 0.35 rad a frame: 18 frames
        // (0 ... 17 x 0.35 = 5.95) in 10 s
        {"rotation", zel_dive_rot, 1.8},
        {"tilt", zel_dive_tilt, 40 / 10.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            BenchTestClock clock(10.0);
            EXPECT_EQ(c.run(), c.result);
        }
        // the window is gone; the calling thread's anchor block and queue serve on
        EXPECT_EQ(hwndDiveFrame, 0u);
        EXPECT_EQ(bkHab, 0u);
        EXPECT_TRUE(WinPostQueueMsg(sessionHmq(), WM_USER + 7, nullptr, nullptr));
        QMSG q;
        ASSERT_TRUE(WinPeekMsg(sessionHab(), &q, 0, WM_USER + 7, WM_USER + 7, PM_REMOVE));
        EXPECT_FALSE(WinPeekMsg(sessionHab(), &q, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE))
            << "one WM_QUIT per test";
    }
}

// The page's rows on the same clock: the bandwidth in MB/s, and the FPS row
// as frames per second, the routine's bytes a second over the bytes of one
// frame: 10 frames in 10 s.
TEST_F(DiveWindow, ThePagesBandwidthAndFramesPerSecondRows)
{
    os2::gpi::DesktopSurface &d = os2::gpi::desktop();
    const double frameBytes = double(d.height()) * d.stride() * 4;
    struct Case {
        const char *name;
        double shown;
    };
    const Case cases[] = {
        {"Dive Bandwidth", frameBytes * 10 / 10.0 / 1000000.0},
        {"Dive FPS", 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BENCHTEST *pbt = nullptr;
        for (const BENCHTEST &bt : aDiveTests)
            if (std::strcmp(bt.pszName, c.name) == 0)
                pbt = &bt;
        ASSERT_NE(pbt, nullptr);
        CHAR szComment[64] = "";
        BenchTestClock clock(10.0);
        EXPECT_DOUBLE_EQ(pbt->pfnRun(szComment, sizeof(szComment)), c.shown);
    }
}

// A bandwidth routine straight on this thread: the frame buffer is the
// desktop, its last frame (the tenth: k = 10) shows what the screen showed
// moved down 10 lines.
TEST_F(DiveWindow, TheBandwidthRunLeavesTheScrolledImageOnTheDesktop)
{
    os2::gpi::DesktopSurface &d = os2::gpi::desktop();
    const int H = d.height(), stride = d.stride();
    {
        std::lock_guard lock(d.mutex());
        for (int y = 0; y < H; y++)
            std::fill_n(d.pixels() + size_t(y) * stride, d.width(), uint32_t(0x10000 + y));
    }
    hwndDive = NULLHANDLE;
    {
        BenchTestClock clock(10.0);
        paint_videobw(0);
    }
    std::lock_guard lock(d.mutex());
    long wrong = 0;
    for (int y = 0; y < H; y++)
        for (int x : {0, d.width() / 2, d.width() - 1})
            wrong += d.pixels()[size_t(y) * stride + x] != uint32_t(0x10000 + (y - 10 + H) % H);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(dive_result, double(H) * stride * 4);
}

// Every screen instance taken: DiveOpen fails, the routine ends the window's
// loop at once, holds no frame buffer, posts no second WM_QUIT, gives 0.
TEST_F(DiveWindow, AFailedDiveOpenTouchesNothing)
{
    std::vector<HDIVE> taken;
    for (;;) {
        HDIVE h;
        PBYTE pb;
        if (DiveOpen(&h, FALSE, &pb) != DIVE_SUCCESS)
            break;
        taken.push_back(h);
    }
    ASSERT_FALSE(taken.empty());
    RECTL rcl{0, 0, 1, 1};
    for (double (*run)(void) : {zel_dive_bw, zel_dive_ms12, zel_dive_rot, zel_dive_tilt}) {
        BenchTestClock clock(10.0);
        EXPECT_EQ(run(), 0.0);
        EXPECT_EQ(pbFrameBuffer, nullptr);
        QMSG q;
        EXPECT_FALSE(WinPeekMsg(sessionHab(), &q, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE));
        // nobody holds the frame buffer
        EXPECT_EQ(DiveAcquireFrameBuffer(taken[0], &rcl), ULONG(DIVE_SUCCESS));
        EXPECT_EQ(DiveDeacquireFrameBuffer(taken[0]), ULONG(DIVE_SUCCESS));
    }
    for (HDIVE h : taken)
        DiveClose(h);
}

class VideoMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        startPm();
        char templ[] = "/tmp/korvex-drm-XXXXXX";
        root_ = mkdtemp(templ);
        setenv("KORVEX_DRM_ROOT", root_.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("KORVEX_DRM_ROOT");
        std::filesystem::remove_all(root_);
        os2::gpi::DesktopSurface &d = os2::gpi::desktop();
        os2::dos::oemhlp::setFrameBufferBytes(uint64_t(d.stride()) * 4 * d.height());
    }
    void card(const char *bytes)
    {
        std::filesystem::create_directories(root_ + "/card0/device");
        std::ofstream(root_ + "/card0/device/mem_info_vram_total") << bytes;
    }
    std::string root_;
};

TEST_F(VideoMemory, FourMegabytesExactlyPass)
{
    BoxWatcher boxes;
    card("4194304");
    EXPECT_TRUE(bCheckVideoMemory(4));
    card("4194303");
    EXPECT_FALSE(bCheckVideoMemory(4));
    EXPECT_TRUE(bCheckVideoMemory(3));
    card("6442450944");  // 6 GiB: 4095 MB in 32 bits, not 2048
    EXPECT_TRUE(bCheckVideoMemory(4095));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(VideoMemory, ASmallDesktopIsRefusedBeforeAnyWorker)
{
    BoxWatcher boxes;
    os2::dos::oemhlp::setFrameBufferBytes(656u * 4 * 480);  // 640 x 480: a 2 MB card
    EXPECT_FALSE(DiveCalc(NULLHANDLE));
    EXPECT_EQ(bThread17Running.load(), 0);
    ASSERT_TRUE(pumpUntil([&] { return boxes.count() == 1; }));
    EXPECT_EQ(boxes.texts()[0], "Not enough Video Memory to run test. Required: 4mb");
}

TEST_F(VideoMemory, FailedIOCtlAndFailedOpenTellTheirCodes)
{
    BoxWatcher boxes;
    os2::dos::oemhlp::setFrameBufferBytes(0);  // nothing to report: ERROR_NOT_READY
    EXPECT_FALSE(bCheckVideoMemory(4));

    // every handle taken: the open fails with ERROR_TOO_MANY_OPEN_FILES
    std::vector<HFILE> held;
    for (;;) {
        HFILE hf;
        ULONG action;
        if (DosOpen("OEMHLP$", &hf, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, NULL) != NO_ERROR)
            break;
        held.push_back(hf);
    }
    EXPECT_FALSE(bCheckVideoMemory(4));
    for (HFILE hf : held)
        DosClose(hf);
    ASSERT_TRUE(pumpUntil([&] { return boxes.count() == 2; }));
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{"Error 21 using ioctl on $", "Error 4 opening oemhlp$"}));
}

}  // namespace
