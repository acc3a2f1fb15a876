// The program's windows among the desktop's own, on an X server of its own
// with a window manager (openbox) and without one: title-bar drags of every
// kind, maximize as the window manager's state, message boxes as dialogs of
// the main window, and an integer scale.
#include "e2e_support.h"
#include "host/automation_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvex::e2e {
namespace {

namespace automation = os2::host::automation;
using Clock = std::chrono::steady_clock;
constexpr long kScreenW = 1280;  // XServer's screen
constexpr long kScreenH = 1024;

const char* kOpenbox = "/usr/bin/openbox";
const char* kXdotool = "/usr/bin/xdotool";
const char* kXprop = "/usr/bin/xprop";

// openbox on the display while it lives; started() once it manages windows.
class WindowManager {
public:
    explicit WindowManager(const std::string& display) : display_(display) {
        std::string env = "DISPLAY=" + display;
        std::vector<char*> envp;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("DISPLAY=", 0) != 0) envp.push_back(*e);
        envp.push_back(env.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = {kOpenbox, "--sm-disable"};
        std::vector<char*> argp;
        for (std::string& a : args) argp.push_back(a.data());
        argp.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, kOpenbox, &fa, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~WindowManager() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Waits until the window manager names its check window on the root.
    bool started() {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && Clock::now() < deadline) {
            RunResult r = runProcess({kXprop, "-display", display_, "-root", "_NET_SUPPORTING_WM_CHECK"});
            if (r.output.find("window id #") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

private:
    std::string display_;
    pid_t pid_ = -1;
};

struct Geometry {
    long x = -1, y = -1, w = 0, h = 0;
    bool operator==(const Geometry&) const = default;
};

std::string show(const Geometry& g) {
    return std::to_string(g.w) + "x" + std::to_string(g.h) + "+" + std::to_string(g.x) + "+" +
           std::to_string(g.y);
}

// The user at the X server: xdotool and xprop.
class User {
public:
    explicit User(std::string display) : display_(std::move(display)) {}

    RunResult xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), kXdotool);
        return runProcess(args, {"DISPLAY=" + display_});
    }
    std::string xprop(const std::string& window, const std::string& property) {
        return runProcess({kXprop, "-display", display_, "-id", window, property}).output;
    }
    // The X windows named exactly so, as xdotool finds them.
    std::vector<std::string> windows(const std::string& name) {
        RunResult r = xdotool({"search", "--name", "^" + name + "$"});
        std::vector<std::string> ids;
        for (const std::string& l : r.lines)
            if (!l.empty()) ids.push_back(l);
        return ids;
    }
    Geometry geometry(const std::string& id) {
        Geometry g;
        RunResult r = xdotool({"getwindowgeometry", "--shell", id});
        for (const std::string& l : r.lines) {
            if (l.rfind("X=", 0) == 0) g.x = std::atol(l.c_str() + 2);
            if (l.rfind("Y=", 0) == 0) g.y = std::atol(l.c_str() + 2);
            if (l.rfind("WIDTH=", 0) == 0) g.w = std::atol(l.c_str() + 6);
            if (l.rfind("HEIGHT=", 0) == 0) g.h = std::atol(l.c_str() + 7);
        }
        return g;
    }
    // Waits up to 20 s until test(geometry) holds; the last geometry seen.
    template <class Test>
    Geometry waitFor(const std::string& id, Test test) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        Geometry g = geometry(id);
        while (!test(g) && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            g = geometry(id);
        }
        return g;
    }
    // Waits until the window has stayed put for half a second.
    Geometry settled(const std::string& id) {
        Geometry last = geometry(id);
        auto since = Clock::now();
        const auto deadline = since + std::chrono::seconds(20);
        while (Clock::now() < deadline && Clock::now() - since < std::chrono::milliseconds(500)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Geometry g = geometry(id);
            if (!(g == last)) {
                last = g;
                since = Clock::now();
            }
        }
        return last;
    }
    static std::string n(long v) { return std::to_string(v); }

private:
    std::string display_;
};

