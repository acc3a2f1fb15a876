#include "host/sdl_presenter.h"

#include "gpi/desktop_surface.h"
#include "host/sdl_keys.h"

#include <SDL2/SDL.h>
#include <os2/pmwin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>

namespace os2::host {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kStopTimeout = std::chrono::seconds(3);
constexpr int kIdleWaitMs = 50;
constexpr auto kCloseRepeat = std::chrono::milliseconds(300);

std::optional<InputSink::Button> buttonFromSdl(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return InputSink::Button::Left;
        case SDL_BUTTON_RIGHT: return InputSink::Button::Right;
        case SDL_BUTTON_MIDDLE: return InputSink::Button::Middle;
        default: return std::nullopt;
    }
}

}  // namespace

SdlPresenter::SdlPresenter(gpi::DesktopSurface& surface, InputSink& input)
    : surface_(surface), input_(input), width_(surface.width()), height_(surface.height()) {}

SdlPresenter::~SdlPresenter() { shutdown(); }

std::unique_ptr<SdlPresenter> SdlPresenter::open(gpi::DesktopSurface& surface,
                                                 const std::string& title, InputSink& input,
                                                 std::string* error) {
    std::unique_ptr<SdlPresenter> p(new SdlPresenter(surface, input));
    auto started = std::make_shared<std::promise<std::string>>();
    auto result = started->get_future();
    p->thread_ = std::thread(&SdlPresenter::threadMain, p.get(), title,
                             [started](std::string e) { started->set_value(std::move(e)); });
    std::string failure;
    if (result.wait_for(kStartTimeout) != std::future_status::ready)
        failure = "the display did not answer";
    else
        failure = result.get();
    if (!failure.empty()) {
        if (error) *error = failure;
        p->shutdown();
        return nullptr;
    }
    return p;
}

void SdlPresenter::threadMain(std::string title, std::function<void(std::string)> started) {
    std::string error;
    bool ok = openWindow(title, error);
    started(ok ? std::string() : error);
    if (ok) loop();
    closeWindow();
    {
        std::lock_guard lock(stateMutex_);
        threadDone_ = true;
        tasks_.clear();
    }
    stateCv_.notify_all();
}

bool SdlPresenter::openWindow(const std::string& title, std::string& error) {
    // The platform handles SIGINT/SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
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
        error = "no display";
        return false;
    }
    uint32_t ev = SDL_RegisterEvents(1);
    if (ev == static_cast<uint32_t>(-1)) {
        error = "no SDL user event left";
        return false;
    }
    wakeEvent_.store(ev);

    window_ = SDL_CreateWindow(toUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width_, height_, SDL_WINDOW_SHOWN);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    // The desktop is shown 1:1 without scaling, which SDL's software renderer
    // does as well as any, without a GL driver's start-up and shader
    // compiling (slow with software GL on a virtual display). SDL_RENDER_DRIVER
    // still picks another.
    const char* wanted = std::getenv("SDL_RENDER_DRIVER");
    const bool software = !(wanted && *wanted);
    // The software renderer draws into the window's own frame buffer (XShm
    // on X11), not one SDL would build on GL.
    if (software) SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    renderer_ = SDL_CreateRenderer(window_, -1, software ? SDL_RENDERER_SOFTWARE : 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
        error = SDL_GetError();
        return false;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 width_, height_);
    if (!texture_) {
        error = SDL_GetError();
        return false;
    }
    SDL_DisplayMode mode;
    int refresh = 60;
    const int displayIndex = std::max(0, SDL_GetWindowDisplayIndex(window_));
    display_.driver = driver ? driver : "";
    if (SDL_GetCurrentDisplayMode(displayIndex, &mode) == 0) {
        if (mode.refresh_rate > 0) refresh = std::clamp(mode.refresh_rate, 24, 240);
        display_.bitsPerPel = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    }
    float hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(displayIndex, nullptr, &hdpi, &vdpi) == 0) {
        display_.dpiX = hdpi;
        display_.dpiY = vdpi;
    }
    frame_ = std::chrono::microseconds(1000000 / refresh);
    SDL_StartTextInput();
    return true;
}

