#include "host/sdl_presenter.h"

#include "gpi/desktop_surface.h"
#include "host/host_window.h"
#include "host/sdl_keys.h"
#include "host/window_sync.h"
#include "host/x11_errors.h"
#include "host/x11_wm.h"
#include "pm/pm_host.h"
#include "text/codepage.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <os2/pmwin.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>

namespace os2::host {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kStopTimeout = std::chrono::seconds(3);
constexpr int kIdleWaitMs = 50;
constexpr auto kCloseRepeat = std::chrono::milliseconds(300);
// Focus changes this soon after the presenter raised a window are its own doing.
constexpr auto kOwnFocusTime = std::chrono::milliseconds(500);
// A window the host moved is compared with its PM window once it stays put this long.
constexpr auto kPlaceSettle = std::chrono::milliseconds(300);
// While the window manager moves a window, how often the pointer's buttons are looked at.
constexpr int kWmMovePollMs = 10;
constexpr auto kWorkAreaLook = std::chrono::seconds(2);

unsigned buttonBit(InputSink::Button b) {
    return b == InputSink::Button::Left ? 1u : b == InputSink::Button::Middle ? 2u : 4u;
}

std::optional<InputSink::Button> buttonFromSdl(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return InputSink::Button::Left;
    case SDL_BUTTON_RIGHT: return InputSink::Button::Right;
    case SDL_BUTTON_MIDDLE: return InputSink::Button::Middle;
    default: return std::nullopt;
    }
}

// The result points into the list and is valid only until the list changes, which for applied_
// means until the next syncWindows.
const ShownWindow* findShown(const std::vector<ShownWindow>& list, unsigned long id) {
    for (const ShownWindow& w : list)
        if (w.id == id) return &w;
    return nullptr;
}

}  // namespace

SdlPresenter::SdlPresenter(InputSink& input, WindowSource* source)
    : input_(input), source_(source) {}

SdlPresenter::~SdlPresenter() { shutdown(); }

std::unique_ptr<SdlPresenter> SdlPresenter::open(gpi::DesktopSurface& surface,
                                                 const std::string& title, InputSink& input,
                                                 std::string* error) {
    std::unique_ptr<SdlPresenter> p(new SdlPresenter(input, nullptr));
    // The screen size is ignored here: the desktop keeps the size of the caller's surface.
    return start(
        std::move(p), [&surface](int, int) -> gpi::DesktopSurface& { return surface; }, title,
        error);
}

std::unique_ptr<SdlPresenter> SdlPresenter::openIntegrated(SurfaceFor surfaceFor,
                                                           WindowSource& source, InputSink& input,
                                                           std::string* error) {
    std::unique_ptr<SdlPresenter> p(new SdlPresenter(input, &source));
    return start(std::move(p), std::move(surfaceFor), std::string(), error);
}

std::unique_ptr<SdlPresenter> SdlPresenter::start(std::unique_ptr<SdlPresenter> p,
                                                  SurfaceFor surfaceFor, const std::string& title,
                                                  std::string* error) {
    // Shared with the thread because start may give up after the timeout while openSdl is still
    // running and reports later. It also makes the callback copyable, which std::function requires
    // and a bare promise would not allow.
    auto started = std::make_shared<std::promise<std::string>>();
    auto result = started->get_future();
    p->thread_ = std::thread(&SdlPresenter::threadMain, p.get(), std::move(surfaceFor), title,
                             [started](std::string e) { started->set_value(std::move(e)); });
    std::string failure;
    if (result.wait_for(kStartTimeout) != std::future_status::ready)
        failure = "the display did not answer";
    else
        failure = result.get();
    // An empty string is the success signal, so openSdl has to leave a text in error on failure. A
    // thread that started late is told to stop by shutdown.
    if (!failure.empty()) {
        if (error) *error = failure;
        p->shutdown();
        return nullptr;
    }
    return p;
}

// Owns SDL from start to end. The result is reported before the loop begins, and closeSdl runs
// after a failed openSdl too, so openSdl can return halfway without undoing its steps.
void SdlPresenter::threadMain(SurfaceFor surfaceFor, std::string title,
                              std::function<void(std::string)> started) {
    std::string error;
    bool ok = openSdl(surfaceFor, title, error);
    started(ok ? std::string() : error);
    if (ok) loop();
    closeSdl();
    {
        // Setting threadDone_ and clearing the queue under one lock means post either queues
        // before the clearing or sees the flag. Destroying an unrun readWindow task breaks its
        // promise, which releases the caller waiting for it.
        std::lock_guard lock(stateMutex_);
        threadDone_ = true;
        tasks_.clear();
    }
    stateCv_.notify_all();
}

