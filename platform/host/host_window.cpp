/*
 * Opens an SDL window on part of the desktop and keeps a streaming texture of that part, one texel
 * per desktop pixel. update copies changed surface pixels through staging_ into the texture, and
 * present draws the texture over the whole window, which is where the scale factor takes effect.
 * place and show only record the new rectangle and mark the texture stale, so an update and then a
 * present must follow before the new part is seen.
 */
#include "host/host_window.h"

#include "gpi/desktop_surface.h"
#include "gpi/unsynced_reads.h"

#include "host/x11_wm.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace os2::host {

namespace {

// SDL refuses textures without area, so an empty rectangle still gets one pixel each way.
int atLeastOne(long v) { return static_cast<int>(std::max(1L, v)); }

}  // namespace

// Each early return drops w, whose destructor frees whatever had been made by then.
std::unique_ptr<HostWindow> HostWindow::open(Kind kind, const std::string& title,
                                             const ScreenRect& at, long displayX, long displayY,
                                             const Options& options, std::string& error) {
    std::unique_ptr<HostWindow> w(new HostWindow);
    w->shows_ = at;
    w->displayX_ = displayX;
    w->displayY_ = displayY;
    w->scale_ = std::max(1, options.scale);
    // The desktop window keeps the place the host gave it, so a later place call only resizes it
    // or changes what it shows.
    w->movesWithDesktop_ = kind != Kind::Desktop;
    // Shown once the window manager's properties are set.
    uint32_t flags = SDL_WINDOW_HIDDEN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (kind != Kind::Desktop) {
        // The PM frame draws its own title bar and border.
        flags |= SDL_WINDOW_BORDERLESS;
        // The display origin is in screen pixels and is not scaled: with displayX 100, at.x 50 and
        // scale 2 the window starts at 200.
        x = static_cast<int>(displayX + at.x * w->scale_);
        y = static_cast<int>(displayY + at.y * w->scale_);
    }
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (kind == Kind::Popup) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    w->window_ = SDL_CreateWindow(title.c_str(), x, y, atLeastOne(at.w * w->scale_),
                                  atLeastOne(at.h * w->scale_), flags);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    w->sdlId_ = SDL_GetWindowID(w->window_);
    // Both ids are nonzero only under X11; with another video driver the owner link is left out.
    // It is set while the window is still hidden.
    if (options.owner && options.owner->xWindow() && w->xWindow())
        makeDialogFor(w->xDisplay(), w->xWindow(), options.owner->xWindow());
    SDL_ShowWindow(w->window_);
    // The desktop is shown 1:1 without scaling, which SDL's software renderer
    // does as well as any, without a GL driver's start-up and shader
    // compiling (slow with software GL on a virtual display). SDL_RENDER_DRIVER
    // still picks another.
    const char* wanted = std::getenv("SDL_RENDER_DRIVER");
    // An empty SDL_RENDER_DRIVER counts as unset.
    const bool software = !(wanted && *wanted);
    // The software renderer draws into the window's own frame buffer (XShm
    // on X11), not one SDL would build on GL.
    if (software) SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, software ? SDL_RENDERER_SOFTWARE : 0);
    // Without flags SDL may take whichever driver works, so open fails only when none does.
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
    if (!w->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    if (!w->makeTexture(error)) return nullptr;
    return w;
}

// The texture belongs to the renderer and the renderer to the window, so they go in that order.
// Any of them may be null after an open that failed part way.
HostWindow::~HostWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

// Replaces the texture with a black one of the size of shows_, in desktop pixels without the
// scale. After a failure texture_ is null, and upload then does nothing.
bool HostWindow::makeTexture(std::string& error) {
    if (texture_) SDL_DestroyTexture(texture_);
    const int w = atLeastOne(shows_.w), h = atLeastOne(shows_.h);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) {
        error = SDL_GetError();
        return false;
    }
    // What lies outside the desktop stays black.
    staging_.assign(static_cast<size_t>(w) * h, 0);
    SDL_UpdateTexture(texture_, nullptr, staging_.data(), w * static_cast<int>(sizeof(uint32_t)));
    needPresent_ = true;
    return true;
}

void HostWindow::place(const ScreenRect& at) {
    // Compared before shows_ is overwritten; a mere move keeps the texture and its size.
    const bool sized = at.w != shows_.w || at.h != shows_.h;
    shows_ = at;
    // Even at the same size the texture now holds pixels of another part, so the next update
    // copies everything.
    stale_ = true;
    if (movesWithDesktop_)
        SDL_SetWindowPosition(window_, static_cast<int>(displayX_ + at.x * scale_),
                              static_cast<int>(displayY_ + at.y * scale_));
    if (sized) {
        SDL_SetWindowSize(window_, atLeastOne(at.w * scale_), atLeastOne(at.h * scale_));
        std::string error;
        makeTexture(error);
    }
}

