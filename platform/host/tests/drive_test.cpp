// End to end: korvex-drive runs platform_demo, headless and in a real SDL
// window on Xvfb, and acts on it as a user would.
#include "host/png_file.h"
#include "run_process.h"

#include <os2/os2def.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace os2::host {
namespace {

using testing::runProcess;
using testing::RunResult;

// One limit, in milliseconds, for a whole run of the driver with all its commands. A run that
// hangs comes back with timedOut set, which the tests check before they look at the exit code.
constexpr int kRunTimeoutMs = 90000;

// Must agree with the 1024x768 given in KORVEX_DESKTOP below, since pmPixel turns bottom-up PM
// rows into top-down image rows with it: PM row 0 is image row 767.
constexpr int kDesktopHeight = 768;

// Each test gets a fresh temporary directory, which is the program's working directory as well as
// the place for its images, so runs share no files.
class DriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/korvex-drive-test-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string file(const std::string& name) const { return dir_ + "/" + name; }

    // korvex-drive with the given options and commands against the demo.
    RunResult drive(const std::vector<std::string>& commands,
                    std::vector<std::string> options = {}) {
        std::vector<std::string> argv{KORVEX_DRIVE};
        // Headless is only the default for an empty list: a caller that passes options of its own
        // must name the presenter among them.
        if (options.empty()) options = {"--presenter", "headless"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"--workdir", dir_, "--env", "KORVEX_DESKTOP=1024x768"});
        // Every command travels as its own -e pair, so {"wait-idle", "ping"} becomes -e wait-idle
        // -e ping and runs in that order.
        for (const auto& c : commands) {
            argv.push_back("-e");
            argv.push_back(c);
        }
        // What follows the two dashes is the program to run, not an option of the driver.
        argv.push_back("--");
        argv.push_back(KORVEX_DEMO);
        return runProcess(argv, {}, kRunTimeoutMs);
    }

    std::string dir_;
};

// The pixel at desktop PM coordinates in a desktop screenshot.
uint32_t pmPixel(const Image& image, int x, int y) { return image.at(x, kDesktopHeight - 1 - y); }

// The lower-left corner of the window of that class in a tree reply.
std::optional<POINTL> cornerOf(const std::string& out, const std::string& className) {
    // The closing quote is part of the search, so a class whose name merely begins the same way
    // does not match. The first match in the output wins.
    size_t at = out.find("class=\"" + className + "\"");
    if (at == std::string::npos) return std::nullopt;
    // Searching on from the class finds the rect of the same window, because a tree line gives the
    // class before the rect.
    size_t rect = out.find(" rect=", at);
    long x = 0, y = 0;
    // Only the first two of the four numbers are read: " rect=120,140,760,540" gives the corner
    // 120,140.
    if (rect == std::string::npos || std::sscanf(out.c_str() + rect, " rect=%ld,%ld", &x, &y) != 2)
        return std::nullopt;
    return POINTL{static_cast<LONG>(x), static_cast<LONG>(y)};
}

