// The program on the SDL presenter of an X server of its own: the host
// window carries the program's title and icon and shows the desktop.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;

TEST(SdlWindow, HostWindowHasTitleAndIconAndShowsTheDesktop) {
    XServer x;
    ASSERT_XSERVER_UP(x);
    Scratch s;
    std::string shot = s.root() + "/window.png";
    Program p;
    p.presenter = "sdl";
    p.env = {"DISPLAY=" + x.display()};
    std::vector<std::string> argv =
        driveArgv(s,
                  {"expect-window \"KorvEX 1.31\" 20000", "wait-idle 20000",
                   "screenshot-window " + shot, "sleep 3000"},
                  p);
    RunResult run;
    std::thread driver([&] { run = runProcess(argv, {"DISPLAY=" + x.display()}); });

    // the X window named after the frame's title
    std::string wid;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (wid.empty() && std::chrono::steady_clock::now() < deadline) {
        RunResult tree =
            runProcess({"/usr/bin/xwininfo", "-display", x.display(), "-root", "-tree"});
        for (const std::string& l : tree.lines)
            if (l.find("\"KorvEX 1.31\"") != std::string::npos) {
                size_t at = l.find("0x");
                if (at != std::string::npos) wid = l.substr(at, l.find(' ', at) - at);
            }
        if (wid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::string icon;
    if (!wid.empty()) {
        RunResult prop =
            runProcess({"/usr/bin/xprop", "-display", x.display(), "-id", wid, "_NET_WM_ICON"});
        icon = prop.output;
    }
    driver.join();
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_FALSE(wid.empty()) << "no X window titled \"KorvEX 1.31\"";
    // xprop draws the icon as "Icon (32 x 32):" or lists "32, 32, ..."
    EXPECT_TRUE(icon.find("(32 x 32)") != std::string::npos ||
                icon.find("= 32, 32") != std::string::npos)
        << icon;

    Image img;
    ASSERT_TRUE(readPng(shot, img));
    EXPECT_EQ(img.width, 1024);
    EXPECT_EQ(img.height, 768);
    std::set<uint32_t> colours(img.px.begin(), img.px.end());
    EXPECT_GT(colours.size(), 100u) << "the window shows hardly anything";
}

}  // namespace
}  // namespace korvex::e2e