void SdlPresenter::closeWindow() {
    {
        std::lock_guard lock(sdlMutex_);
        sdlAlive_ = false;
    }
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
}

bool SdlPresenter::presentDue() const {
    // presentedGeneration_ is written only on this thread.
    return needFullUpload_ || needPresent_ || surface_.generation() != presentedGeneration_;
}

void SdlPresenter::loop() {
    while (!stop_.load()) {
        // Cleared before looking, so a change after the look wakes us again.
        wakePending_.store(false);
        int timeout = kIdleWaitMs;
        if (presentDue()) {
            auto wait = std::chrono::ceil<std::chrono::milliseconds>(lastFrame_ + frame_ - Clock::now());
            timeout = static_cast<int>(std::clamp<long>(wait.count(), 0, kIdleWaitMs));
        }
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, timeout)) {
            handleEvent(ev);
            while (SDL_PollEvent(&ev)) handleEvent(ev);
        }
        runTasks();
        if (presentDue() && Clock::now() >= lastFrame_ + frame_) {
            present();
            lastFrame_ = Clock::now();
        }
    }
}

void SdlPresenter::present() {
    const uint64_t generation = surface_.generation();
    std::optional<gpi::PixelRect> dirty = surface_.takeDirty();
    if (needFullUpload_) dirty = gpi::PixelRect{0, 0, width_, height_};
    if (dirty) {
        gpi::PixelRect r{std::max(0, dirty->x0), std::max(0, dirty->y0), std::min(width_, dirty->x1),
                         std::min(height_, dirty->y1)};
        if (!r.empty()) {
            const int w = r.x1 - r.x0;
            const int h = r.y1 - r.y0;
            staging_.resize(static_cast<size_t>(w) * h);
            {
                std::lock_guard lock(surface_.mutex());
                const uint32_t* src = surface_.pixels() + static_cast<size_t>(r.y0) * surface_.stride() + r.x0;
                for (int y = 0; y < h; ++y)
                    std::memcpy(&staging_[static_cast<size_t>(y) * w],
                                src + static_cast<size_t>(y) * surface_.stride(), w * sizeof(uint32_t));
            }
            SDL_Rect rect{r.x0, r.y0, w, h};
            SDL_UpdateTexture(texture_, &rect, staging_.data(), w * static_cast<int>(sizeof(uint32_t)));
            needPresent_ = true;
        }
    }
    needFullUpload_ = false;
    if (needPresent_) {
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        needPresent_ = false;
    }
    {
        std::lock_guard lock(stateMutex_);
        presentedGeneration_ = generation;
        presentedOnce_ = true;
    }
    stateCv_.notify_all();
}

void SdlPresenter::handleEvent(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_MOUSEMOTION:
            input_.mouseMove(ev.motion.x, height_ - 1 - ev.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (auto b = buttonFromSdl(ev.button.button))
                input_.mouseButton(*b, ev.type == SDL_MOUSEBUTTONDOWN, ev.button.x, height_ - 1 - ev.button.y);
            break;
        case SDL_KEYDOWN:
            handleKey(ev, true);
            break;
        case SDL_KEYUP:
            handleKey(ev, false);
            break;
        case SDL_TEXTINPUT:
            handleText(ev.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) needPresent_ = true;
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) requestClose();
            break;
        case SDL_QUIT:
            requestClose();
            break;
        default:
            break;
    }
}

void SdlPresenter::handleKey(const SDL_Event& ev, bool down) {
    if (auto key = keyFromSdl(ev.key.keysym.sym, ev.key.keysym.mod))
        input_.key(key->vk, key->ch, key->mods, down);
}