bool SdlPresenter::openSdl(SurfaceFor& surfaceFor, const std::string& title, std::string& error) {
    // The platform handles SIGINT/SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A full-screen PM window stays when another window gets the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Before SDL opens its display, so that its handler passes failures on
    // to ours instead of Xlib's, which would end the program.
    installX11ErrorHandler();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        SDL_Quit();
        return false;
    }
    {
        std::lock_guard lock(sdlMutex_);
        sdlAlive_ = true;
    }
    // Without a display SDL falls back to drivers that show nothing; only
    // an explicit SDL_VIDEODRIVER may ask for them.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0)) {
        // With a DISPLAY, ask X11 by name once more: that tells why it
        // failed, and serves where the first connection failed by chance.
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            error = "no display";
            return false;
        }
        SDL_VideoQuit();
        if (SDL_VideoInit("x11") != 0) {
            error = std::string("display ") + display + ": " + SDL_GetError();
            return false;
        }
    }
    uint32_t ev = SDL_RegisterEvents(1);
    if (ev == static_cast<uint32_t>(-1)) {
        error = "no SDL user event left";
        return false;
    }
    wakeEvent_.store(ev);

    // The PM desktop is the first display.
    SDL_Rect screen{0, 0, 1024, 768};
    if (SDL_GetDisplayBounds(0, &screen) != 0) screen = SDL_Rect{0, 0, 1024, 768};
    displayX_ = screen.x;
    displayY_ = screen.y;
    if (driver && std::strcmp(driver, "x11") == 0) x_ = XOpenDisplay(nullptr);
    {
        const char* k = std::getenv("KORVEX_SCALE");
        const char* g = std::getenv("GDK_SCALE");
        scale_ = x_ ? desktopScale(x_) : scaleFrom(k ? k : "", g ? g : "", "");
    }
    wmMoves_ = x_ && wmMovesWindows(x_);
    // The X events' own pointer places (SDL keeps the last motion's for a button).
    if (x_) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    surface_ = &surfaceFor(std::max(1, screen.w / scale_), std::max(1, screen.h / scale_));
    width_ = surface_->width();
    height_ = surface_->height();

    if (!source_) {
        HostWindow::Options options;
        options.scale = scale_;
        desktopWindow_ = HostWindow::open(HostWindow::Kind::Desktop, title,
                                          ScreenRect{0, 0, width_, height_}, 0, 0, options, error);
        if (!desktopWindow_) return false;
    }
    SDL_DisplayMode mode;
    int refresh = 60;
    // The PM desktop is the first display.
    display_.driver = driver ? driver : "";
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
        if (mode.refresh_rate > 0) refresh = std::clamp(mode.refresh_rate, 24, 240);
        display_.bitsPerPel = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    }
    float hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &hdpi, &vdpi) == 0) {
        display_.dpiX = hdpi;
        display_.dpiY = vdpi;
    }
    frame_ = std::chrono::microseconds(1000000 / refresh);
    if (source_) lookAtWorkArea();
    SDL_StartTextInput();
    return true;
}

void SdlPresenter::closeSdl() {
    {
        std::lock_guard lock(sdlMutex_);
        sdlAlive_ = false;
    }
    windows_.clear();
    desktopWindow_.reset();
    if (icon_) SDL_FreeSurface(icon_);
    icon_ = nullptr;
    if (x_) XCloseDisplay(x_);
    x_ = nullptr;
    SDL_Quit();
}

// True while something is drawn, moved or retitled that the last present did not cover. The loop
// asks twice per round, once to choose its waiting time and once after events and tasks have run.
bool SdlPresenter::presentDue() const {
    // presentedGeneration_ is written only on this thread.
    return needFullUpload_ || surface_->generation() != presentedGeneration_ ||
           (source_ && windowsChanges_.load() != syncedWindowsChanges_);
}

