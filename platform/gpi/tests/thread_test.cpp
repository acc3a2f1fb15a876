// Several threads drawing at once while a presenter takes the dirty area.
#include "gpi_test_util.h"

#include <atomic>
#include <thread>

using gpitest::WindowPS;

namespace {

TEST(Threads, ConcurrentDrawingInSeparateWindows) {
    constexpr int kThreads = 4;
    constexpr LONG kSize = 60;
    // Atomic because the main thread sets it while the presenter is reading it.
    std::atomic<bool> done{false};
    std::thread presenter([&] {
        auto& d = os2::gpi::desktop();
        while (!done) {
            // Taken anew in each round and released at its end, so the painters get their turn
            // between two takes.
            std::lock_guard lock(d.mutex());
            d.takeDirty();
        }
    });
    std::vector<std::thread> painters;
    for (int t = 0; t < kThreads; ++t) {
        // Captures t by value, because the loop goes on changing it while the threads run.
        painters.emplace_back([t] {
            // The windows form a 2 x 2 grid, from (700, 300) for thread 0 to (760, 360) for thread
            // 3. They touch but do not overlap.
            WindowPS win(700 + (t % 2) * kSize, 300 + (t / 2) * kSize, kSize, kSize);
            os2::gpi::setPSFontFromName(win, "8.Helv");
            for (int i = 0; i < 300; ++i) {
                GpiSetColor(win, 1 + (i + t) % 6);
                POINTL a{0, 0}, b{kSize - 1, kSize - 1};
                GpiMove(win, &a);
                GpiBox(win, DRO_FILL, &b, 0, 0);
                GpiLine(win, &a);
                POINTL p{2, 20};
                GpiCharStringAt(win, &p, 5, "Hello");
                // Copies within the same space, from (0, 0) to (1, 1), so source and target
                // overlap.
                POINTL blit[3] = {{1, 1}, {30, 30}, {0, 0}};
                GpiBitBlt(win, win, 3, blit, ROP_SRCCOPY, BBO_IGNORE);
            }
            RECTL r{0, 0, kSize, kSize};
            // Covers whatever the loop left with one colour per thread, which makes the final
            // pixels independent of timing.
            WinFillRect(win, &r, t + 1);
        });
    }
    // The presenter has to keep running until the last painter is finished, so done is set after
    // these joins.
    for (auto& p : painters) p.join();
    done = true;
    presenter.join();
    const uint32_t want[kThreads] = {0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00};
    for (int t = 0; t < kThreads; ++t) {
        WindowPS win(700 + (t % 2) * kSize, 300 + (t / 2) * kSize, kSize, kSize);
        EXPECT_EQ(win.count(want[t], 0, 0, kSize, kSize), kSize * kSize) << t;
    }
}

TEST(Threads, OneSpaceSharedByTwoThreads) {
    WindowPS win(850, 300, 40, 40);
    auto work = [&](LONG color) {
        for (int i = 0; i < 500; ++i) {
            RECTL r{0, 0, 40, 40};
            WinFillRect(win, &r, color);
            GpiSetColor(win, color);
            POINTL p{5, 5};
            GpiSetPel(win, &p);
        }
    };
    std::thread a(work, CLR_RED), b(work, CLR_BLUE);
    a.join();
    b.join();
    const int red = win.count(0xFF0000, 0, 0, 40, 40), blue = win.count(0x0000FF, 0, 0, 40, 40);
    // The threads may interleave in any way, even with one using the colour the other set, but all
    // 1600 pixels must end up red or blue.
    EXPECT_EQ(red + blue, 1600);
}

}  // namespace