// Where the main frame's parts lie, from its top-left corner, screen pixels
// down and right: taken once from a first start on the integrated presenter.
struct Layout {
    long titleX = 0, titleY = 0;  // a point of the title bar
    long cpuTabX = 0, cpuTabY = 0;
    long fpuTabX = 0, fpuTabY = 0;
    long calcX = 0, calcY = 0;
};

Layout frameLayout(const std::string& display) {
    Scratch s;
    Program p;
    p.presenter = "integrated";
    p.env = {"DISPLAY=" + display};
    RunResult run = drive(s,
                          {"expect-window \"KorvEX 1.31\" 20000", "wait-idle 20000", "tree",
                           "click-text \"~CPU bench\"", "wait-idle 20000", "expect-window Calc 20000",
                           "tree"},
                          p);
    Layout l;
    EXPECT_EQ(run.status, 0) << run.output;
    auto first = parseTree(run.reply("tree"));
    auto second = parseTree(run.reply("tree", 1));
    auto frame = findById(first, 1);
    auto title = findById(first, 0x8003);
    if (frame.empty() || title.empty()) return l;
    auto at = [&](const Window& w, long& x, long& y) {
        x = (w.xLeft + w.xRight) / 2 - frame[0].xLeft;
        y = frame[0].yTop - (w.yBottom + w.yTop) / 2;
    };
    at(title[0], l.titleX, l.titleY);
    for (const Window& w : first)
        if (w.text == "~CPU bench" && w.visible) at(w, l.cpuTabX, l.cpuTabY);
    for (const Window& w : first)
        if (w.text == "~FPU bench" && w.visible) at(w, l.fpuTabX, l.fpuTabY);
    for (const Window& w : second)
        if (w.text == "Calc" && w.visible) at(w, l.calcX, l.calcY);
    return l;
}

class DesktopCitizen : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (x_.display().empty()) GTEST_SKIP() << "no Xvfb on this machine";
        if (access(kXdotool, X_OK) != 0 || access(kXprop, X_OK) != 0)
            GTEST_SKIP() << "xdotool or xprop is not installed";
        if (GetParam()) {
            if (access(kOpenbox, X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
            wm_ = std::make_unique<WindowManager>(x_.display());
            ASSERT_TRUE(wm_->started()) << "openbox did not start";
        }
    }
    XServer x_;
    std::unique_ptr<WindowManager> wm_;
};

