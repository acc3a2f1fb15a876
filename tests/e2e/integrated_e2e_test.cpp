// The program on the integrated presenter of an X server of its own: each
// shown PM window is an X window of its own at its place on the screen, and
// the two go together when the frame is dragged, a message box comes and
// goes, the user clicks a host window, and the program starts again.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace korvex::e2e {
namespace {

constexpr long kScreenW = 1280;  // XServer's screen
constexpr long kScreenH = 1024;
constexpr unsigned kTitleBar = 0x8003;  // FID_TITLEBAR

// Records each distinct set of the root's children while a run lasts.
class XWatch {
public:
    explicit XWatch(std::string display)
        : display_(std::move(display)), thread_([this] { run(); }) {}
    ~XWatch() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::vector<std::vector<XWindow>> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    void run() {
        while (!stop_) {
            auto now = topXWindows(display_);
            {
                std::lock_guard lock(mutex_);
                if (seen_.empty() || seen_.back() != now) seen_.push_back(std::move(now));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    }
    std::string display_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::vector<XWindow>> seen_;
    std::thread thread_;
};

// Where a PM window of desktop rectangle w lies on the screen.
XWindow onScreen(const Window& w, const std::string& name) {
    XWindow x;
    x.name = name;
    x.x = w.xLeft;
    x.y = kScreenH - w.yTop;
    x.w = w.xRight - w.xLeft;
    x.h = w.yTop - w.yBottom;
    return x;
}

bool samePlace(const XWindow& a, const XWindow& b) {
    return a.name == b.name && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Whether some recorded moment showed exactly these windows (ids aside).
bool wasShown(const std::vector<std::vector<XWindow>>& seen, const std::vector<XWindow>& want) {
    for (const auto& moment : seen) {
        if (moment.size() != want.size()) continue;
        bool all = true;
        for (size_t i = 0; i < want.size() && all; ++i) {
            all = false;
            for (const XWindow& w : moment) all = all || samePlace(w, want[i]);
        }
        if (all) return true;
    }
    return false;
}

std::string describe(const std::vector<std::vector<XWindow>>& seen) {
    std::string out;
    for (const auto& moment : seen) {
        out += "[";
        for (const XWindow& w : moment)
            out += " \"" + w.name + "\" " + std::to_string(w.w) + "x" + std::to_string(w.h) + "+" +
                   std::to_string(w.x) + "+" + std::to_string(w.y);
        out += " ]\n";
    }
    return out;
}

class IntegratedPresenter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_XSERVER_UP(x_);
        program_.presenter = "integrated";
        program_.env = {"DISPLAY=" + x_.display()};
    }
    // The main frame and its title bar as the program shows them at its start.
    std::vector<Window> startTree() {
        RunResult run =
            drive(s_, {"expect-window \"KorvEX 1.31\" 20000", "wait-idle 20000", "tree"}, program_);
        EXPECT_EQ(run.status, 0) << run.output;
        return parseTree(run.reply("tree"));
    }
    RunResult driveWatched(const std::vector<std::string>& commands, XWatch& watch) {
        RunResult run = drive(s_, commands, program_);
        watch.stop();
        return run;
    }

    XServer x_;
    Scratch s_;
    Program program_;
};

TEST_F(IntegratedPresenter, TheFrameIsOneHostWindowThatFollowsADragAndKeepsItsPlaceAfterARestart) {
    auto tree = startTree();
    auto frame = findById(tree, 1);
    auto title = findById(tree, kTitleBar);
    ASSERT_FALSE(frame.empty());
    ASSERT_FALSE(title.empty());
    const long tx = (title[0].xLeft + title[0].xRight) / 2;
    const long ty = (title[0].yBottom + title[0].yTop) / 2;

    XWatch watch(x_.display());
    RunResult run =
        driveWatched({"expect-window \"KorvEX 1.31\" 20000", "wait-idle 20000", "sleep 600",
                      "drag " + std::to_string(tx) + " " + std::to_string(ty) + " " +
                          std::to_string(tx + 100) + " " + std::to_string(ty - 50),
                      "wait-idle 20000", "tree", "sleep 600"},
                     watch);
    ASSERT_EQ(run.status, 0) << run.output;
    auto moved = findById(parseTree(run.reply("tree")), 1);
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved[0].xLeft, frame[0].xLeft + 100);
    EXPECT_EQ(moved[0].yBottom, frame[0].yBottom - 50);
    const auto seen = watch.seen();
    // One host window of the frame's size at the frame's place, and no desktop window ...
    XWindow before = onScreen(frame[0], "KorvEX 1.31");
    EXPECT_TRUE(wasShown(seen, {before})) << describe(seen) << run.output;
    // ... and after the drag the same window moved by as much: right and down on the screen.
    XWindow after = before;
    after.x += 100;
    after.y += 50;
    EXPECT_TRUE(wasShown(seen, {after})) << describe(seen);
    EXPECT_TRUE(samePlace(onScreen(moved[0], "KorvEX 1.31"), after));