// Clears movesWithDesktop_ for the length of the call, so place skips the repositioning but still
// resizes when the size differs.
void HostWindow::show(const ScreenRect& at) {
    const bool movesWithDesktop = movesWithDesktop_;
    movesWithDesktop_ = false;
    place(at);
    movesWithDesktop_ = movesWithDesktop;
}

void HostWindow::upload(gpi::DesktopSurface& surface, const gpi::PixelRect& dirty) {
    // Cuts the dirty part down to what is both shown and inside the surface; the copy below relies
    // on this to stay in bounds. With shows_ at x 100, w 50 and dirty columns 90 to 120, columns
    // 100 to 119 remain.
    gpi::PixelRect r{std::max({dirty.x0, static_cast<int>(shows_.x), 0}),
                     std::max({dirty.y0, static_cast<int>(shows_.y), 0}),
                     std::min({dirty.x1, static_cast<int>(shows_.x + shows_.w), surface.width()}),
                     std::min({dirty.y1, static_cast<int>(shows_.y + shows_.h), surface.height()})};
    if (r.empty() || !texture_) return;
    const int w = r.x1 - r.x0;
    const int h = r.y1 - r.y0;
    // Rows are packed without gaps here, while the surface's rows lie stride() pixels apart, hence
    // the copy row by row.
    staging_.resize(static_cast<size_t>(w) * h);
    {
        // The lock covers only the copy into staging_; the slower SDL upload runs after its
        // release, so drawing threads need not wait for it.
        std::lock_guard lock(surface.mutex());
        gpi::UnsyncedReads frameBuffer(surface.directAccess());
        const uint32_t* src =
            surface.pixels() + static_cast<size_t>(r.y0) * surface.stride() + r.x0;
        for (int y = 0; y < h; ++y)
            std::memcpy(&staging_[static_cast<size_t>(y) * w],
                        src + static_cast<size_t>(y) * surface.stride(), w * sizeof(uint32_t));
    }
    // From surface to texture coordinates: surface column 120 in a window showing from 100 lands
    // in texture column 20.
    SDL_Rect rect{r.x0 - static_cast<int>(shows_.x), r.y0 - static_cast<int>(shows_.y), w, h};
    SDL_UpdateTexture(texture_, &rect, staging_.data(), w * static_cast<int>(sizeof(uint32_t)));
    needPresent_ = true;
}

void HostWindow::update(gpi::DesktopSurface& surface, const gpi::PixelRect* dirty) {
    // A full copy includes any dirty part, so dirty is not looked at here. stale_ starts out true,
    // which makes the first update a full one.
    if (stale_) {
        upload(surface, gpi::PixelRect{0, 0, surface.width(), surface.height()});
        stale_ = false;
    } else if (dirty) {
        upload(surface, *dirty);
    }
}

void HostWindow::present(bool force) {
    if (!needPresent_ && !force) return;
    // Null rectangles stretch the whole texture over the whole window.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    needPresent_ = false;
}

// Gives the picture in screen pixels, so at scale 2 it is twice as wide and high as the part
// shown.
std::optional<Image> HostWindow::readBack(std::string* error) {
    Image image;
    image.width = atLeastOne(shows_.w * scale_);
    image.height = atLeastOne(shows_.h * scale_);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    // Draws anew and reads before presenting, because the back buffer's content is undefined after
    // SDL_RenderPresent.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, image.pixels.data(),
                                  image.width * static_cast<int>(sizeof(uint32_t)));
    SDL_RenderPresent(renderer_);
    if (rc != 0) {
        if (error) *error = std::string("cannot read the window: ") + SDL_GetError();
        return std::nullopt;
    }
    // The top byte of this pixel format is unused and may hold anything; Image promises it is
    // zero.
    for (uint32_t& p : image.pixels) p &= 0x00ffffffu;
    return image;
}

void HostWindow::setTitle(const std::string& utf8) { SDL_SetWindowTitle(window_, utf8.c_str()); }
void HostWindow::setIcon(SDL_Surface* icon) { SDL_SetWindowIcon(window_, icon); }
void HostWindow::minimize() { SDL_MinimizeWindow(window_); }
void HostWindow::restore() { SDL_RestoreWindow(window_); }
void HostWindow::raise() { SDL_RaiseWindow(window_); }
void HostWindow::focus() { SDL_SetWindowInputFocus(window_); }

// SDL_RestoreWindow also brings back a minimized window, so passing false undoes either state.
void HostWindow::setMaximized(bool on) {
    if (on)
        SDL_MaximizeWindow(window_);
    else
        SDL_RestoreWindow(window_);
}

unsigned long HostWindow::xWindow() const {
    SDL_SysWMinfo info;
    // SDL checks this version to learn the layout of info, so it must be filled in before the
    // query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

Display* HostWindow::xDisplay() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

void HostWindow::setFullScreen(bool on) {
    // This mode covers the screen at its current resolution, without a change of video mode.
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace os2::host
