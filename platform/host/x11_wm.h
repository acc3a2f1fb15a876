// What a program asks of the X window manager for its windows: a move that
// the window manager carries out, dialogs kept above their owner, the work
// area its panels leave free, and the desktop's scale setting.
#pragma once

#include <optional>
#include <string>

typedef struct _XDisplay Display;

namespace os2::host {

// A running window manager that carries out _NET_WM_MOVERESIZE.
bool wmMovesWindows(Display* dpy);
// Hands the pointer to the window manager, which moves `window` while `button`
// (1 to 3) stays down; (rootX, rootY) is where the pointer went down.
void startWmMove(Display* dpy, unsigned long window, int rootX, int rootY, int button);

// Marks `window` (not mapped yet) as a dialog transient for `owner`.
void makeDialogFor(Display* dpy, unsigned long window, unsigned long owner);

struct WorkArea {
    long x = 0, y = 0, w = 0, h = 0;  // screen pixels from the top-left corner
};
// The first desktop's _NET_WORKAREA; nullopt when the window manager gives none.
std::optional<WorkArea> queryWorkArea(Display* dpy);

// The pointer's place on the screen and its buttons' state (bit n-1: button n down).
struct PointerState {
    int x = 0, y = 0;
    unsigned buttons = 0;
};
PointerState queryPointer(Display* dpy);
// Where the window's top-left pixel is on the screen now; false when the server does not say.
bool windowOrigin(Display* dpy, unsigned long window, int& x, int& y);

// The whole-number scale of the desktop: KORVEX_SCALE, else GDK_SCALE, else
// Xft.dpi / 96 of the server's resources (rounded); 1 to 8, 1 when none says.
int desktopScale(Display* dpy);
// The same rules on given texts (empty: not set); for tests.
int scaleFrom(const std::string& korvexScale, const std::string& gdkScale,
              const std::string& resources);

}  // namespace os2::host