void SdlPresenter::loop() {
    if (source_) syncWindows();
    while (!stop_.load()) {
        // Cleared before looking, so a change after the look wakes us again.
        wakePending_.store(false);
        int timeout = kIdleWaitMs;
        if (presentDue()) {
            auto wait =
                std::chrono::ceil<std::chrono::milliseconds>(lastFrame_ + frame_ - Clock::now());
            timeout = static_cast<int>(std::clamp<long>(wait.count(), 0, kIdleWaitMs));
        }
        if (wmMove_.id) timeout = std::min(timeout, kWmMovePollMs);
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, timeout)) {
            handleEvent(ev);
            while (SDL_PollEvent(&ev)) handleEvent(ev);
        }
        runTasks();
        if (wmMove_.id) followWmMove();
        if (source_ && x_ && Clock::now() >= nextWorkAreaLook_) lookAtWorkArea();
        checkPlaces();
        if (presentDue() && Clock::now() >= lastFrame_ + frame_) {
            present();
            lastFrame_ = Clock::now();
        } else {
            // Exposed windows show again at once.
            if (desktopWindow_) desktopWindow_->present();
            for (auto& [id, w] : windows_) w->present();
        }
    }
}

// Brings the host windows up to date and publishes how far they are. It runs on the presenter
// thread, from loop or from a readWindow task.
void SdlPresenter::present() {
    // Read before the dirty area is taken. Drawing that slips in between may be shown already, but
    // the older number is recorded, so another present follows instead of the change being missed.
    const uint64_t generation = surface_->generation();
    const uint64_t changes = windowsChanges_.load();
    if (source_ && changes != syncedWindowsChanges_) {
        syncedWindowsChanges_ = changes;
        syncWindows();
    }
    std::optional<gpi::PixelRect> dirty = surface_->takeDirty();
    // A full upload replaces whatever area was dirty; takeDirty has still been called, so that
    // area does not come back next time.
    if (needFullUpload_) dirty = gpi::PixelRect{0, 0, width_, height_};
    needFullUpload_ = false;
    const gpi::PixelRect* d = dirty ? &*dirty : nullptr;
    if (desktopWindow_) {
        desktopWindow_->update(*surface_, d);
        desktopWindow_->present();
    }
    for (auto& [id, w] : windows_) {
        w->update(*surface_, d);
        w->present();
    }
    {
        // The three values change together under the lock, so waitPresented never sees a new
        // generation with an old window count. Without a source there is nothing to synchronize
        // and every counted change is taken as applied.
        std::lock_guard lock(stateMutex_);
        presentedGeneration_ = generation;
        appliedWindowsChanges_ = source_ ? syncedWindowsChanges_ : changes;
        presentedOnce_ = true;
    }
    stateCv_.notify_all();
}

void SdlPresenter::syncWindows() {
    std::vector<ShownWindow> next = source_->shownWindows();
    std::erase_if(next,
                  [](const ShownWindow& w) { return w.rect.width() <= 0 || w.rect.height() <= 0; });
    const SyncPlan plan = planSync(applied_, next, width_, height_);
    if (plan.empty()) {
        applied_ = std::move(next);
        return;
    }
    const auto now = Clock::now();
    for (unsigned long id : plan.destroy) {
        windows_.erase(id);
        placeChecks_.erase(id);
        followed_.erase(id);
    }
    for (const ShownWindow& w : plan.create) {
        std::string error;
        auto kind = w.frame ? HostWindow::Kind::Frame : HostWindow::Kind::Popup;
        HostWindow::Options options;
        options.scale = scale_;
        options.resizable = w.frame && w.maximizable;
        if (w.frame && w.owner)
            if (auto owner = windows_.find(w.owner); owner != windows_.end())
                options.owner = owner->second.get();
        auto hw = HostWindow::open(kind, w.title.empty() ? title_ : w.title,
                                   toScreen(w.rect, height_), displayX_, displayY_, options, error);
        if (!hw) {
            std::fprintf(stderr, "No host window for a PM window: %s\n", error.c_str());
            continue;
        }
        applyIcon(*hw);
        if (isFullScreen(w, width_, height_)) hw->setFullScreen(true);
        if (w.maximized) hw->setMaximized(true);
        if (w.minimized) hw->minimize();
        windows_[w.id] = std::move(hw);
        ownFocusUntil_ = now + kOwnFocusTime;
    }
    for (const WindowChange& c : plan.change) {
        auto it = windows_.find(c.id);
        if (it == windows_.end()) continue;
        HostWindow& hw = *it->second;
        if (c.restore) hw.restore();
        if (c.maximize && !c.now.maximized) hw.setMaximized(false);
        if (c.geometry) {
            const ScreenRect at = toScreen(c.now.rect, height_);
            // The PM window took a place the host gave its window: the host
            // window stays where it is now (the window manager may have
            // moved it on since), showing the PM window's new place.
            std::vector<ScreenRect>& told = followed_[c.id];
            auto match = std::find(told.begin(), told.end(), at);
            if (match != told.end()) {
                hw.show(at);
                told.erase(told.begin(), match + 1);
            } else {
                hw.place(at);
                told.clear();
            }
        }
        // The window manager's state; it fills the work area, as the PM frame does.
        if (c.maximize && c.now.maximized) hw.setMaximized(true);
        if (c.fullScreen) hw.setFullScreen(isFullScreen(c.now, width_, height_));
        if (c.minimize) hw.minimize();
        if (c.title) hw.setTitle(c.now.title.empty() ? title_ : c.now.title);
    }
    for (unsigned long id : plan.raise) {
        auto it = windows_.find(id);
        if (it == windows_.end()) continue;
        it->second->raise();
        ownFocusUntil_ = now + kOwnFocusTime;
    }
    if (plan.activate) {
        auto it = windows_.find(*plan.activate);
        if (it != windows_.end()) {
            const bool front = !next.empty() && next.front().id == *plan.activate;
            if (!front)
                it->second->focus();
            else if (plan.raise.empty())
                it->second->raise();
            ownFocusUntil_ = now + kOwnFocusTime;
        }
    }
    applied_ = std::move(next);
}