    // The next start shows it there again.
    XWatch again(x_.display());
    run = driveWatched({"expect-window \"KorvEX 1.31\" 20000", "wait-idle 20000", "sleep 600"},
                       again);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(wasShown(again.seen(), {after})) << describe(again.seen()) << run.output;
}

TEST_F(IntegratedPresenter, AMessageBoxIsASecondHostWindowCentredOnTheScreenUntilAnswered) {
    XWatch watch(x_.display());
    RunResult run = driveWatched(
        {"expect-window \"KorvEX 1.31\" 20000", "wait-idle 20000", "click-text \"~CPU bench\"",
         "wait-idle 20000", "click-text Calc",
         "expect-text 13004 \"calculating Dhrystones, stand by...\" 5000", "click-text Calc",
         "expect-window OK 5000", "wait-idle 20000", "tree", "sleep 600", "click-text OK",
         "wait-idle 20000", "sleep 600", "expect-text 13004 \"\" 120000"},
        watch);
    ASSERT_EQ(run.status, 0) << run.output;
    auto tree = parseTree(run.reply("tree"));
    std::vector<Window> tops;
    for (const Window& w : tree)
        if (w.depth == 0 && w.visible) tops.push_back(w);
    ASSERT_EQ(tops.size(), 2u) << run.output;
    const Window& box = tops[0];  // front to back
    XWindow boxOnScreen = onScreen(box, "KorvEX 1.31");
    EXPECT_LE(std::labs(boxOnScreen.x - (kScreenW - boxOnScreen.w) / 2), 1);
    EXPECT_LE(std::labs(boxOnScreen.y - (kScreenH - boxOnScreen.h) / 2), 1);
    const auto seen = watch.seen();
    EXPECT_TRUE(wasShown(seen, {onScreen(tops[1], "KorvEX 1.31"), boxOnScreen})) << describe(seen);
    // Before the program ends (and its windows with it), the answered box is gone.
    auto last = seen.rbegin();
    while (last != seen.rend() && last->empty()) ++last;
    ASSERT_NE(last, seen.rend());
    ASSERT_EQ(last->size(), 1u) << "the answered box is gone\n" << describe(seen);
    EXPECT_TRUE(samePlace((*last)[0], onScreen(tops[1], "KorvEX 1.31"))) << describe(seen);
}

TEST_F(IntegratedPresenter, FocusingAHostWindowWithTheHostActivatesAndRaisesItsPmWindow) {
    if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
    std::atomic<bool> focused{false};
    std::vector<XWindow> stacking;  // the root's children after it, top first
    std::thread user([&] {
        // once the message box is up, the user brings the main window forward
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::vector<XWindow> shown;
        while (std::chrono::steady_clock::now() < deadline &&
               (shown = topXWindows(x_.display())).size() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (shown.size() < 2) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const XWindow& frame = shown[0].w > shown[1].w ? shown[0] : shown[1];
        focused = runProcess({"/usr/bin/xdotool", "windowfocus", "--sync", frame.id},
                             {"DISPLAY=" + x_.display()})
                      .status == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        stacking = topXWindows(x_.display());
    });
    RunResult run =
        drive(s_,
              {"expect-window \"KorvEX 1.31\" 20000", "wait-idle 20000",
               "click-text \"~CPU bench\"", "wait-idle 20000", "click-text Calc",
               "expect-text 13004 \"calculating Dhrystones, stand by...\" 5000", "click-text Calc",
               "expect-window OK 5000", "sleep 3000", "wait-idle 20000", "tree", "sleep 2500",
               "click-text OK", "expect-text 13004 \"\" 120000"},
              program_);
    user.join();
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(focused);
    // the frame is in front of the message box now, in PM and on the screen
    std::vector<Window> tops;
    for (const Window& w : parseTree(run.reply("tree")))
        if (w.depth == 0 && w.visible) tops.push_back(w);
    ASSERT_EQ(tops.size(), 2u) << run.output;
    EXPECT_GT(tops[0].xRight - tops[0].xLeft, tops[1].xRight - tops[1].xLeft) << run.output;
    ASSERT_EQ(stacking.size(), 2u);
    EXPECT_GT(stacking[0].w, stacking[1].w) << "the frame's window is on top\n" << run.output;
}

TEST_F(IntegratedPresenter, TheHostWindowHasTheFramesTitleAndTheProgramsIcon) {
    std::string name, icon;
    std::thread look([&] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::vector<XWindow> shown;
        while (std::chrono::steady_clock::now() < deadline &&
               ((shown = topXWindows(x_.display())).empty() || shown[0].name.empty()))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (shown.empty()) return;
        name = shown[0].name;
        // The icon comes right after the window is made.
        auto has = [&] {
            return icon.find("(32 x 32)") != std::string::npos ||
                   icon.find("= 32, 32") != std::string::npos;
        };
        do {
            icon = runProcess({"/usr/bin/xprop", "-display", x_.display(), "-id", shown[0].id,
                               "_NET_WM_ICON"})
                       .output;
        } while (!has() && std::chrono::steady_clock::now() < deadline);
    });
    RunResult run = drive(
        s_, {"expect-window \"KorvEX 1.31\" 20000", "wait-idle 20000", "sleep 1500"}, program_);
    look.join();
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(name, "KorvEX 1.31");
    // xprop draws the icon as "Icon (32 x 32):" or lists "32, 32, ..."
    EXPECT_TRUE(icon.find("(32 x 32)") != std::string::npos ||
                icon.find("= 32, 32") != std::string::npos)
        << icon;
}

TEST_F(IntegratedPresenter, AClickOnAHostWindowReachesThePmWindowUnderIt) {
    if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
    Window tab;
    for (const Window& w : startTree())
        if (w.text == "~CPU bench" && w.visible) tab = w;
    ASSERT_NE(tab.hwnd, 0u);
    const long sx = (tab.xLeft + tab.xRight) / 2;
    const long sy = kScreenH - 1 - (tab.yBottom + tab.yTop) / 2;

    std::atomic<bool> clicked{false};
    std::thread user([&] {
        // once the host window is there, click where the tab is on the screen
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && topXWindows(x_.display()).empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        RunResult r = runProcess({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(sx),
                                  std::to_string(sy), "click", "1"},
                                 {"DISPLAY=" + x_.display()});
        clicked = r.status == 0;
    });
    // Only the CPU page has a Calc button; it exists once the page was shown.
    RunResult run = drive(
        s_, {"expect-window \"KorvEX 1.31\" 20000", "wait-idle 20000", "expect-window Calc 20000"},
        program_);
    user.join();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(IntegratedPresenter, TheSameScriptPassesWithBothPresenters) {
    const std::string script = std::string(KORVEX_E2E_DIR) + "/cpu_all.txt";
    for (const char* presenter : {"desktop", "integrated"}) {
        Scratch s;
        std::vector<std::string> argv = {KORVEX_DRIVE_BIN,
                                         "--presenter",
                                         presenter,
                                         "--timeout",
                                         "300",
                                         "--env",
                                         "KORVEX_CONFIG_DIR=" + s.config(),
                                         "--env",
                                         "DISPLAY=" + x_.display(),
                                         "--workdir",
                                         s.work(),
                                         "--script",
                                         script,
                                         "--",
                                         KORVEX_BIN};
        RunResult run = runProcess(argv, {"DISPLAY=" + x_.display()}, s.work());
        EXPECT_EQ(run.status, 0) << presenter << "\n" << run.output;
    }
}

}  // namespace
}  // namespace korvex::e2e
