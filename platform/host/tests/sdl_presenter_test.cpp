// The SDL2 presenter in a real window on a virtual X display: what it shows,
// what it uploads, and the input it passes on.
#include "gpi/desktop_surface.h"
#include "host/sdl_presenter.h"
#include "run_process.h"

#include <os2/pmwin.h>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace os2::host {
namespace {

// Pixel checks run from surface to window: fill writes a seeded pattern, waitPresented lets the
// presenter catch up, and readWindow's pixels are compared with a snapshot taken under the
// surface's mutex. Input checks run the other way: events pushed into SDL's queue come back
// through RecordingInput as lines of text, compared in order. The fixture keeps one X server for
// the whole suite and points SDL at it through the environment, which has to happen before a
// presenter opens.
constexpr int kWidth = 320;
constexpr int kHeight = 200;

// waitFor only sleeps and looks, it pumps no events, so the callbacks have to arrive on another
// thread; that is why events_ is touched only under mutex_.
class RecordingInput final : public InputSink {
public:
    void mouseMove(long x, long y) override {
        add("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void mouseButton(Button b, bool down, long x, long y) override {
        add(std::string(down ? "down " : "up ") + std::to_string(static_cast<int>(b)) + " " +
            std::to_string(x) + " " + std::to_string(y));
    }
    void key(unsigned short vk, unsigned short ch, unsigned short mods, bool down) override {
        add(std::string(down ? "key " : "keyup ") + std::to_string(vk) + " " + std::to_string(ch) +
            " " + std::to_string(mods));
    }
    void closeRequested() override { add("close"); }
    void activateWindow(unsigned long id) override { add("activate " + std::to_string(id)); }
    void moveWindow(unsigned long id, long x, long y) override {
        add("place " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void windowCommand(unsigned long id, WindowCommand c) override {
        add("command " + std::to_string(id) + " " + std::to_string(static_cast<int>(c)));
    }

    // Waits until n events came; returns them.
    std::vector<std::string> waitFor(size_t n) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lock(mutex_);
                // More than n events also end the wait and are returned, so a surplus event makes
                // the caller's comparison fail.
                if (events_.size() >= n) return events_;
            }
            // Sleeps with the lock released, otherwise add could not get in.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // On timeout the caller gets what did come, and its comparison then shows what is missing.
        std::lock_guard lock(mutex_);
        return events_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    void add(std::string e) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
    }
    std::mutex mutex_;
    std::vector<std::string> events_;
};

// r is half-open: {50, 20, 130, 61} covers 80 x 41 pixels. With markDirty false the pixels change
// but the surface is not told.
void fill(gpi::DesktopSurface& s, gpi::PixelRect r, uint32_t seed, bool markDirty = true) {
    {
        // The mask keeps 24 bits: seed 1 gives 0x3779b1 at (0, 0) and 131 more at (1, 0).
        // Neighbours differ, so shifted or swapped rows are noticed.
        std::lock_guard lock(s.mutex());
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                s.pixels()[static_cast<size_t>(y) * s.stride() + x] =
                    (seed * 2654435761u + x * 131 + y * 7919) & 0xffffff;
    }
    if (markDirty) s.addDirty(r);
}

std::vector<uint32_t> snapshot(gpi::DesktopSurface& s) {
    std::vector<uint32_t> out;
    std::lock_guard lock(s.mutex());
    for (int y = 0; y < s.height(); ++y) {
        // Rows are stride() apart but only width() pixels are copied, so the result is packed and
        // pixel (x, y) is at y * width + x.
        const uint32_t* row = s.pixels() + static_cast<size_t>(y) * s.stride();
        out.insert(out.end(), row, row + s.width());
    }
    return out;
}

class SdlPresenterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string xvfb = testing::findOnPath("Xvfb");
        // Leaves display_ empty; SetUp tells this case from a failed start by looking for the
        // program again.
        if (xvfb.empty()) return;
        xserver_ = new testing::Background;
        // With -displayfd the server picks a free display number and writes it to that descriptor,
        // here the pipe that startWithReportFd puts at 3. -noreset keeps the server from resetting
        // when a test's last connection closes.
        display_ = xserver_->startWithReportFd(
            {xvfb, "-noreset", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp"},
            120000);
    }
    static void TearDownTestSuite() {
        // Background's destructor stops the server; without Xvfb the pointer is null and delete
        // does nothing.
        delete xserver_;
        xserver_ = nullptr;
    }
    void SetUp() override {
        if (testing::findOnPath("Xvfb").empty() || testing::findOnPath("xvfb-run").empty())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
        // The server reports a bare number, so "99" becomes ":99". The last argument replaces a
        // DISPLAY that is already set.
        setenv("DISPLAY", (":" + display_).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }

    static testing::Background* xserver_;
    static std::string display_;
};

testing::Background* SdlPresenterTest::xserver_ = nullptr;
std::string SdlPresenterTest::display_;

TEST_F(SdlPresenterTest, ShowsTheSurfaceAndUploadsOnlyWhatIsDirty) {
    gpi::DesktopSurface surface(kWidth, kHeight);
    fill(surface, {0, 0, kWidth, kHeight}, 1);
    RecordingInput input;
    std::string error;
    auto presenter = SdlPresenter::open(surface, "presenter test", input, &error);
    ASSERT_TRUE(presenter) << error;
    EXPECT_TRUE(presenter->windowed());

    // Reading the window before this wait could catch it without the first picture.
    ASSERT_TRUE(presenter->waitPresented(5000));
    auto shown = presenter->readWindow(&error);
    ASSERT_TRUE(shown) << error;
    ASSERT_EQ(shown->width, kWidth);
    ASSERT_EQ(shown->height, kHeight);
    // Compared inside EXPECT_TRUE so that a failure does not print 64000 pixels.
    EXPECT_TRUE(shown->pixels == snapshot(surface));

    // A dirty part is shown ...
    fill(surface, {50, 20, 130, 61}, 2);
    presenter->notifyDirty();
    ASSERT_TRUE(presenter->waitPresented(5000));
    shown = presenter->readWindow(&error);
    ASSERT_TRUE(shown) << error;
    EXPECT_TRUE(shown->pixels == snapshot(surface));

    // ... a change nobody marked is not: only dirty rectangles are uploaded.
    const auto before = snapshot(surface);
    // This rectangle overlaps neither the one filled above nor the one marked next, so nothing
    // else gives a reason to upload it.
    fill(surface, {200, 100, 240, 140}, 3, false);
    fill(surface, {0, 190, 10, 200}, 4);
    // No notifyDirty this time: the wait alone has to see the marked rectangle through.
    ASSERT_TRUE(presenter->waitPresented(5000));
    shown = presenter->readWindow(&error);
    ASSERT_TRUE(shown) << error;
    const auto after = snapshot(surface);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            size_t i = static_cast<size_t>(y) * kWidth + x;
            bool unmarked = x >= 200 && x < 240 && y >= 100 && y < 140;
            // after holds both changes, so inside the unmarked 40 x 40 pixels the window must
            // still match before.
            ASSERT_EQ(shown->pixels[i], unmarked ? before[i] : after[i]) << x << "," << y;
        }
    }

