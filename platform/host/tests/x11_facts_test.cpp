// What the host reads of a real X server (Xvfb) and tells the window
// manager and the graphics engine: key repeat, pointer, resolution, colours.
#include "gpi/desktop_surface.h"
#include "gpi/devcaps.h"
#include "host/host_devices.h"
#include "host/presenter.h"
#include "host/sdl_presenter.h"
#include "host/x11_errors.h"
#include "host/x11_facts.h"
#include "pm/host_devices.h"
#include "run_process.h"

#include <os2/os2.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would clash with the others.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace os2::host {
namespace {

// Known settings are given to a virtual X server, partly on its command line and partly over the
// test's own Xlib connection, and are then looked for in queryX11Facts, WinQuerySysValue and
// deviceCaps. The server and its key repeat outlive a single test, so a test that depends on the
// repeat sets it first. The pm and gpi settings belong to the process, so TearDown empties them.
// Window input plays no part here and is dropped.
class NoInput final : public InputSink {
public:
    void mouseMove(long, long) override {}
    void mouseButton(Button, bool, long, long) override {}
    void key(unsigned short, unsigned short, unsigned short, bool) override {}
    void closeRequested() override {}
    void activateWindow(unsigned long) override {}
    void moveWindow(unsigned long, long, long) override {}
    void windowCommand(unsigned long, WindowCommand) override {}
};

// An X server of 120 dots per inch and 16-bit colour.
class X11FactsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string xvfb = testing::findOnPath("Xvfb");
        if (xvfb.empty()) return;
        xserver_ = new testing::Background;
        // 120 dots per inch are 4724 per metre, unlike the 3780 expected without a display, so a
        // value that did not come from this server is noticed.
        number_ = xserver_->startWithReportFd({xvfb, "-noreset", "-displayfd", "3", "-screen", "0",
                                               "640x480x16", "-dpi", "120", "-nolisten", "tcp"},
                                              120000);
    }
    static void TearDownTestSuite() {
        delete xserver_;
        xserver_ = nullptr;
    }
    void SetUp() override {
        if (testing::findOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_FALSE(number_.empty()) << "Xvfb did not start";
        display_ = ":" + number_;
        // A connection of the test's own, apart from the ones the tested code opens by name.
        dpy_ = XOpenDisplay(display_.c_str());
        ASSERT_TRUE(dpy_);
    }
    void TearDown() override {
        // TearDown also runs after SetUp skipped or failed, when there may be no connection.
        if (dpy_) XCloseDisplay(dpy_);
        pm::setHostDevices({});
        gpi::setDisplayFacts({});
    }
    void setRepeat(bool on, unsigned delay, unsigned interval) {
        // Only the field named by KBAutoRepeatMode is applied; the other zeros change nothing.
        XKeyboardControl kc{};
        kc.auto_repeat_mode = on ? AutoRepeatModeOn : AutoRepeatModeOff;
        XChangeKeyboardControl(dpy_, KBAutoRepeatMode, &kc);
        ASSERT_TRUE(XkbSetAutoRepeatRate(dpy_, XkbUseCoreKbd, delay, interval));
        // Requests on different connections have no fixed order. Waiting here until the server has
        // handled these makes sure a query on another connection sees them.
        XSync(dpy_, False);
    }

    static testing::Background* xserver_;
    static std::string number_;
    std::string display_;
    Display* dpy_ = nullptr;
};

testing::Background* X11FactsTest::xserver_ = nullptr;
std::string X11FactsTest::number_;

TEST_F(X11FactsTest, ReadsTheKeyRepeatAndThePointer) {
    setRepeat(true, 300, 25);
    std::optional<X11Facts> d = queryX11Facts(display_);
    ASSERT_TRUE(d);
    // Both values are optional and must be present before they are dereferenced below.
    ASSERT_TRUE(d->repeatDelayMs && d->repeatIntervalMs);
    EXPECT_EQ(*d->repeatDelayMs, 300);
    EXPECT_EQ(*d->repeatIntervalMs, 25);
    unsigned char map[256];
    // The return value is the server's number of buttons, a second source to check the fact
    // against.
    EXPECT_EQ(d->pointerButtons, XGetPointerMapping(dpy_, map, sizeof map));
    EXPECT_GE(d->pointerButtons, 3);
    EXPECT_GT(d->cursorSize, 0);

    // Keys that do not repeat have no repeat to tell.
    setRepeat(false, 300, 25);
    // The rates are still 300 and 25 in the server; the mode alone must make the delay absent.
    d = queryX11Facts(display_);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->repeatDelayMs);
    // Turns the repeat on again, since the next test uses the same server.
    setRepeat(true, 660, 40);

    // No server answers at this number: the result is empty rather than an error that ends the
    // process.
    EXPECT_FALSE(queryX11Facts(":999"));
}

