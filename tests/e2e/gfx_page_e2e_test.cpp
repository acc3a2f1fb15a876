// The Graphic and Mem bench pages in the running program: one graphics
// test on the real clock opens its centred test window, visible while it
// draws (headless, and in the SDL window of an X server of its own), adds
// its row and closes the window; and on a test clock whose readings are
// 10 s apart, one graphics test and the nine memory sizes add their rows
// and Log writes both pages' blocks with their closing lines.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace korvex::e2e {
namespace {

const char* const kTitle = "KorvEX 1.31";

const Window* byText(const std::vector<Window>& tree, const std::string& text) {
    for (const Window& w : tree)
        if (w.text == text && w.visible) return &w;
    return nullptr;
}

// H-Lines on the real clock: the commands, with a look at the desktop (or
// the SDL window) while the test draws.
std::vector<std::string> horizLines(const std::string& shot, bool window) {
    return {"expect-window \"" + std::string(kTitle) + "\" 20000",
            "wait-idle",
            "click-text \"~Graphic bench\"",
            "wait-idle",
            "click-text H-Lines",
            "click-text Calc",
            "expect-window KorvEx 10000",
            "sleep 1000",
            "tree",
            std::string(window ? "screenshot-window " : "screenshot ") + shot,
            "expect-rows 15001 1 120000",
            "wait-workers 120000",
            "wait-idle",
            "tree",
            "click-text Log",
            "wait-idle"};
}

// The run's checks: the window centred around a 640 x 460 client while it
// drew, the line in one colour on black in the picture, no window after,
// and the row in the Log block.
void checkHorizLines(const Scratch& s, const RunResult& r, const std::string& shot) {
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<Window> during = parseTree(r.reply("tree", 0));
    const Window* frame = byText(during, "KorvEx");
    ASSERT_NE(frame, nullptr) << r.output;
    const Window* client = nullptr;
    for (const Window& w : during)
        if (w.className == "KorvEx" && w.depth == frame->depth + 1) client = &w;
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->xRight - client->xLeft, 640);
    EXPECT_EQ(client->yTop - client->yBottom, 460);
    EXPECT_NEAR((frame->xLeft + frame->xRight) / 2.0, 512, 1.0);
    EXPECT_NEAR((frame->yBottom + frame->yTop) / 2.0, 384, 1.0);

    Image img;
    ASSERT_TRUE(readPng(shot, img));
    ASSERT_EQ(img.height, 768);
    // the client's point (x, y) in the picture, rows from the top
    auto at = [&](long x, long y) {
        return img.at(int(client->xLeft + x), int(767 - (client->yBottom + y)));
    };
    const uint32_t line = at(91, 230);
    EXPECT_NE(line, 0u) << "no line while the test draws";
    long wrong = 0;
    for (long x = 0; x < 640; x++) {
        const bool on = x >= 91 && x <= 548;
        wrong += at(x, 230) != (on ? line : 0u);
        wrong += at(x, 229) != 0u;
        wrong += at(x, 231) != 0u;
        wrong += at(x, 10) != 0u;
        wrong += at(x, 450) != 0u;
    }
    EXPECT_EQ(wrong, 0);

    const std::vector<Window> after = parseTree(r.reply("tree", 1));
    EXPECT_EQ(byText(after, "KorvEx"), nullptr) << "the test window stayed";

    std::vector<std::string> lines = logLines(s);
    long b = blockAfter(lines, "graphic benchmark");
    ASSERT_GE(b, 0) << readFile(s.file("KorvEx.log"));
    ASSERT_EQ(lines.size(), size_t(b) + 4) << readFile(s.file("KorvEx.log"));
    const std::string& row = lines[b + 2];
    EXPECT_EQ(row.substr(0, 21), "Horiz Lines          ");
    EXPECT_GT(std::atof(row.substr(21, 10).c_str()), 0.0) << row;
    EXPECT_EQ(row.substr(32), std::string(22, ' ') + "MPixel/s");
    EXPECT_EQ(lines[b + 3], std::string(89, '='));
}

TEST(GfxPageE2E, HorizLinesDrawsInItsOwnWindowAndAddsItsRow) {
    Scratch s;
    const std::string shot = s.root() + "/drawing.png";
    RunResult r = drive(s, horizLines(shot, false));
    checkHorizLines(s, r, shot);
}

TEST(GfxPageE2E, TheTestWindowShowsInTheSdlWindow) {
    XServer x;
    ASSERT_XSERVER_UP(x);
    Scratch s;
    const std::string shot = s.root() + "/window.png";
    Program p;
    p.presenter = "sdl";
    p.env = {"DISPLAY=" + x.display()};
    RunResult r = drive(s, horizLines(shot, true), p);
    checkHorizLines(s, r, shot);
}

TEST(GfxMemPagesE2E, RowsOnATestClockAndBothLogBlocks) {
    Scratch s;
    Program p;
    p.env = {"KORVEX_TEST_CLOCK=10000000000"};
    // The runs take a few milliseconds: their status texts come and go too
    // fast to be seen, so each Log waits for the rows and the worker's end (a
    // Log during the run would be refused, and the block found missing).
    RunResult r = drive(
        s,
        {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
         "click-text \"~Graphic bench\"", "wait-idle", "click-text Calc",
         "expect-rows 15001 1 60000", "wait-workers 60000", "wait-idle", "click-text Log", "wait-idle",
         "click-text \"~Mem bench\"", "wait-idle", "click-text \"Mem Read\"", "click-text Calc",
         "expect-rows 16001 9 60000", "wait-workers 60000", "wait-idle", "click-text Log", "wait-idle"},
        p);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> lines = logLines(s);
    const std::string all = readFile(s.file("KorvEx.log"));

    // 2 x 100 x 458 pixels in 10 s
    long g = blockAfter(lines, "graphic benchmark");
    ASSERT_GE(g, 0) << all;
    EXPECT_EQ(lines[g], "mode \t\t\t value \t\t\t comment");
    EXPECT_EQ(lines[g + 2], "Diagonal Lines           0.0092                       MPixel/s");
    EXPECT_EQ(lines[g + 3], std::string(89, '='));

    // one iteration of each size in 10 s
    long m = blockAfter(lines, "memory benchmark");
    ASSERT_GE(m, 0) << all;
    ASSERT_EQ(lines.size(), size_t(m) + 1 + 9 + 1) << all;
    EXPECT_EQ(lines[m], "memory benchmark \t\t value");
    EXPECT_EQ(lines[m + 1], "Mem 5 kB Read            0.0005 MB/s");
    EXPECT_EQ(lines[m + 9], "Mem 1280 kB Read         0.1311 MB/s");
    for (long i = m + 1; i <= m + 9; i++)
        EXPECT_GT(std::atof(lines[i].substr(21, 10).c_str()), 0.0) << lines[i];
    EXPECT_EQ(lines[m + 10], std::string(89, '='));
}

}  // namespace
}  // namespace korvex::e2e