void SdlPresenter::checkPlaces() {
    const auto now = Clock::now();
    for (auto it = placeChecks_.begin(); it != placeChecks_.end();) {
        if (it->second > now) {
            ++it;
            continue;
        }
        const unsigned long id = it->first;
        it = placeChecks_.erase(it);
        const ShownWindow* shown = findShown(applied_, id);
        auto hw = windows_.find(id);
        if (!shown || shown->minimized || hw == windows_.end()) continue;
        int x = 0, y = 0;
        origin(*hw->second, x, y);
        const ScreenRect want = toScreen(shown->rect, height_);
        const long sx = (x - displayX_) / scale_, sy = (y - displayY_) / scale_;
        if (sx == want.x && sy == want.y) continue;
        // A maximized window stays where the window manager's state puts it.
        if (shown->maximized) continue;
        // The host moved it (its window management, or the user with it): the PM window follows.
        long px = 0, py = 0;
        toDesktopCorner(sx, sy, want.h, height_, px, py);
        followed_[id].push_back(ScreenRect{sx, sy, want.w, want.h});
        input_.moveWindow(id, px, py);
    }
}

// Returns null for an event whose window has been destroyed meanwhile. The id is written only for
// a PM window, not for the desktop window.
HostWindow* SdlPresenter::windowFor(uint32_t sdlId, unsigned long* pmId) {
    if (desktopWindow_ && desktopWindow_->sdlId() == sdlId) return desktopWindow_.get();
    for (auto& [id, w] : windows_)
        if (w->sdlId() == sdlId) {
            if (pmId) *pmId = id;
            return w.get();
        }
    return nullptr;
}

// Chooses the window that readWindow reads: the main frame, else the active window, else the
// frontmost. Entries without a host window are passed over, so a failed main frame leads on to the
// next choice.
HostWindow* SdlPresenter::shownWindow() {
    if (desktopWindow_) return desktopWindow_.get();
    auto pick = [this](auto&& test) -> HostWindow* {
        for (const ShownWindow& w : applied_)
            if (test(w))
                if (auto it = windows_.find(w.id); it != windows_.end()) return it->second.get();
        return nullptr;
    };
    if (HostWindow* w = pick([](const ShownWindow& s) { return s.main; })) return w;
    if (HostWindow* w = pick([](const ShownWindow& s) { return s.active; })) return w;
    return pick([](const ShownWindow&) { return true; });
}