TEST_F(X11FactsTest, TheWindowsDisplayReachesTheSystemValuesAndDeviceCaps) {
    setRepeat(true, 400, 30);
    // The presenter is given no display name, so SDL has to find the server through the
    // environment.
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    gpi::DesktopSurface surface(200, 100);
    NoInput input;
    std::string error;
    auto presenter = SdlPresenter::open(surface, "devices test", input, &error);
    ASSERT_TRUE(presenter) << error;
    const SdlDisplay& shown = presenter->display();
    EXPECT_EQ(shown.driver, "x11");
    EXPECT_EQ(shown.bitsPerPel, 16);
    // SDL may not know the resolution (Xvfb gives its outputs no size); the
    // X screen's then counts.
    if (shown.dpiX > 0) {
        EXPECT_NEAR(shown.dpiX, 120.0, 1.0);
    }

    // Has to come before the queries below, which expect the repeat set above: the delay of 400 as
    // the first scroll rate, the interval of 30 as the scroll rate.
    installDevices(&shown);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_FIRSTSCROLLRATE), 400);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE), 30);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_MOUSEPRESENT), 1);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CMOUSEBUTTONS), 3);
    // The pointer size is the server's choice, so it is compared with a fresh query instead of a
    // fixed number.
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXPOINTER), queryX11Facts(display_)->cursorSize);
    const gpi::DisplayFacts facts = gpi::displayFacts();
    EXPECT_NEAR(facts.dpiX, 120.0, 1.0);
    EXPECT_EQ(facts.bitsPerPel, 16);
    EXPECT_NEAR(facts.dpiY, 120.0, 1.0);
    EXPECT_EQ(gpi::deviceCaps(CAPS_HORIZONTAL_RESOLUTION, OD_MEMORY),
              LONG(std::lround(facts.dpiX / 0.0254)));
    // One dot per inch is about 39 dots per metre, so 40 allows the same error as the 1.0 above.
    EXPECT_NEAR(gpi::deviceCaps(CAPS_VERTICAL_RESOLUTION, OD_MEMORY), 4724, 40);
    // 16 bits per pixel give 2 to the power of 16 colours.
    EXPECT_EQ(gpi::deviceCaps(CAPS_PHYS_COLORS, OD_MEMORY), 65536);
    EXPECT_EQ(gpi::deviceCaps(CAPS_MOUSE_BUTTONS, OD_MEMORY), 3);
    presenter->shutdown();

    // Headless: the platform's own values stand.
    pm::setHostDevices({});
    // Both are emptied first so that the window's values cannot pass for the headless ones.
    gpi::setDisplayFacts({});
    installDevices(nullptr);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_FIRSTSCROLLRATE), 500);
    // 96 dots per inch: 96 / 0.0254 = 3779.5, rounded to 3780.
    EXPECT_EQ(gpi::deviceCaps(CAPS_HORIZONTAL_RESOLUTION, OD_MEMORY), 3780);
}

// A request on a window that is gone fails; Xlib's own handler would end
// the process here. The platform's reports it and goes on.
TEST_F(X11FactsTest, AFailedRequestIsReportedAndTheProgramGoesOn) {
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it is taken out again before lines goes away.
    setX11ErrorSink([&](const std::string& l) { lines.push_back(l); });
    installX11ErrorHandler();
    // The count belongs to the process and may not start at zero, so only its growth is checked.
    const unsigned long before = x11ErrorCount();
    XMapWindow(dpy_, 0x7fffff);
    // Xlib buffers requests and errors come back later; the round trip makes sure this one has
    // been reported before the next request is sent.
    XSync(dpy_, False);
    XUnmapWindow(dpy_, 0x7ffffe);
    XSync(dpy_, False);
    setX11ErrorSink({});
    EXPECT_EQ(x11ErrorCount(), before + 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("BadWindow"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("X_MapWindow"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("0x7fffff"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("X_UnmapWindow"), std::string::npos) << lines[1];
    // the connection is still usable
    EXPECT_GT(DisplayWidth(dpy_, DefaultScreen(dpy_)), 0);
    // DisplayWidth reads what Xlib already holds; this round trip really needs the connection.
    XSync(dpy_, False);
}

}  // namespace
}  // namespace os2::host