TEST_F(DriveTest, HeadlessClickKeysTreeAndScreenshot) {
    // The driver's own directory, apart from the program's and from other
    // runs of this test.
    const std::filesystem::path beside = file("beside"), before = std::filesystem::current_path();
    // A place apart from --workdir makes it visible whose directory a relative screenshot path is
    // resolved against.
    std::filesystem::create_directory(beside);
    std::filesystem::current_path(beside);
    // The destructor restores the directory even when an ASSERT leaves the test early, and it does
    // so before TearDown deletes the tree that holds the current one.
    struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{before};
    // The counter in window 101 goes from 0 to 1 by the click on the text and to 2 by the click on
    // the id, so both ways must reach the same button. Window 102 shows the last key, which tells
    // characters, virtual keys and the shift state apart.
    auto r = drive(
        {
            "wait-idle",
            "expect-window \"KorvEX platform demo\"",
            "tree",
            "expect-text 101 \"Clicks: 0\"",
            "click-text \"Press me\"",
            "wait-idle",
            "expect-text 101 \"Clicks: 1\"",
            "click-id 100",
            "expect-text 101 \"Clicks: 2\"",
            "type \"q\"",
            "expect-text 102 \"Key: q\"",
            "key Tab",
            "expect-text 102 \"Key: VK 6\"",
            "key Shift+Tab",
            "expect-text 102 \"Key: VK 7 shift\"",
            "key Shift+F3",
            "expect-text 102 \"Key: VK 34 shift\"",
            "wait-idle",
            "text 101",
            "screenshot shot.png",
            "screenshot part.png 150 360 60 60",
        },
        {"--presenter", "headless"});
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;

    // Every command is echoed and answered.
    EXPECT_NE(r.out.find("> click-text \"Press me\"\nOK\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("> text 101\nOK\n\"Clicks: 2\"\n"), std::string::npos) << r.out;
    // The tree shows the frame at the top level, its title bar and client
    // one level down, and the client's children below that.
    EXPECT_NE(r.out.find("\n0x"), std::string::npos) << r.out;
    // The rect is the lower-left corner followed by width and height, in desktop coordinates with
    // y going up.
    EXPECT_NE(
        r.out.find(" class=\"#1\" id=1 text=\"KorvEX platform demo\" rect=120,140,760,540 visible"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n  0x"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" class=\"#9\" id=32771 text=\"KorvEX platform demo\""), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n    0x"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" class=\"DemoPush\" id=100 text=\"Press me\""), std::string::npos)
        << r.out;
    // The colour boxes are placed relative to the client, so the pixel checks start from its
    // corner and not from the frame's.
    auto client = cornerOf(r.out, "DemoClient");
    ASSERT_TRUE(client) << r.out;

    // The screenshot lands beside the driver, not in the program's directory.
    EXPECT_FALSE(std::filesystem::exists(file("shot.png")));
    auto shot = readPng(beside / "shot.png");
    ASSERT_TRUE(shot) << "shot.png";
    EXPECT_EQ(shot->width, 1024);
    EXPECT_EQ(shot->height, kDesktopHeight);
    // The client's first colour box (red) at (20..79, 220..279), the well at (180..619, 20..99).
    EXPECT_EQ(pmPixel(*shot, client->x + 50, client->y + 250), 0xff0000u);
    // Column 19 lies just left of the box, which starts at 20, so it must still have the
    // background colour found near the client's corner.
    EXPECT_EQ(pmPixel(*shot, client->x + 19, client->y + 250),
              pmPixel(*shot, client->x + 10, client->y + 10));
    EXPECT_EQ(pmPixel(*shot, client->x + 400, client->y + 30), 0xffffffu);

    auto part = readPng(beside / "part.png");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width, 60);
    EXPECT_EQ(part->height, 60);
    // The part covers PM rows 360 to 419. Its top row is PM row 419, which is image row 767 - 419
    // = 348, the same as 768 - 420.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(part->at(x, y), shot->at(150 + x, kDesktopHeight - 420 + y));
}

TEST_F(DriveTest, FailedCommandsGiveStatusOne) {
    struct Case {
        std::string command;
        std::string reply;
    };
    // Each case fails for a reason of its own: no such text, a wrong value, no such window, an
    // unknown modifier, a presenter without a window, and too many arguments.
    const Case cases[] = {
        {"click-text \"Nothing like this\"",
         "ERR no visible window with text \"Nothing like this\""},
        {"expect-text 101 \"Clicks: 9\" 100",
         "ERR window 101: expected \"Clicks: 9\", got \"Clicks: 0\""},
        {"expect-window \"Nowhere\" 100", "ERR no visible window with text \"Nowhere\""},
        {"key Hyper+Q", "ERR unknown modifier 'Hyper'"},
        {"screenshot-window w.png", "ERR no window: the presenter is headless"},
        {"wait-idle 1 2", "ERR usage: wait-idle"},
    };
    for (const auto& c : cases) {
        // The failing command stops the script: the ping after it never runs.
        auto r = drive({"wait-idle", c.command, "ping"});
        ASSERT_FALSE(r.timedOut) << r.out;
        EXPECT_EQ(r.exitCode, 1) << c.command << "\n" << r.out;
        // The reply is matched as the start of the answer, directly after the echoed command, so
        // more text may follow it.
        EXPECT_NE(r.out.find("> " + c.command + "\n" + c.reply), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("> ping"), std::string::npos) << r.out;
    }
}