void SdlPresenter::handleEvent(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: handleMouse(ev); break;
    case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        long x = 0, y = 0;
        if (source_)
            pointerNow(x, y);
        else
            toDesktop(mx, my, x, y);
        const int notches = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        if (notches) input_.mouseWheel(x, y, notches);
        break;
    }
    case SDL_KEYDOWN: handleKey(ev, true); break;
    case SDL_KEYUP: handleKey(ev, false); break;
    case SDL_TEXTINPUT: handleText(ev.text.text); break;
    case SDL_WINDOWEVENT: handleWindowEvent(ev); break;
    case SDL_SYSWMEVENT:
        // Comes before the mouse event SDL makes of it.
        if (ev.syswm.msg && ev.syswm.msg->subsystem == SDL_SYSWM_X11) {
            const XEvent& xe = ev.syswm.msg->msg.x11.event;
            if ((xe.type == ButtonPress || xe.type == ButtonRelease) && source_) {
                xButton(xe.xbutton.window, xe.xbutton.button, xe.type == ButtonPress,
                        xe.xbutton.x_root, xe.xbutton.y_root);
            } else if (xe.type == MotionNotify) {
                rootX_ = xe.xmotion.x_root;
                rootY_ = xe.xmotion.y_root;
                haveRoot_ = true;
            }
        }
        break;
    case SDL_QUIT:
        // With a window per PM window, each closes its own frame.
        if (!source_) requestClose();
        break;
    default: break;
    }
}

void SdlPresenter::origin(HostWindow& w, int& x, int& y) {
    // The server's own answer: SDL's may lag behind a window manager's move.
    if (x_ && windowOrigin(x_, w.xWindow(), x, y)) return;
    SDL_GetWindowPosition(w.sdlWindow(), &x, &y);
}

bool SdlPresenter::toDesktop(long screenX, long screenY, long& x, long& y) const {
    toDesktopPoint(screenX / scale_, screenY / scale_, height_, x, y);
    return true;
}

void SdlPresenter::pointerNow(long& x, long& y) {
    // The desktop is the screen. The pointer's place on it now, rather than
    // the event's place in a window that may have moved since (a frame
    // dragged by its title bar follows the pointer).
    if (x_) {
        const PointerState p = queryPointer(x_);
        toDesktop(p.x - displayX_, p.y - displayY_, x, y);
        return;
    }
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    toDesktop(gx - displayX_, gy - displayY_, x, y);
}

void SdlPresenter::sendButton(InputSink::Button b, bool down, long x, long y) {
    // A press or release elsewhere than the last move: the pointer went there first.
    if (!pointerSent_ || x != pointerX_ || y != pointerY_) input_.mouseMove(x, y);
    pointerSent_ = true;
    pointerX_ = x;
    pointerY_ = y;
    input_.mouseButton(b, down, x, y);
}

void SdlPresenter::handleMouse(const SDL_Event& ev) {
    const bool motion = ev.type == SDL_MOUSEMOTION;
    long x, y;
    if (source_ && haveRoot_) {
        // The desktop is the screen: where the X event says the pointer was.
        toDesktop(rootX_ - displayX_, rootY_ - displayY_, x, y);
        haveRoot_ = false;
    } else if (source_) {
        pointerNow(x, y);
    } else {
        const int wx = motion ? ev.motion.x : ev.button.x;
        const int wy = motion ? ev.motion.y : ev.button.y;
        toDesktop(wx, wy, x, y);
    }
    if (motion) {
        // While the window manager moves a window, PM sees the pointer again at the end.
        if (wmMove_.id) return;
        if (wmPress_.id && startWmMove()) return;
        if (pointerSent_ && x == pointerX_ && y == pointerY_) return;
        pointerSent_ = true;
        pointerX_ = x;
        pointerY_ = y;
        input_.mouseMove(x, y);
        return;
    }
    // On X the buttons come from the X events themselves (xButton).
    if (source_ && x_) return;
    auto b = buttonFromSdl(ev.button.button);
    if (b) button(*b, ev.type == SDL_MOUSEBUTTONDOWN, x, y, windowFor(ev.button.windowID));
}

void SdlPresenter::xButton(unsigned long xWindow, unsigned xButton, bool down, int rootX,
                           int rootY) {
    // SDL drops a press of a button it still takes to be down (its release
    // went to the window manager during a move); X tells every one.
    auto b = buttonFromSdl(static_cast<uint8_t>(xButton));
    if (!b) return;
    HostWindow* hw = nullptr;
    for (auto& [id, w] : windows_)
        if (w->xWindow() == xWindow) hw = w.get();
    long x = 0, y = 0;
    toDesktop(rootX - displayX_, rootY - displayY_, x, y);
    button(*b, down, x, y, hw);
}

