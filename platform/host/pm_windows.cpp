// The window manager's shown top-level windows, as the integrated presenter
// takes them.
#include "host/presenter.h"
#include "pm/pm_host.h"
#include "text/codepage.h"

namespace os2::host {

namespace {

// Asks pm afresh on each call and keeps nothing between calls, so a caller sees changes only by
// calling again.
class PmWindows final : public WindowSource {
public:
    // Keeps the order in which pm lists the windows. The rectangles stay in PM coordinates, origin
    // lower left, and only the title is converted, from code page 850 to UTF-8.
    std::vector<ShownWindow> shownWindows() override {
        std::vector<ShownWindow> out;
        for (const pm::TopLevelWindow& t : pm::topLevelWindows()) {
            ShownWindow w;
            w.id = t.hwnd;
            w.rect = DesktopRect{t.rect.xLeft, t.rect.yBottom, t.rect.xRight, t.rect.yTop};
            w.title = text::utf8FromCp850(t.text);
            w.frame = t.frame;
            w.minimized = t.minimized;
            w.maximized = t.maximized;
            w.active = t.active;
            w.main = t.main;
            w.titleBar =
                DesktopRect{t.titleBar.xLeft, t.titleBar.yBottom, t.titleBar.xRight, t.titleBar.yTop};
            w.movable = t.movable;
            w.maximizable = t.maximizable;
            w.owner = t.owner;
            out.push_back(std::move(w));
        }
        return out;
    }
};

}  // namespace

// Made on first use and never destroyed, so the reference stays valid even while the program
// exits.
WindowSource& windowManagerWindows() {
    static PmWindows* windows = new PmWindows;
    return *windows;
}

}  // namespace os2::host
