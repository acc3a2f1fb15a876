// What the integrated presenter does to its host windows when the shown PM
// windows change: a pure function of the windows before and after, and the
// mapping between desktop PM coordinates and the screen's.
#pragma once

#include "host/presenter.h"

#include <optional>
#include <vector>

namespace os2::host {

// A rectangle on the screen, relative to the display's top-left corner.
struct ScreenRect {
    long x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The desktop is the screen: the same x, y counted from the other edge.
ScreenRect toScreen(const DesktopRect& r, long desktopHeight);
// The desktop point of a screen pixel.
void toDesktopPoint(long screenX, long screenY, long desktopHeight, long& x, long& y);
// The lower-left corner of a window of height h whose top-left corner is at (x, y) on the screen.
void toDesktopCorner(long screenX, long screenY, long h, long desktopHeight, long& x, long& y);

// Whether the window is shown as a full-screen host window: it covers the
// whole desktop and is not a maximized frame.
bool isFullScreen(const ShownWindow& w, long desktopWidth, long desktopHeight);

struct WindowChange {
    unsigned long id = 0;
    ShownWindow now;
    bool geometry = false;  // move/size the host window to now.rect
    bool minimize = false;
    bool restore = false;
    bool fullScreen = false;  // full-screen state changed (to isFullScreen(now))
    bool title = false;
    bool maximize = false;    // the window manager's maximized state changed (to now.maximized)
};

struct SyncPlan {
    std::vector<unsigned long> destroy;
    std::vector<ShownWindow> create;  // back to front
    std::vector<WindowChange> change;
    std::vector<unsigned long> raise;  // back to front: raise each in turn (empty: order is right)
    std::optional<unsigned long> activate;  // newly active: give it the host's focus
    bool empty() const {
        return destroy.empty() && create.empty() && change.empty() && raise.empty() && !activate;
    }
};

// before and after are front to back, as WindowSource gives them.
SyncPlan planSync(const std::vector<ShownWindow>& before, const std::vector<ShownWindow>& after,
                  long desktopWidth, long desktopHeight);

}  // namespace os2::host