TEST_F(DriveTest, SignalsAndCloseEndTheProgramCleanly) {
    // The script's end closes the program too, even right after its start.
    const std::vector<std::vector<std::string>> scripts{{"wait-idle", "signal TERM"},
                                                        {"wait-idle", "signal INT"},
                                                        {"wait-idle", "close"},
                                                        {"quit"},
                                                        {"ping"}};
    // Exit code 0 means that the driver saw an orderly end, whether by a signal, by a close, or
    // because the script ran out.
    for (const auto& script : scripts) {
        const std::string last = script.back();
        auto r = drive(script);
        ASSERT_FALSE(r.timedOut) << r.out;
        EXPECT_EQ(r.exitCode, 0) << last << "\n" << r.out;
    }
}

TEST_F(DriveTest, ACrashIsReported) {
    // SIGKILL cannot be handled: the driver must see the program die.
    auto r = drive({"wait-idle", "signal KILL"});
    ASSERT_FALSE(r.timedOut) << r.out;
    // Status 2 sets a program that died apart from a failed command, which gives 1.
    EXPECT_EQ(r.exitCode, 2) << r.out;
}

// The SDL window on a virtual X display shows exactly what headless draws.
TEST_F(DriveTest, SdlWindowOnXvfbEqualsHeadless) {
    const std::string xvfb = testing::findOnPath("Xvfb");
    if (xvfb.empty() || testing::findOnPath("xvfb-run").empty())
        GTEST_SKIP() << "Xvfb is not installed";

    testing::Background server;
    // Xvfb picks a free display number itself and writes it to descriptor 3. With -noreset the
    // server does not start over when its last client leaves, as happens between the two scenes.
    // The screen is larger than the 1024x768 desktop, so the window fits on it unscaled.
    const std::string display = server.startWithReportFd(
        {xvfb, "-noreset", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        120000);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    const std::vector<std::string> scene1{"wait-idle", "expect-window \"KorvEX platform demo\"",
                                          "wait-idle"};
    std::vector<std::string> scene2 = scene1;
    scene2.insert(scene2.end(), {"click-text \"Press me\"", "type \"z\"", "wait-idle",
                                 "expect-text 101 \"Clicks: 1\"", "wait-idle"});

    // The scene is taken by value, so the shots are added to a copy. Only the SDL run asks for the
    // window, as that command fails when headless. The paths are absolute because relative ones
    // would land beside the driver.
    auto withShots = [&](std::vector<std::string> scene, const std::string& prefix, bool window) {
        scene.push_back("screenshot " + file(prefix + "-desktop.png"));
        if (window) scene.push_back("screenshot-window " + file(prefix + "-window.png"));
        return scene;
    };
    const std::vector<std::string> sdl{"--presenter",         "sdl",   "--env",
                                       "DISPLAY=:" + display, "--env", "SDL_VIDEODRIVER=x11"};

    // The second scene repeats the first and then clicks and types, so it also covers the upload
    // of changes after the first picture. Its images are named after-headless-desktop.png,
    // after-sdl-window.png and after-sdl-desktop.png.
    for (const auto& [scene, name] :
         {std::pair{scene1, std::string("first")}, std::pair{scene2, std::string("after")}}) {
        auto h = drive(withShots(scene, name + "-headless", false));
        ASSERT_EQ(h.exitCode, 0) << h.out;
        auto s = drive(withShots(scene, name + "-sdl", true), sdl);
        ASSERT_EQ(s.exitCode, 0) << s.out;

        auto headless = readPng(file(name + "-headless-desktop.png"));
        auto window = readPng(file(name + "-sdl-window.png"));
        auto desktop = readPng(file(name + "-sdl-desktop.png"));
        ASSERT_TRUE(headless && window && desktop) << name;
        ASSERT_EQ(window->width, headless->width);
        ASSERT_EQ(window->height, headless->height);
        // Window differences are counted over the whole image instead of stopping at the first, so
        // a failure shows how far off it is. A wrong desktop pixel stops at once, since the
        // drawing itself then differs and not just its presentation.
        size_t differing = 0;
        for (size_t i = 0; i < headless->pixels.size(); ++i) {
            differing += window->pixels[i] != headless->pixels[i];
            ASSERT_EQ(desktop->pixels[i], headless->pixels[i]) << name << " desktop pixel " << i;
        }
        EXPECT_EQ(differing, 0u) << name << ": the window differs from headless in " << differing
                                 << " pixels";
    }
}

}  // namespace
}  // namespace os2::host
