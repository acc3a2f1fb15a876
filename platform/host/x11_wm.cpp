/*
 * Talks to the window manager through root window properties and client messages, and reads
 * pointer, window position and scale from the server. Property reads go through windowLongs, which
 * hands over a buffer only when type and format match; the caller then frees it with XFree.
 * wmMovesWindows tells whether a startWmMove request would be understood, so it belongs before it.
 * The scale rules sit in scaleFrom, which needs no display, while desktopScale gathers its inputs.
 */
#include "host/x11_wm.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace os2::host {

namespace {

constexpr long kMoveResizeMove = 8;     // _NET_WM_MOVERESIZE_MOVE
constexpr int kMaxScale = 8;

Atom atom(Display* dpy, const char* name) { return XInternAtom(dpy, name, False); }

// The window property's 32-bit items (longs on the client side).
bool windowLongs(Display* dpy, Window w, Atom prop, Atom type, long max, unsigned char** data,
                 unsigned long* count) {
    // For a missing property the server reports type None and still returns success, so the type
    // check below is what catches it.
    Atom actual = None;
    int format = 0;
    unsigned long after = 0;
    *data = nullptr;
    // max counts 32-bit items, not bytes; anything beyond it is left unread and not reported to
    // the caller.
    if (XGetWindowProperty(dpy, w, prop, 0, max, False, type, &actual, &format, count, &after,
                           data) != Success)
        return false;
    if (actual != type || format != 32 || !*data) {
        if (*data) XFree(*data);
        *data = nullptr;
        return false;
    }
    // The count may still be 0 here, since Xlib allocates a buffer for an empty property too;
    // callers test it before reading an item.
    return true;
}

// A whole number 1..8 from text, or 0.
int scaleNumber(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "2x" and "1.5" give 0, which lets the next source decide,
    // while "12" is cut to 8.
    if (end == text.c_str() || *end != '\0' || v < 1) return 0;
    return static_cast<int>(v > kMaxScale ? kMaxScale : v);
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

bool wmMovesWindows(Display* dpy) {
    if (!dpy) return false;
    const Window root = DefaultRootWindow(dpy);
    unsigned char* data = nullptr;
    unsigned long n = 0;
    // A window manager that is running names its check window on the root and on itself.
    if (!windowLongs(dpy, root, atom(dpy, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 1, &data, &n))
        return false;
    const Window check = n ? reinterpret_cast<unsigned long*>(data)[0] : 0;
    XFree(data);
    if (!check) return false;
    // The root's property can outlive the window manager that set it. The check window must
    // therefore still exist and name itself; if it is gone, the request fails and the X error
    // handler is called.
    if (!windowLongs(dpy, check, atom(dpy, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 1, &data, &n))
        return false;
    const bool alive = n && reinterpret_cast<unsigned long*>(data)[0] == check;
    XFree(data);
    if (!alive) return false;
    // Reads at most 4096 atoms; a feature listed after those would count as absent.
    if (!windowLongs(dpy, root, atom(dpy, "_NET_SUPPORTED"), XA_ATOM, 4096, &data, &n))
        return false;
    const Atom want = atom(dpy, "_NET_WM_MOVERESIZE");
    bool found = false;
    for (unsigned long i = 0; i < n && !found; ++i)
        found = reinterpret_cast<unsigned long*>(data)[i] == want;
    XFree(data);
    return found;
}

void startWmMove(Display* dpy, unsigned long window, int rootX, int rootY, int button) {
    // The window manager takes the pointer: the press's own grab goes first.
    XUngrabPointer(dpy, CurrentTime);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = atom(dpy, "_NET_WM_MOVERESIZE");
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = rootX;
    ev.xclient.data.l[1] = rootY;
    ev.xclient.data.l[2] = kMoveResizeMove;
    ev.xclient.data.l[3] = button;
    ev.xclient.data.l[4] = 1;  // a normal program
    // Sent to the root with these masks, the event reaches the client that manages windows,
    // although its window field names the one to move.
    XSendEvent(dpy, DefaultRootWindow(dpy), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    // Xlib only queues the event; without the flush the move might not begin until some later call
    // empties the buffer.
    XFlush(dpy);
}

void makeDialogFor(Display* dpy, unsigned long window, unsigned long owner) {
    XSetTransientForHint(dpy, window, owner);
    // With format 32 Xlib expects an array of longs, which an Atom is, so its address can be
    // passed directly.
    const Atom type = atom(dpy, "_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(dpy, window, atom(dpy, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    XFlush(dpy);
}

std::optional<WorkArea> queryWorkArea(Display* dpy) {
    if (!dpy) return std::nullopt;
    unsigned char* data = nullptr;
    unsigned long n = 0;
    if (!windowLongs(dpy, DefaultRootWindow(dpy), atom(dpy, "_NET_WORKAREA"), XA_CARDINAL, 4,
                     &data, &n))
        return std::nullopt;
    std::optional<WorkArea> area;
    const long* v = reinterpret_cast<long*>(data);
    // Each desktop has four items and only the first four are requested. Fewer items, or a width
    // or height that is not positive, count as no work area.
    if (n >= 4 && v[2] > 0 && v[3] > 0) area = WorkArea{v[0], v[1], v[2], v[3]};
    XFree(data);
    return area;
}

PointerState queryPointer(Display* dpy) {
    PointerState p;
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    // XQueryPointer returns false when the pointer is on another screen; the buttons then stay 0,
    // and x and y should not be relied on.
    if (dpy && XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &p.x, &p.y, &wx, &wy,
                             &mask)) {
        if (mask & Button1Mask) p.buttons |= 1;
        if (mask & Button2Mask) p.buttons |= 2;
        if (mask & Button3Mask) p.buttons |= 4;
    }
    return p;
}

bool windowOrigin(Display* dpy, unsigned long window, int& x, int& y) {
    Window child = 0;
    return dpy && window &&
           XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
}

int scaleFrom(const std::string& korvexScale, const std::string& gdkScale,
              const std::string& resources) {
    // A setting that is empty or not a valid number falls through: "2x" and then "3" give 3.
    if (int s = scaleNumber(korvexScale)) return s;
    if (int s = scaleNumber(gdkScale)) return s;
    // "Xft.dpi:\t192" on a line of its own.
    size_t at = 0;
    while (at < resources.size()) {
        size_t end = resources.find('\n', at);
        if (end == std::string::npos) end = resources.size();
        const std::string line = resources.substr(at, end - at);
        at = end + 1;
        // The name must start the line, so an indented or commented entry is passed over.
        if (line.rfind("Xft.dpi:", 0) != 0) continue;
        const double dpi = std::strtod(line.c_str() + 8, nullptr);
        // The first matching line decides: an unreadable or non-positive value ends the search
        // with 1.
        if (dpi <= 0) return 1;
        // Rounds to the nearest whole scale, halves upward: 120 dpi is 1.25 and gives 1, 144 is
        // 1.5 and gives 2.
        const long s = std::lround(dpi / 96.0);
        return static_cast<int>(s < 1 ? 1 : s > kMaxScale ? kMaxScale : s);
    }
    return 1;
}

int desktopScale(Display* dpy) {
    // Xlib keeps this string from the time the display was opened, so later changes do not show;
    // it belongs to the display and must not be freed.
    const char* res = dpy ? XResourceManagerString(dpy) : nullptr;
    return scaleFrom(env("KORVEX_SCALE"), env("GDK_SCALE"), res ? res : "");
}

}  // namespace os2::host
