// The Dive bench page in the running program: a bandwidth run on the real
// clock shows the screen's image scrolled down while it runs (headless, and
// in the SDL window of an X server of its own), adds its row with a positive
// figure and Log writes the block without a closing line; a 640 x 480
// desktop, whose card would carry 2 MB, is refused with the message.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace korvex::e2e {
namespace {

const char* const kTitle = "KorvEX 1.31";
// no DRM card: the video memory is what a card for the desktop's mode carries
const char* const kNoDrm = "KORVEX_DRM_ROOT=/nonexistent";

// How many lines of `during` are lines of `before`, and how many of them are
// not where they were. The screen changes frame by frame while it is copied,
// so a screenshot may hold lines of several frames.
std::pair<int, int> movedLines(const Image& before, const Image& during) {
    auto line = [](const Image& im, int r) {
        return std::vector<uint32_t>(im.px.begin() + long(r) * im.width,
                                     im.px.begin() + long(r + 1) * im.width);
    };
    std::set<std::vector<uint32_t>> lines;
    for (int r = 0; r < before.height; r++) lines.insert(line(before, r));
    int found = 0, moved = 0;
    for (int r = 0; r < during.height; r++) {
        const std::vector<uint32_t> l = line(during, r);
        if (!lines.count(l)) continue;
        found++;
        moved += l != line(before, r);
    }
    return {found, moved};
}

void bandwidthRun(bool window) {
    Scratch s;
    const std::string before = s.root() + "/before.png", during = s.root() + "/during.png";
    const std::string shot = window ? "screenshot-window " : "screenshot ";
    Program p;
    p.env = {kNoDrm};
    if (window) {
        static XServer x;
        ASSERT_XSERVER_UP(x);
        p.presenter = "sdl";
        p.env.push_back("DISPLAY=" + x.display());
    }
    RunResult r = drive(
        s,
        {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
         "click-text \"Dive benc~h\"", "wait-idle", "sleep 500", shot + before, "click-text Calc",
         "expect-window \"KorvEx dive\" 10000", "sleep 1500", "tree", shot + during,
         "expect-rows 17001 1 180000", "wait-workers 180000", "wait-idle", "tree", "click-text Log", "wait-idle"},
        p);
    ASSERT_RUN_OK(r);

    // the window covers the desktop while it runs, and is gone after
    bool full = false;
    for (const Window& w : parseTree(r.reply("tree", 0)))
        full |= w.text == "KorvEx dive" && w.visible && w.xLeft == 0 && w.yBottom == 0 &&
                w.xRight >= 1024 && w.yTop >= 768;
    EXPECT_TRUE(full) << r.output;
    for (const Window& w : parseTree(r.reply("tree", 1))) EXPECT_NE(w.text, "KorvEx dive");

    // what the screen showed, moved down and wrapped
    Image a, b;
    ASSERT_TRUE(readPng(before, a));
    ASSERT_TRUE(readPng(during, b));
    ASSERT_EQ(a.height, 768);
    ASSERT_EQ(b.height, 768);
    auto [found, moved] = movedLines(a, b);
    EXPECT_GT(found, 768 * 3 / 4);
    EXPECT_GT(moved, 100) << "the image has not moved";

    std::vector<std::string> log = logLines(s);
    ASSERT_GE(log.size(), 5u) << readFile(s.file("KorvEx.log"));
    const size_t n = log.size();
    EXPECT_EQ(log[n - 5], std::string(90, '='));
    EXPECT_EQ(log[n - 4], "dive benchmark");
    EXPECT_EQ(log[n - 3], "dive benchmark \t\t\t value \t\t\t comment");
    EXPECT_EQ(log[n - 2], "");
    // the last line is the row: no closing line
    const std::string& row = log[n - 1];
    EXPECT_EQ(row.substr(0, 21), "Dive Bandwidth       ");
    EXPECT_GT(std::atof(row.substr(21, 10).c_str()), 0.0) << row;
    EXPECT_EQ(row.substr(32), std::string(26, ' ') + "MB/s");
}

TEST(DivePageE2E, BandwidthShowsTheScrollingScreenAndAddsItsRow) { bandwidthRun(false); }

TEST(DivePageE2E, TheScrollingScreenShowsInTheSdlWindow) { bandwidthRun(true); }

TEST(DivePageE2E, ADesktopTooSmallForFourMegabytesIsRefused) {
    Scratch s;
    Program p;
    p.env = {kNoDrm, "KORVEX_DESKTOP=640x480"};
    RunResult r = drive(s,
                        {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
                         "click-text \"Dive benc~h\"", "wait-idle", "click-text Calc",
                         "expect-window \"Not enough Video Memory to run test. Required: 4mb\" "
                         "10000",
                         "click-text OK", "wait-idle", "tree", "expect-text 17004 \"\" 1000",
                         "click-text Log", "wait-idle"},
                        p);
    ASSERT_RUN_OK(r);
    for (const Window& w : parseTree(r.reply("tree"))) EXPECT_NE(w.text, "KorvEx dive");
    // nothing ran: the block has no row
    std::vector<std::string> log = logLines(s);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.back(), "");
    EXPECT_EQ(log[log.size() - 2], "dive benchmark \t\t\t value \t\t\t comment");
}

}  // namespace
}  // namespace korvex::e2e