void SdlPresenter::handleText(const char* utf8) {
    const USHORT mods = modsFromSdl(SDL_GetModState());
    // Ctrl and Alt combinations came with the key event already.
    if (mods & (KC_CTRL | KC_ALT)) return;
    for (uint32_t cp : decodeUtf8(utf8)) {
        // Space came as VK_SPACE; the window manager's characters are 8-bit.
        if (cp == ' ' || cp > 0xff || cp < 0x20) continue;
        USHORT ch = static_cast<USHORT>(cp);
        input_.key(0, ch, mods, true);
        input_.key(0, ch, mods, false);
    }
}

void SdlPresenter::requestClose() {
    // The window's close button may bring both a window event and SDL_QUIT.
    auto now = Clock::now();
    if (now - lastCloseRequest_ < kCloseRepeat) return;
    lastCloseRequest_ = now;
    input_.closeRequested();
}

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
        if (threadDone_) return;
        tasks_.push_back(std::move(task));
    }
    wakePending_.store(true);
    std::lock_guard lock(sdlMutex_);
    if (!sdlAlive_) return;
    SDL_Event ev{};
    ev.type = wakeEvent_.load();
    SDL_PushEvent(&ev);
}

void SdlPresenter::wake() {
    if (wakePending_.exchange(true)) return;
    // Never wait here: if SDL is being shut down, the presenter is ending anyway.
    std::unique_lock lock(sdlMutex_, std::try_to_lock);
    if (!lock.owns_lock() || !sdlAlive_) return;
    SDL_Event ev{};
    ev.type = wakeEvent_.load();
    SDL_PushEvent(&ev);
}

void SdlPresenter::notifyDirty() { wake(); }

void SdlPresenter::setTitle(const std::string& utf8) {
    post([this, title = toUtf8(utf8)] { SDL_SetWindowTitle(window_, title.c_str()); });
}

void SdlPresenter::setIcon(std::vector<uint32_t> argb, int w, int h) {
    if (w <= 0 || h <= 0 || argb.size() < static_cast<size_t>(w) * h) return;
    post([this, argb = std::move(argb), w, h]() mutable {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), w, h, 32, w * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
        if (!icon) return;
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    });
}

bool SdlPresenter::waitPresented(int timeoutMs) {
    const uint64_t target = surface_.generation();
    wakePending_.store(false);
    wake();
    std::unique_lock lock(stateMutex_);
    return stateCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return threadDone_ || (presentedOnce_ && presentedGeneration_ >= target);
    }) && !threadDone_;
}

std::optional<Image> SdlPresenter::readWindow(std::string* error) {
    auto done = std::make_shared<std::promise<std::optional<Image>>>();
    auto result = done->get_future();
    auto message = std::make_shared<std::string>();
    // Only the task holds the promise: a task that never runs breaks it at once.
    post([this, done = std::move(done), message] {
        // Show everything drawn so far first, then read back what is shown.
        needPresent_ = true;
        present();
        lastFrame_ = Clock::now();
        Image image;
        image.width = width_;
        image.height = height_;
        image.pixels.resize(static_cast<size_t>(width_) * height_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, image.pixels.data(),
                                      width_ * static_cast<int>(sizeof(uint32_t)));
        SDL_RenderPresent(renderer_);
        if (rc != 0) {
            *message = std::string("cannot read the window: ") + SDL_GetError();
            done->set_value(std::nullopt);
            return;
        }
        for (uint32_t& p : image.pixels) p &= 0x00ffffffu;
        done->set_value(std::move(image));
    });
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        if (error) *error = "the presenter did not answer";
        return std::nullopt;
    }
    try {
        auto image = result.get();
        if (!image && error) *error = *message;
        return image;
    } catch (const std::future_error&) {
        if (error) *error = "the presenter has ended";
        return std::nullopt;
    }
}

void SdlPresenter::shutdown() {
    if (!thread_.joinable()) return;
    stop_.store(true);
    wakePending_.store(false);
    wake();
    bool done;
    {
        std::unique_lock lock(stateMutex_);
        done = stateCv_.wait_for(lock, kStopTimeout, [&] { return threadDone_; });
    }
    // A presenter stuck in the display must not hold up the end of the process.
    if (done) thread_.join();
    else thread_.detach();
}

}  // namespace os2::host