void SdlPresenter::button(InputSink::Button b, bool down, long x, long y, HostWindow* hw) {
    if (!down) wmPress_ = WmMove{};
    sendButton(b, down, x, y);
    if (down) notePress(b, x, y, hw);
}

void SdlPresenter::notePress(InputSink::Button b, long x, long y, HostWindow* hw) {
    wmPress_ = WmMove{};
    if (!source_ || !wmMoves_ || wmMove_.id || !hw) return;
    unsigned long id = 0;
    for (auto& [pmId, w] : windows_)
        if (w.get() == hw) id = pmId;
    const ShownWindow* shown = findShown(applied_, id);
    if (!shown || !shown->frame || !shown->movable || shown->maximized || shown->minimized) return;
    const DesktopRect& bar = shown->titleBar;
    if (x < bar.xLeft || x >= bar.xRight || y < bar.yBottom || y >= bar.yTop) return;
    // A press on a title bar: when the pointer moves with the button down,
    // the window manager moves the window.
    wmPress_.id = id;
    wmPress_.button = b;
    wmPress_.buttonBit = buttonBit(b);
    wmPress_.rootX = static_cast<int>(x * scale_ + displayX_);
    wmPress_.rootY = static_cast<int>((height_ - 1 - y) * scale_ + displayY_);
}

bool SdlPresenter::startWmMove() {
    const WmMove press = wmPress_;
    wmPress_ = WmMove{};
    auto it = windows_.find(press.id);
    // Released already (the events came in a burst): PM's own drag moves it.
    if (it == windows_.end() || !(queryPointer(x_).buttons & press.buttonBit)) return false;
    Display* dpy = it->second->xDisplay();
    const unsigned long xw = it->second->xWindow();
    if (!dpy || !xw) return false;
    WmMove move = press;
    origin(*it->second, move.originX, move.originY);
    // The window manager moves the window as the pointer goes, as it moves its own.
    os2::host::startWmMove(dpy, xw, press.rootX, press.rootY,
                           press.button == InputSink::Button::Left     ? 1
                           : press.button == InputSink::Button::Middle ? 2
                                                                       : 3);
    wmMove_ = move;
    return true;
}

void SdlPresenter::followWmMove() {
    const PointerState p = queryPointer(x_);
    if (p.buttons & wmMove_.buttonBit) return;
    // The button is up: the window manager has ended the move. PM's drag ends
    // where the pointer is, and the PM window goes where the host window is.
    const WmMove move = wmMove_;
    wmMove_ = WmMove{};
    long x = 0, y = 0;
    toDesktop(p.x - displayX_, p.y - displayY_, x, y);
    // A button let go before the window manager took the move up leaves the
    // window where it was: PM's own drag moves it, as for a burst.
    auto it = windows_.find(move.id);
    int ox = move.originX, oy = move.originY;
    if (it != windows_.end()) origin(*it->second, ox, oy);
    const bool stayed = ox == move.originX && oy == move.originY;
    if (stayed && (p.x != move.rootX || p.y != move.rootY)) input_.mouseMove(x, y);
    pointerSent_ = true;
    pointerX_ = x;
    pointerY_ = y;
    input_.mouseButton(move.button, false, x, y);
    const unsigned long id = move.id;
    placeChecks_[id] = Clock::now();
}

void SdlPresenter::lookAtWorkArea() {
    nextWorkAreaLook_ = Clock::now() + kWorkAreaLook;
    if (!x_) return;
    const std::optional<WorkArea> area = queryWorkArea(x_);
    if (!area) return;
    // In desktop pixels, inside the desktop.
    const long x0 = std::clamp((area->x - displayX_ + scale_ - 1) / scale_, 0L, long(width_));
    const long y0 = std::clamp((area->y - displayY_ + scale_ - 1) / scale_, 0L, long(height_));
    const long x1 = std::clamp((area->x - displayX_ + area->w) / scale_, x0, long(width_));
    const long y1 = std::clamp((area->y - displayY_ + area->h) / scale_, y0, long(height_));
    pm::setWorkArea(RECTL{LONG(x0), LONG(height_ - y1), LONG(x1), LONG(height_ - y0)});
}

