// The Monitor page in the running program: each of the five pictures opens
// over the whole desktop, shows what it draws at chosen pixels (at 1024 x
// 768 and 640 x 480), stays after a mouse click and closes on a key, after
// which the page and the notebook answer again; a Pump closed while it
// flashes is gone at once and draws no more; the page by keys alone; and a
// picture filling the SDL window of both presenters.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>

namespace korvex::e2e {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

// The sizes of the test card, worked out by hand for a desktop size.
struct Card {
    long W, H;
    long c, r, h;   // W / 15, H / 11, r / 2
    long s, sGrey;  // ramp box widths (4c) / 256 and (4r) / 256
    long rampX;     // first pixel of the colour ramps, 6c + s
    long grating;   // lines of the fine grating
    long fans;      // lines of each fan
};
void PrintTo(const Card& k, std::ostream* os) { *os << k.W << "x" << k.H; }
const Card kCards[] = {{1024, 768, 68, 69, 34, 1, 1, 409, 141, 115},
                       {640, 480, 42, 43, 21, 0, 0, 252, 89, 72}};

// White pixels of each pattern symbol in any 8 x 8 block, 0 ... 17.
const int kPatternWhite[18] = {64, 56, 48, 40, 32, 24, 16, 8, 4, 16, 16, 16, 32, 16, 32, 0, 64, 32};

// A screenshot of the desktop read in the picture's client coordinates
// (y upward); nothing where the client does not reach.
struct Picture {
    Image img;
    Window client;
    std::optional<uint32_t> at(long x, long y) const {
        const long dx = client.xLeft + x, dy = client.yBottom + y;
        if (dx < client.xLeft || dx >= client.xRight || dy < client.yBottom || dy >= client.yTop)
            return std::nullopt;
        return img.at(int(dx), int(img.height - 1 - dy));
    }
    uint32_t pel(long x, long y) const { return at(x, y).value_or(0xDEAD); }
};

const Window* pictureFrame(const std::vector<Window>& tree) {
    for (const Window& w : tree)
        if (w.id == 9000 && w.text == "KorvEx" && w.visible && w.depth == 0) return &w;
    return nullptr;
}

// The picture's client in a "tree" reply.
std::optional<Window> pictureClient(const std::vector<Window>& tree) {
    for (size_t i = 0; i + 1 < tree.size(); i++)
        if (&tree[i] == pictureFrame(tree) && tree[i + 1].className == "KorvEx") return tree[i + 1];
    return std::nullopt;
}

bool gridX(const Card& k, long x) { return (x % k.c == 0 && x <= 14 * k.c) || x == k.W - 1; }
bool gridY(const Card& k, long y) { return (y % k.r == 0 && y <= 10 * k.r) || y == k.H - 1; }

// The white pels of the 8 x 8 block at (x, y); -1 when one is neither
// white nor black. rows/cols: whether each row (column) is of one colour.
struct Block {
    int white = 0;
    bool rowsUniform = true, colsUniform = true;
};
Block block(const Picture& p, long x, long y) {
    Block b;
    for (long j = 0; j < 8; j++)
        for (long i = 0; i < 8; i++) {
            const uint32_t v = p.pel(x + i, y + j);
            if (v != kWhite && v != kBlack) return {-1, false, false};
            b.white += v == kWhite;
            b.rowsUniform = b.rowsUniform && v == p.pel(x, y + j);
            b.colsUniform = b.colsUniform && v == p.pel(x + i, y);
        }
    return b;
}

void checkLines(const Card& k, const Picture& p) {
    long wrong = 0, white = 0;
    for (long y = 0; y < k.H; y++)
        for (long x = 0; x < k.W; x++) {
            const std::optional<uint32_t> v = p.at(x, y);
            if (!v) continue;
            const bool on = gridX(k, x) || gridY(k, y);
            wrong += *v != (on ? kWhite : kBlack);
            white += *v == kWhite;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(white, 14 * (k.H - 2));
}

void checkWhite(const Card& k, const Picture& p, uint32_t all) {
    long wrong = 0;
    for (long y = 0; y < k.H - 2; y++)
        for (long x = 0; x < k.W - 2; x++) wrong += p.pel(x, y) != all;
    EXPECT_EQ(wrong, 0) << std::hex << all;
}

// PATSYM_DENSE5 on the left half, PATSYM_DENSE7 on the right.
void checkMoire(const Card& k, const Picture& p) {
    long wrong = 0, blocks = 0;
    for (long y = 0; y + 8 <= k.H - 2; y += 8)
        for (long x = 0; x + 8 <= k.W - 2; x += 8) {
            if (x < k.W / 2 && x + 8 > k.W / 2) continue;
            blocks++;
            wrong += block(p, x, y).white != (x < k.W / 2 ? 24 : 8);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(blocks, 1000);
}

void checkTestCard(const Card& k, const Picture& p) {
    const long W = k.W, H = k.H, c = k.c, r = k.r, h = k.h;
    // the centre circle of radius 4r: beyond the fans, on the middle row,
    // its one pel on each side
    {
        std::vector<long> right, left;
        for (long x = W / 2 + 3 * c + 1; x < W - 1; x++)
            if (!gridX(k, x) && p.pel(x, H / 2) == kWhite) right.push_back(x);
        for (long x = 1; x < W / 2 - 3 * c; x++)
            if (!gridX(k, x) && p.pel(x, H / 2) == kWhite) left.push_back(x);
        EXPECT_EQ(right, std::vector<long>{W / 2 + 4 * r});
        EXPECT_EQ(left, std::vector<long>{W / 2 - 4 * r});
    }
    // the four circles of radius r: every white pel off the grid (and off
    // the grey ramp drawn over one of them) lies on the ring
    const long cx[4] = {2 * r, W - 2 * r, W - 2 * r, 2 * r}, cy[4] = {9 * r, 9 * r, 2 * r, 2 * r};
    for (int n = 0; n < 4; n++) {
        SCOPED_TRACE(n);
        long ring = 0, off = 0;
        for (long y = cy[n] - r - 3; y <= cy[n] + r + 3; y++)
            for (long x = cx[n] - r - 3; x <= cx[n] + r + 3; x++) {
                if (gridX(k, x) || gridY(k, y) || p.pel(x, y) != kWhite) continue;
                if (x >= 12 * c && x <= 13 * c && y >= 4 * r && y <= 4 * r + 2 * k.sGrey + 255)
                    continue;
                const double d = std::hypot(double(x - cx[n]), double(y - cy[n]));
                (std::fabs(d - r) <= 1.0 ? ring : off)++;
            }
        EXPECT_EQ(off, 0);
        EXPECT_GE(ring, 3 * r);
    }
    // the colour ramps, pel x = rampX + i in colour i; blue where no fan crosses
    {
        long wrong = 0;
        for (long i = 0; i < 256; i++) {
            const long x = k.rampX + i;
            wrong += p.pel(x, 2 * r + 1) != uint32_t(i) << 16;
            wrong += p.pel(x, 3 * r - 1) != uint32_t(i) << 8;
            wrong += x < W / 2 && p.pel(x, 3 * r + 1) != uint32_t(i);
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(p.pel(k.rampX + 255 + k.s, 2 * r + 1), 0xFF0000u);
    EXPECT_EQ(p.pel(k.rampX + 256 + k.s, 2 * r + 1), kBlack);
    EXPECT_EQ(p.pel(k.rampX - 1, 2 * r + 1), gridX(k, k.rampX - 1) ? kWhite : kBlack);
    // the grey ramp, upward from black
    {
        long wrong = 0;
        for (long i = 0; i < 256; i++)
            wrong += p.pel(12 * c + c / 2, 4 * r + k.sGrey + i) != uint32_t(i) * 0x010101u;
        EXPECT_EQ(wrong, 0);
    }
    // the pattern chart: 18 boxes in two rows; the lower row is looked at
    // near its top, where the fans do not reach
    for (long i = 0; i < 18; i++) {
        SCOPED_TRACE(i);
        const long x = 5 * r + ((i % 9) * r) / 2 + 2;
        const Block b = block(p, x, i < 9 ? 8 * r + 2 : 8 * r - 10);
        EXPECT_EQ(b.white, kPatternWhite[i]);
        if (i == 9) {  // PATSYM_VERT
            EXPECT_TRUE(b.colsUniform && !b.rowsUniform);
        }
        if (i == 10) {  // PATSYM_HORIZ
            EXPECT_TRUE(b.rowsUniform && !b.colsUniform);
        }
    }
    // the pattern marks in the corners: rows of DENSE5, VERT, DIAG1 and
    // columns of HORIZ, DIAG2
    const int rowWhite[3] = {24, 16, 16}, colWhite[2] = {16, 32};
    for (long i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const long xl = (i * r) / 2 + 2, xr = W - ((i + 1) * r) / 2 + 2;
        for (const auto& [x, y] : {std::pair{xl, H - h + 2}, std::pair{xl, 2L},
                                   std::pair{xr, H - h + 2}, std::pair{xr, 2L}})
            EXPECT_EQ(block(p, x, y).white, rowWhite[i]) << x << "," << y;
    }
    for (long i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        const long yt = H - ((i + 2) * r) / 2 + 2, yb = ((i + 1) * r) / 2 + 2;
        for (const auto& [x, y] : {std::pair{2L, yt}, std::pair{2L, yb}, std::pair{W - h + 2, yt},
                                   std::pair{W - h + 2, yb}})
            EXPECT_EQ(block(p, x, y).white, colWhite[i]) << x << "," << y;
    }
    // the colour marks: green, red, blue in each corner
    struct Mark {
        long x, y;
        uint32_t color;
    };
    const Mark marks[] = {
        {r / 2, H - r, 0x00FF00},
        {r, H - r, 0xFF0000},
        {h, H - (3 * r) / 2, 0x0000FF},
        {r / 2, h, 0x00FF00},
        {r, h, 0xFF0000},
        {h, r, 0x0000FF},
        {W - r, H - r, 0x00FF00},
        {W - (3 * r) / 2, H - r, 0xFF0000},
        {W - r, H - (3 * r) / 2, 0x0000FF},
        {W - r, h, 0x00FF00},
        {W - (3 * r) / 2, h, 0xFF0000},
        {W - r, r, 0x0000FF},
    };
    for (const Mark& m : marks)
        EXPECT_EQ(p.pel(m.x + h / 2, m.y + h / 2), m.color) << m.x << "," << m.y;
    // the fine grating: a line at every second pel from 5c while below 9r,
    // each leaning one pel to the right
    {
        long lines = 0, wrong = 0;
        for (long x = 5 * c - 1; x <= 9 * r + 3; x++) {
            const bool on = x >= 5 * c && (x - 5 * c) % 2 == 0 && x < 9 * r;
            const uint32_t v = p.pel(x, 10 * r + 1);
            wrong += v != (on ? kWhite : kBlack);
            lines += v == kWhite;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(lines, k.grating);
        EXPECT_EQ(p.pel(5 * c + 1, 10 * r + h - 1), kWhite);
        EXPECT_EQ(p.pel(5 * c + 1, 10 * r + 1), kBlack);
    }
    // the fans: each line ends at x = W/2 +- 3c, every third pel from 3r
    // while below 8r
    for (long x : {W / 2 + 3 * c, W / 2 - 3 * c}) {
        SCOPED_TRACE(x);
        long ends = 0, wrong = 0;
        for (long y = 3 * r - 2; y < 8 * r; y++) {
            const bool end = y >= 3 * r && (y - 3 * r) % 3 == 0;
            const bool white = p.pel(x, y) == kWhite;
            wrong += white != (end || gridY(k, y));
            ends += end && white;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(ends, k.fans);
        // no line ends at 8r: the pel before such an end is black
        EXPECT_EQ(p.pel(x + (x > W / 2 ? -1 : 1), 8 * r - 1), kBlack);
    }
}

class MonitorPictures : public ::testing::TestWithParam<Card> {};

// Test card, Moire, White (clicked first), Lines, then Pump closed while it
// flashes, each by its button; then another tab.
TEST_P(MonitorPictures, EachCoversTheDesktopAndShowsItsPicture) {
    const Card k = GetParam();
    ASSERT_EQ(k.c, k.W / 15);
    Scratch s;
    Program prog;
    prog.env = {"KORVEX_DESKTOP=" + std::to_string(k.W) + "x" + std::to_string(k.H)};
    const char* const buttons[] = {"\"Test Pic\"", "Moiree", "White", "Lines"};
    std::vector<std::string> cmds = {"expect-window \"KorvEX 1.31\" 20000", "wait-idle",
                                     "click-text \"Monito~r\"", "wait-idle"};
    for (int i = 0; i < 4; i++) {
        cmds.push_back(std::string("click-text ") + buttons[i]);
        cmds.push_back("wait-idle");
        if (i == 2) {  // a click on the picture leaves it
            cmds.push_back("click 300 300");
            cmds.push_back("wait-idle");
        }
        cmds.push_back("tree");
        cmds.push_back("screenshot " + s.root() + "/pic" + std::to_string(i) + ".png");
        cmds.push_back("key Space");
        cmds.push_back("wait-idle");
        cmds.push_back("tree");
    }
    const std::vector<std::string> pump = {"click-text Pump",
                                           "sleep 700",
                                           "tree",
                                           "screenshot " + s.root() + "/pump.png",
                                           "key x",
                                           "wait-idle",
                                           "tree",
                                           "sleep 1000",
                                           "screenshot " + s.root() + "/after.png",
                                           "click-text \"~CPU bench\"",
                                           "wait-idle",
                                           "tree"};
    cmds.insert(cmds.end(), pump.begin(), pump.end());
    RunResult run = drive(s, cmds, prog);
    ASSERT_EQ(run.status, 0) << run.output;

    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        const std::vector<Window> during = parseTree(run.reply("tree", 2 * i));
        const Window* frame = pictureFrame(during);
        ASSERT_NE(frame, nullptr) << "no picture";
        EXPECT_EQ(frame->xLeft, 0);
        EXPECT_EQ(frame->yBottom, 0);
        EXPECT_EQ(frame->xRight, k.W);
        EXPECT_EQ(frame->yTop, k.H);
        EXPECT_EQ(pictureFrame(parseTree(run.reply("tree", 2 * i + 1))), nullptr)
            << "the key left the picture";
        Picture p;
        ASSERT_TRUE(
            readPng(s.root() + (i < 4 ? "/pic" + std::to_string(i) : "/pump") + ".png", p.img));
        ASSERT_EQ(p.img.width, k.W);
        std::optional<Window> client = pictureClient(during);
        ASSERT_TRUE(client);
        p.client = *client;
        switch (i) {
        case 0: checkTestCard(k, p); break;
        case 1: checkMoire(k, p); break;
        case 2: checkWhite(k, p, kWhite); break;
        case 3: checkLines(k, p); break;
        case 4: checkWhite(k, p, p.pel(1, 1)); break;
        }
    }
    // the Pump key ended it before its next flash
    const std::vector<std::string> waited = run.reply("wait-idle", 2 + 2 * 4 + 1);
    ASSERT_FALSE(waited.empty());
    EXPECT_LT(std::atol(waited[0].c_str()), 300) << waited[0];
    // nothing drew over the desktop after it: the corner shows the desktop
    Image after;
    ASSERT_TRUE(readPng(s.root() + "/after.png", after));
    EXPECT_NE(after.at(k.W - 2, 1), kWhite);
    EXPECT_NE(after.at(k.W - 2, 1), kBlack);
    // and the notebook turns on
    EXPECT_FALSE(findById(parseTree(run.reply("tree", 10)), 13003).empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, MonitorPictures, ::testing::ValuesIn(kCards),
                         [](const ::testing::TestParamInfo<Card>& i) {
                             return std::to_string(i.param.W) + "x" + std::to_string(i.param.H);
                         });

// Tab to the tabs, the tab's letter (twice: "~References" has it too),
// Enter into the page, Tab to "Test Pic", Space: the picture; Space again
// closes it, and its release presses nothing.
TEST(MonitorPageE2E, ByKeysAlone) {
    Scratch s;
    RunResult run =
        drive(s, {"expect-window \"KorvEX 1.31\" 20000", "wait-idle", "key Tab", "key r", "key r",
                  "wait-idle", "key Enter", "wait-idle", "key Tab", "wait-idle", "key Space",
                  "wait-idle", "tree", "key Space", "wait-idle", "sleep 300", "tree"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<Window> during = parseTree(run.reply("tree", 0));
    ASSERT_NE(pictureFrame(during), nullptr) << run.output;
    std::optional<Window> client = pictureClient(during);
    ASSERT_TRUE(client);
    EXPECT_TRUE(client->focus);
    const std::vector<Window> after = parseTree(run.reply("tree", 1));
    EXPECT_EQ(pictureFrame(after), nullptr);
    const std::vector<Window> button = findById(after, 30002);
    ASSERT_EQ(button.size(), 1u);
    EXPECT_TRUE(button[0].focus);
}

// The White picture in the desktop presenter's window: all of it white but
// the one-pel border; with the integrated presenter a host window of the
// whole screen.
TEST(MonitorPageE2E, APictureFillsTheSdlWindow) {
    XServer x;
    ASSERT_XSERVER_UP(x);
    {
        Scratch s;
        Program p;
        p.presenter = "desktop";
        p.env = {"DISPLAY=" + x.display(), "KORVEX_DESKTOP=800x600"};
        const std::string shot = s.root() + "/white.png";
        RunResult run =
            drive(s,
                  {"expect-window \"KorvEX 1.31\" 20000", "wait-idle 20000",
                   "click-text \"Monito~r\"", "wait-idle 20000", "click-text White",
                   "wait-idle 20000", "screenshot-window " + shot, "key Space", "wait-idle 20000"},
                  p);
        ASSERT_EQ(run.status, 0) << run.output;
        Image img;
        ASSERT_TRUE(readPng(shot, img));
        ASSERT_EQ(img.width, 800);
        ASSERT_EQ(img.height, 600);
        long wrong = 0;
        for (int y = 1; y < 599; y++)
            for (int xx = 1; xx < 799; xx++) wrong += img.at(xx, y) != kWhite;
        EXPECT_EQ(wrong, 0);
    }
    {
        Scratch s;
        Program p;
        p.presenter = "integrated";
        p.env = {"DISPLAY=" + x.display()};
        std::vector<XWindow> shown;
        std::thread look([&] {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < deadline) {
                for (const XWindow& w : topXWindows(x.display()))
                    if (w.w == 1280 && w.h == 1024) {
                        shown.push_back(w);
                        return;
                    }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        RunResult run = drive(s,
                              {"expect-window \"KorvEX 1.31\" 20000", "wait-idle 20000",
                               "click-text \"Monito~r\"", "wait-idle 20000", "click-text White",
                               "wait-idle 20000", "sleep 2000", "key Space", "wait-idle 20000"},
                              p);
        look.join();
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_EQ(shown.size(), 1u) << "no host window of the whole screen";
        EXPECT_EQ(shown[0].x, 0);
        EXPECT_EQ(shown[0].y, 0);
    }
}

}  // namespace
}  // namespace korvex::e2e