    // The literal is split because a hex escape takes every hex digit that follows: the e would
    // become part of \xdf.
    presenter->setTitle(
        "Gr\xf6\xdf"
        "e");
    presenter->shutdown();
    // The object outlives shutdown, but from then on both calls must report failure.
    EXPECT_FALSE(presenter->waitPresented(100));
    EXPECT_FALSE(presenter->readWindow(&error));
}

TEST_F(SdlPresenterTest, PassesInputOnInPmCoordinates) {
    gpi::DesktopSurface surface(kWidth, kHeight);
    RecordingInput input;
    std::string error;
    auto presenter = SdlPresenter::open(surface, "input test", input, &error);
    ASSERT_TRUE(presenter) << error;
    ASSERT_TRUE(presenter->waitPresented(5000));
    // The real pointer may cross the new window; only pushed events count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    input.clear();

    // SDL_PushEvent returns 1 only when the event was queued, and it copies the event, so ev can
    // be reused at once.
    auto push = [](SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); };
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = 10;
    // SDL counts y from the top and PM from the bottom: row 0 arrives as 200 - 1 - 0 = 199, and
    // row 199 below as 0.
    ev.motion.y = 0;
    push(ev);
    ev = SDL_Event{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_RIGHT;
    ev.button.x = 5;
    ev.button.y = kHeight - 1;
    push(ev);
    // Button and position stay as they were, so the release must not bring another move.
    ev.type = SDL_MOUSEBUTTONUP;
    push(ev);
    ev = SDL_Event{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = SDLK_TAB;
    ev.key.keysym.mod = KMOD_NONE;
    push(ev);
    ev.type = SDL_KEYUP;
    push(ev);
    ev = SDL_Event{};
    ev.type = SDL_TEXTINPUT;
    // Six bytes of UTF-8 make three characters. Two of them are typed, each as a press and a
    // release with key code 0, which gives four events.
    std::snprintf(ev.text.text, sizeof ev.text.text, "%s", "a\xc3\xa4\xe2\x82\xac");
    push(ev);
    ev = SDL_Event{};
    ev.type = SDL_QUIT;
    push(ev);

    const std::string tab = std::to_string(VK_TAB);
    const std::vector<std::string> want{
        "move 10 " + std::to_string(kHeight - 1),
        // a press elsewhere than the last move: the pointer went there first
        "move 5 0",
        "down 2 5 0",
        "up 2 5 0",
        "key " + tab + " 9 0",
        "keyup " + tab + " 9 0",
        "key 0 97 0",
        "keyup 0 97 0",
        "key 0 132 0",  // a with diaeresis in code page 850; the euro sign it lacks is not typed
        "keyup 0 132 0",
        "close",
    };
    // The close is pushed last, so once all eleven events are in, the earlier ones have been
    // delivered too.
    EXPECT_EQ(input.waitFor(want.size()), want);
    presenter->shutdown();
}

class OneWindow final : public WindowSource {
public:
    std::vector<ShownWindow> shownWindows() override {
        ShownWindow w;
        w.id = 7;
        // Left, bottom, right, top with y counted upwards: the top edge 80 is surface row 200 - 80
        // = 120.
        w.rect = DesktopRect{10, 20, 110, 80};
        w.frame = true;
        w.title = "one";
        return {w};
    }
};

TEST_F(SdlPresenterTest, IntegratedWindowEventsGoToTheirPmWindow) {
    gpi::DesktopSurface surface(kWidth, kHeight);
    fill(surface, {0, 0, kWidth, kHeight}, 5);
    OneWindow source;
    RecordingInput input;
    std::string error;
    // The callback ignores the size it is given and hands out the one surface by reference.
    // surface, source and input are declared before the presenter and so outlive it.
    auto presenter = SdlPresenter::openIntegrated(
        [&surface](int, int) -> gpi::DesktopSurface& { return surface; }, source, input, &error);
    ASSERT_TRUE(presenter) << error;
    ASSERT_TRUE(presenter->waitPresented(5000));
    // It shows just its PM window's part of the desktop: 100 x 60 from (10, 200 - 80).
    auto shown = presenter->readWindow(&error);
    ASSERT_TRUE(shown) << error;
    ASSERT_EQ(shown->width, 100);
    ASSERT_EQ(shown->height, 60);
    // Window pixel (0, 0) is surface pixel (10, 120), index 120 * 320 + 10 = 38410.
    const auto all = snapshot(surface);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(shown->pixels[static_cast<size_t>(y) * 100 + x],
                      all[static_cast<size_t>(y + kHeight - 80) * kWidth + x + 10])
                << x << "," << y;

    uint32_t sdlId = 0;  // the process's only window
    // The SDL id is not taken from the presenter, so the ids are tried from 1 upwards until one
    // names a window.
    for (uint32_t id = 1; id < 1000 && !sdlId; ++id)
        if (SDL_GetWindowFromID(id)) sdlId = id;
    ASSERT_NE(sdlId, 0u);
    // Past the time in which focus changes are the presenter's own doing.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    input.clear();
    for (uint8_t what :
         {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_CLOSE}) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = sdlId;
        ev.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    }
    // Closing this window must come as a command to PM window 7, not as the closeRequested that
    // SDL_QUIT causes.
    const std::vector<std::string> want{"activate 7", "command 7 0", "command 7 2"};
    EXPECT_EQ(input.waitFor(want.size()), want);
    presenter->shutdown();
}

}  // namespace
}  // namespace os2::host