// Passes on what the user did with the host's window management. A state that applied_ already
// records is an echo of syncWindows and is not sent back, which would otherwise let the two sides
// answer each other.
void SdlPresenter::handleWindowEvent(const SDL_Event& ev) {
    unsigned long id = 0;
    HostWindow* w = windowFor(ev.window.windowID, &id);
    if (!w) return;
    const uint8_t what = ev.window.event;
    if (what == SDL_WINDOWEVENT_EXPOSED) w->exposed();
    if (w == desktopWindow_.get()) {
        if (what == SDL_WINDOWEVENT_CLOSE) requestClose();
        return;
    }
    const ShownWindow* shown = findShown(applied_, id);
    switch (what) {
    case SDL_WINDOWEVENT_CLOSE: input_.windowCommand(id, InputSink::WindowCommand::Close); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (Clock::now() >= ownFocusUntil_ && shown && !shown->active) input_.activateWindow(id);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (shown && !shown->minimized)
            input_.windowCommand(id, InputSink::WindowCommand::Minimize);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (shown && shown->minimized) input_.windowCommand(id, InputSink::WindowCommand::Restore);
        break;
    // Every move pushes the deadline back, so a window being dragged is checked only after 300 ms
    // of rest.
    case SDL_WINDOWEVENT_MOVED: placeChecks_[id] = Clock::now() + kPlaceSettle; break;
    default: break;
    }
}

void SdlPresenter::handleKey(const SDL_Event& ev, bool down) {
    // Plain typed characters yield no key here and come through handleText, so they are not sent
    // twice.
    if (auto key = keyFromSdl(ev.key.keysym.sym, ev.key.keysym.mod))
        input_.key(key->vk, key->ch, key->mods, down);
}

void SdlPresenter::handleText(const char* utf8) {
    const USHORT mods = modsFromSdl(SDL_GetModState());
    // Ctrl and Alt combinations came with the key event already.
    if (mods & (KC_CTRL | KC_ALT)) return;
    const std::string_view typed(utf8);
    for (size_t i = 0; i < typed.size();) {
        // Space came as VK_SPACE; the window manager's characters are code
        // page 850 bytes, and a character the code page lacks is not typed.
        const std::optional<char32_t> cp = text::nextUtf8(typed, i);
        const std::optional<unsigned char> byte = cp ? text::toCp850(*cp) : std::nullopt;
        if (!byte || *byte == ' ' || *byte < 0x20 || *byte == 0x7f) continue;
        USHORT ch = *byte;
        input_.key(0, ch, mods, true);
        input_.key(0, ch, mods, false);
    }
}

void SdlPresenter::requestClose() {
    // The window's close button may bring both a window event and SDL_QUIT.
    auto now = Clock::now();
    // A dropped request does not move the time, so repeated clicks cannot hold off the next
    // request for longer than 300 ms.
    if (now - lastCloseRequest_ < kCloseRepeat) return;
    lastCloseRequest_ = now;
    input_.closeRequested();
}

// The queue is swapped out so that tasks run without the lock. A readWindow task calls present,
// which takes stateMutex_ itself and would deadlock otherwise. Tasks posted meanwhile wait for the
// next round.
void SdlPresenter::runTasks() {
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard lock(stateMutex_);
        tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
}

void SdlPresenter::post(std::function<void()> task) {
    {
        std::lock_guard lock(stateMutex_);
        // Dropping the task destroys what it captured, so a caller waiting on a promise inside it
        // is released rather than left to time out.
        if (threadDone_) return;
        tasks_.push_back(std::move(task));
    }
    // This function pushes an event itself, so a wake call before the next round need not add
    // another.
    wakePending_.store(true);
    std::lock_guard lock(sdlMutex_);
    if (!sdlAlive_) return;
    SDL_Event ev{};
    ev.type = wakeEvent_.load();
    SDL_PushEvent(&ev);
}

void SdlPresenter::wake() {
    // One pending wake is enough: the flag is cleared before the loop looks for changes, and many
    // notifications in a row lead to one event.
    if (wakePending_.exchange(true)) return;
    // Never wait here: if SDL is being shut down, the presenter is ending anyway.
    std::unique_lock lock(sdlMutex_, std::try_to_lock);
    if (!lock.owns_lock() || !sdlAlive_) return;
    SDL_Event ev{};
    ev.type = wakeEvent_.load();
    SDL_PushEvent(&ev);
}

void SdlPresenter::notifyDirty() { wake(); }

