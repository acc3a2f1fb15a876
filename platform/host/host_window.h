// One SDL window that shows a part of the desktop 1:1: the whole desktop
// (the desktop presenter) or one top-level PM window (the integrated one).
// Used on the presenter thread only.
#pragma once

#include "host/presenter.h"
#include "host/window_sync.h"

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _XDisplay Display;

namespace os2::gpi {
class DesktopSurface;
struct PixelRect;
}  // namespace os2::gpi

namespace os2::host {

class HostWindow {
public:
    enum class Kind {
        Desktop,  // the whole desktop, with the host's decorations, placed by the host
        Frame,    // a PM frame: no decorations, in the task bar
        Popup,    // a dropped-down list or menu: no decorations, not in the task bar
    };

    struct Options {
        int scale = 1;                // screen pixels per desktop pixel, each way
        HostWindow* owner = nullptr;  // a dialog of this window: kept above it
        bool resizable = false;       // the window manager may size (maximize) it
    };
    // at is the window's place on the screen in desktop pixels (display
    // coordinates; ignored for Desktop, which the host centres). nullptr and
    // error on failure.
    static std::unique_ptr<HostWindow> open(Kind kind, const std::string& title,
                                            const ScreenRect& at, long displayX, long displayY,
                                            const Options& options, std::string& error);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    uint32_t sdlId() const { return sdlId_; }
    SDL_Window* sdlWindow() const { return window_; }
    // The part of the desktop shown, in surface pixels (top-down rows).
    const ScreenRect& shows() const { return shows_; }

    // Moves and sizes the window to show another part of the desktop.
    void place(const ScreenRect& at);
    // Shows another part of the desktop where the window is.
    void show(const ScreenRect& at);
    // Copies what it shows of the dirty part of the surface (surface pixels;
    // null: nothing is dirty), or all it shows when it was made or placed anew.
    void update(gpi::DesktopSurface& surface, const gpi::PixelRect* dirty);
    // Shows what was uploaded when something changed or the window was exposed.
    void present(bool force = false);
    void exposed() { needPresent_ = true; }
    std::optional<Image> readBack(std::string* error);

    void setTitle(const std::string& utf8);
    void setIcon(SDL_Surface* icon);
    void minimize();
    void restore();
    void raise();
    void focus();
    void setFullScreen(bool on);
    void setMaximized(bool on);
    // The X window behind it (0 elsewhere) and the connection it is on.
    unsigned long xWindow() const;
    Display* xDisplay() const;

private:
    HostWindow() = default;
    bool makeTexture(std::string& error);
    void upload(gpi::DesktopSurface& surface, const gpi::PixelRect& dirty);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    uint32_t sdlId_ = 0;
    ScreenRect shows_;
    long displayX_ = 0, displayY_ = 0;
    int scale_ = 1;
    bool movesWithDesktop_ = true;  // its screen place follows the desktop rectangle
    bool needPresent_ = true;
    bool stale_ = true;  // shows another part than the texture holds
    std::vector<uint32_t> staging_;
};

}  // namespace os2::host