TEST_P(DesktopCitizen, DragsMaximizeAndMessageBoxesAreTheDesktopsOwn) {
    const bool withWm = GetParam();
    const Layout layout = frameLayout(x_.display());
    ASSERT_GT(layout.calcX, 0) << "the frame's layout";

    User user(x_.display());
    std::map<std::string, std::string> failures;  // what the user saw go wrong
    Geometry finalPlace;
    std::string mainId;
    Scratch s;
    // The driver writes this once it has seen the message box; the user
    // answers the box only then, so that the driver cannot miss it.
    const std::string boxSeen = s.root() + "/box-seen.png";
    std::thread userThread([&] {
        auto fail = [&](const std::string& what, const std::string& detail) {
            failures[what] = detail;
        };
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (mainId.empty() && Clock::now() < deadline) {
            auto ids = user.windows("KorvEX 1.31");
            if (!ids.empty()) mainId = ids[0];
            else std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (mainId.empty()) return fail("start", "no main window");
        Geometry g = user.settled(mainId);
        // The first start: centred on the screen.
        if (std::labs(g.x - (kScreenW - g.w) / 2) > 1 || std::labs(g.y - (kScreenH - g.h) / 2) > 1)
            fail("centred", show(g));

        // A drag of one pointer jump.
        const long tx = g.x + layout.titleX, ty = g.y + layout.titleY;
        user.xdotool({"mousemove", "--sync", User::n(tx), User::n(ty), "mousedown", "1",
                      "mousemove", User::n(tx + 100), User::n(ty + 100), "mouseup", "1"});
        Geometry want{g.x + 100, g.y + 100, g.w, g.h};
        Geometry got = user.waitFor(mainId, [&](const Geometry& now) { return now == want; });
        if (!(got == want)) fail("jump drag", show(got) + " instead of " + show(want));
        g = user.settled(mainId);

        // A drag in small steps.
        const long sx = g.x + layout.titleX, sy = g.y + layout.titleY;
        user.xdotool({"mousemove", "--sync", User::n(sx), User::n(sy), "mousedown", "1"});
        for (int step = 1; step <= 10; ++step)
            user.xdotool({"mousemove", "--sync", User::n(sx - step * 5), User::n(sy + step * 4)});
        user.xdotool({"mouseup", "1"});
        want = Geometry{g.x - 50, g.y + 40, g.w, g.h};
        got = user.waitFor(mainId, [&](const Geometry& now) { return now == want; });
        if (!(got == want)) fail("stepped drag", show(got) + " instead of " + show(want));
        const Geometry normal = user.settled(mainId);

        // A double click on the title bar maximizes: the whole screen (the work area).
        user.xdotool({"mousemove", "--sync", User::n(normal.x + layout.titleX),
                      User::n(normal.y + layout.titleY), "click", "--repeat", "2", "--delay",
                      "60", "1"});
        got = user.waitFor(mainId, [&](const Geometry& now) {
            return now.x <= 0 && now.y <= 0 && now.x + now.w >= kScreenW &&
                   now.y + now.h >= kScreenH;
        });
        if (!(got.x <= 0 && got.y <= 0 && got.x + got.w >= kScreenW && got.y + got.h >= kScreenH))
            fail("maximized", show(got));
        if (withWm) {
            auto maximizedState = [](const std::string& st) {
                return st.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
                       st.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
            };
            std::string state = user.xprop(mainId, "_NET_WM_STATE");
            // The geometry and the state may come in either order.
            const auto stateDeadline = Clock::now() + std::chrono::seconds(20);
            while (!maximizedState(state) && Clock::now() < stateDeadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                state = user.xprop(mainId, "_NET_WM_STATE");
            }
            if (state.find("_NET_WM_STATE_MAXIMIZED_VERT") == std::string::npos ||
                state.find("_NET_WM_STATE_MAXIMIZED_HORZ") == std::string::npos)
                fail("maximized state", state);
            // Inside the work area exactly, as the window manager maximizes.
            if (!(got == Geometry{0, 0, kScreenW, kScreenH})) fail("work area", show(got));
        }
        // ... and again restores it.
        user.xdotool({"mousemove", "--sync", User::n(layout.titleX + 300), "10", "click",
                      "--repeat", "2", "--delay", "60", "1"});
        got = user.waitFor(mainId, [&](const Geometry& now) { return now == normal; });
        if (!(got == normal)) fail("restored", show(got) + " instead of " + show(normal));
        if (withWm) {
            std::string state = user.xprop(mainId, "_NET_WM_STATE");
            const auto stateDeadline = Clock::now() + std::chrono::seconds(20);
            while (state.find("MAXIMIZED") != std::string::npos && Clock::now() < stateDeadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                state = user.xprop(mainId, "_NET_WM_STATE");
            }
            if (state.find("MAXIMIZED") != std::string::npos) fail("restored state", state);
        }

        // The driver goes on once the CPU page shows: Calc while a run goes
        // on brings a message box, a dialog of the main window.
        user.xdotool({"mousemove", "--sync", User::n(normal.x + layout.cpuTabX),
                      User::n(normal.y + layout.cpuTabY), "click", "1"});
        // The pointer leaves the window: the driver's clicks on Calc come
        // from the automation, and a window that changes under a resting
        // pointer gets crossing events, which would move PM's pointer away
        // between the driver's press and its release.
        const long awayX = normal.x + normal.w + 20 < kScreenW ? normal.x + normal.w + 20 : 5;
        user.xdotool({"mousemove", "--sync", User::n(awayX), User::n(kScreenH - 5)});
        std::string box;
        const auto boxDeadline = Clock::now() + std::chrono::seconds(30);
        while (box.empty() && Clock::now() < boxDeadline) {
            for (const std::string& id : user.windows(".*KorvEX.*"))
                if (id != mainId) box = id;
            if (box.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (box.empty()) {
            std::string all;
            for (const std::string& id : user.windows(".*"))
                all += " " + id + ":" + show(user.geometry(id));
            return fail("message box", "none came; windows" + all + "; tab " +
                                           User::n(layout.cpuTabX) + "," + User::n(layout.cpuTabY) +
                                           " calc " + User::n(layout.calcX) + "," +
                                           User::n(layout.calcY));
        }
        const std::string transient = user.xprop(box, "WM_TRANSIENT_FOR");
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", std::strtoul(mainId.c_str(), nullptr, 10));
        if (transient.find(std::string("window id # ") + hex) == std::string::npos)
            fail("transient", transient + " (main window " + hex + ")");
        const std::string type = user.xprop(box, "_NET_WM_WINDOW_TYPE");
        if (type.find("_NET_WM_WINDOW_TYPE_DIALOG") == std::string::npos) fail("dialog", type);
        const auto seenDeadline = Clock::now() + std::chrono::seconds(30);
        while (access(boxSeen.c_str(), F_OK) != 0 && Clock::now() < seenDeadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        user.xdotool({"windowfocus", "--sync", box});
        user.xdotool({"key", "Return"});
        finalPlace = normal;
        // Answered: the FPU page tells the driver the user is done.
        const auto goneDeadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < goneDeadline && user.windows(".*KorvEX.*").size() > 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        user.xdotool({"mousemove", "--sync", User::n(normal.x + layout.fpuTabX),
                      User::n(normal.y + layout.fpuTabY), "click", "1"});
    });
    Program p;
    p.presenter = "integrated";
    p.env = {"DISPLAY=" + x_.display()};
    RunResult run = drive(s,
                          {"expect-window \"KorvEX 1.31\" 20000", "wait-idle 20000",
                           "expect-window Calc 120000", "wait-idle 20000", "click-text Calc",
                           "expect-text 13004 \"calculating Dhrystones, stand by...\" 5000",
                           "click-text Calc", "expect-window OK 5000", "screenshot " + boxSeen,
                           "expect-window Linpack 120000",
                           "wait-idle 20000", "tree",
                           // the run ends before the program does
                           "click-text \"~CPU bench\"", "expect-text 13004 \"\" 300000"},
                          p);
    userThread.join();
    EXPECT_EQ(run.status, 0) << run.output;
    for (const auto& [what, detail] : failures) ADD_FAILURE() << what << ": " << detail;
    // The PM frame is where its host window is.
    auto frame = findById(parseTree(run.reply("tree")), 1);
    ASSERT_FALSE(frame.empty()) << run.output;
    EXPECT_EQ(frame[0].xLeft, finalPlace.x);
    EXPECT_EQ(kScreenH - frame[0].yTop, finalPlace.y);
}

// KORVEX_SCALE=2: each pixel of the desktop is 2 x 2 screen pixels, sharp
// (no smoothing), and a click on the screen reaches what is drawn there.
TEST(DesktopScale, TwoScreenPixelsAPixelSharpAndInputMappedBack) {
    XServer x;
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb on this machine";
    if (access(kXdotool, X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
    Program p;
    p.presenter = "integrated";
    p.env = {"DISPLAY=" + x.display(), "KORVEX_SCALE=2"};
    Scratch first;
    RunResult look = drive(first, {"expect-window \"KorvEX 1.31\" 20000", "wait-idle 20000", "desktop", "tree"}, p);
    ASSERT_EQ(look.status, 0) << look.output;
    ASSERT_EQ(look.reply("desktop"), std::vector<std::string>{"640 512"});
    auto tree = parseTree(look.reply("tree"));
    auto frame = findById(tree, 1);
    ASSERT_FALSE(frame.empty());
    Window tab;
    for (const Window& w : tree)
        if (w.text == "~Settings" && w.visible) tab = w;
    ASSERT_NE(tab.hwnd, 0u);
    // A point of the tab that lies on the desktop, on the screen: twice as far.
    const long tx = (tab.xLeft + std::min(tab.xRight, 640L)) / 2;
    const long ty = (tab.yBottom + tab.yTop) / 2;
    const long sx = tx * 2, sy = (512 - 1 - ty) * 2;

    User user(x.display());
    Geometry hostWindow;
    std::thread userThread([&] {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        std::vector<std::string> ids;
        while (ids.empty() && Clock::now() < deadline) {
            ids = user.windows("KorvEX 1.31");
            if (ids.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (ids.empty()) return;
        hostWindow = user.settled(ids[0]);
        user.xdotool({"mousemove", "--sync", User::n(sx), User::n(sy), "click", "1"});
    });
    Scratch s;
    const std::string shot = s.root() + "/scale2.png";
    RunResult run = drive(s,
                          {"expect-window \"KorvEX 1.31\" 20000", "wait-idle 20000",
                           "screenshot-window " + shot, "expect-window Refresh 30000"},
                          p);
    userThread.join();
    EXPECT_EQ(run.status, 0) << run.output;
    // The host window is the frame, twice as large, twice as far from the corner.
    const long w = frame[0].xRight - frame[0].xLeft, h = frame[0].yTop - frame[0].yBottom;
    EXPECT_EQ(hostWindow, (Geometry{frame[0].xLeft * 2, (512 - frame[0].yTop) * 2, w * 2, h * 2}));
    Image img;
    ASSERT_TRUE(readPng(shot, img));
    ASSERT_EQ(img.width, w * 2);
    ASSERT_EQ(img.height, h * 2);
    long blurred = 0, colours = 0;
    uint32_t last = img.at(0, 0);
    for (int y = 0; y + 1 < img.height; y += 2)
        for (int x = 0; x + 1 < img.width; x += 2) {
            const uint32_t c = img.at(x, y);
            if (img.at(x + 1, y) != c || img.at(x, y + 1) != c || img.at(x + 1, y + 1) != c) ++blurred;
            if (c != last) ++colours;
            last = c;
        }
    EXPECT_EQ(blurred, 0) << "2 x 2 blocks of more than one colour";
    EXPECT_GT(colours, 1000) << "the window shows its picture";
}

// Ctrl+C and Ctrl+Insert in a list put the selected row on the clipboard:
// its cells as shown, separated by tabs.
TEST(ListCopy, CtrlCAndCtrlInsertCopyTheSelectedRow) {
    Scratch s;
    RunResult run = drive(s, {"expect-window \"KorvEX 1.31\" 20000", "click-text ~Settings",
                              "wait-idle", "click-id 1001", "wait-idle", "key Ctrl+C", "wait-idle",
                              "clipboard", "key Down", "wait-idle", "key Ctrl+Insert", "wait-idle",
                              "clipboard", "rows 1001"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> rows = run.reply("rows");
    ASSERT_GT(rows.size(), 2u);
    std::vector<std::string> copied;
    for (int n = 0; n < 2; ++n) {
        const auto reply = run.reply("clipboard", n);
        ASSERT_EQ(reply.size(), 1u) << run.output;
        auto words = automation::splitWords(reply[0]);
        ASSERT_TRUE(words && words->size() == 1) << reply[0];
        std::string text = (*words)[0];
        // One line, whatever the line end.
        ASSERT_TRUE(text.size() > 1 && text.back() == '\n') << text;
        text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        EXPECT_NE(text.find('\t'), std::string::npos) << text;
        copied.push_back(text);
    }
    // The clicked row, then the one below it.
    size_t at = 0;
    while (at < rows.size() && rows[at] != copied[0]) ++at;
    ASSERT_LT(at + 1, rows.size()) << copied[0];
    EXPECT_EQ(copied[1], rows[at + 1]);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, DesktopCitizen, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

}  // namespace
}  // namespace korvex::e2e