void SdlPresenter::notifyWindowsChanged() {
    // Counted before waking, so the woken loop finds the new number.
    windowsChanges_.fetch_add(1);
    wake();
}

void SdlPresenter::setTitle(const std::string& utf8) {
    post([this, title = utf8] {
        title_ = title;
        if (desktopWindow_) desktopWindow_->setTitle(title);
    });
    // The main frame was retitled: its host window takes the frame's new text.
    if (source_) notifyWindowsChanged();
}

void SdlPresenter::applyIcon(HostWindow& w) {
    if (icon_) w.setIcon(icon_);
}

void SdlPresenter::setIcon(std::vector<uint32_t> argb, int w, int h) {
    // Fewer pixels than w * h would let SDL read past the end of the vector; extra ones are
    // ignored.
    if (w <= 0 || h <= 0 || argb.size() < static_cast<size_t>(w) * h) return;
    post([this, argb = std::move(argb), w, h]() mutable {
        // The SDL surface uses iconPixels_ without copying it, so the old surface goes before its
        // pixels are replaced, and the vector must stay unchanged as long as icon_ lives.
        if (icon_) SDL_FreeSurface(icon_);
        iconPixels_ = std::move(argb);
        icon_ = SDL_CreateRGBSurfaceWithFormatFrom(iconPixels_.data(), w, h, 32, w * 4,
                                                   SDL_PIXELFORMAT_ARGB8888);
        if (!icon_) return;
        if (desktopWindow_) applyIcon(*desktopWindow_);
        for (auto& [id, hw] : windows_) applyIcon(*hw);
    });
}

void SdlPresenter::setClipboard(const std::string& utf8) {
    post([text = utf8] { SDL_SetClipboardText(text.c_str()); });
}

// Takes the present generation and window count as targets and waits until a present has reached
// both. Changes made after the call do not prolong the wait, and the end of the thread cuts it
// short with false.
bool SdlPresenter::waitPresented(int timeoutMs) {
    const uint64_t target = surface_ ? surface_->generation() : 0;
    const uint64_t changes = windowsChanges_.load();
    // Clearing the flag makes wake push an event even if an earlier one is still pending.
    wakePending_.store(false);
    wake();
    std::unique_lock lock(stateMutex_);
    return stateCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return threadDone_ || (presentedOnce_ && presentedGeneration_ >= target &&
                               appliedWindowsChanges_ >= changes);
    }) && !threadDone_;
}

std::optional<Image> SdlPresenter::readWindow(std::string* error) {
    auto done = std::make_shared<std::promise<std::optional<Image>>>();
    auto result = done->get_future();
    // Shared because the task may still write it after this function has timed out and returned.
    auto message = std::make_shared<std::string>();
    // Only the task holds the promise: a task that never runs breaks it at once.
    post([this, done = std::move(done), message] {
        // Show everything drawn so far first, then read back what is shown.
        present();
        // Counts as a frame, so the loop does not present again straight away.
        lastFrame_ = Clock::now();
        HostWindow* w = shownWindow();
        if (!w) {
            *message = "no window is shown";
            done->set_value(std::nullopt);
            return;
        }
        done->set_value(w->readBack(message.get()));
    });
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        if (error) *error = "the presenter did not answer";
        return std::nullopt;
    }
    // A broken promise shows up as future_error, when the task was dropped or cleared at the end
    // of the thread.
    try {
        auto image = result.get();
        if (!image && error) *error = *message;
        return image;
    } catch (const std::future_error&) {
        if (error) *error = "the presenter has ended";
        return std::nullopt;
    }
}

// Returns at once if the thread never started or was already given up or joined, so an explicit
// call followed by the destructor is fine. The stop flag is set before the wake, so the woken loop
// sees it.
void SdlPresenter::shutdown() {
    if (!thread_.joinable()) return;
    stop_.store(true);
    wakePending_.store(false);
    wake();
    bool done;
    {
        // threadDone_ is set after SDL is closed, so once it is seen the join has almost nothing
        // left to wait for.
        std::unique_lock lock(stateMutex_);
        done = stateCv_.wait_for(lock, kStopTimeout, [&] { return threadDone_; });
    }
    // A presenter stuck in the display must not hold up the end of the process.
    if (done)
        thread_.join();
    else
        thread_.detach();
}

}  // namespace os2::host
