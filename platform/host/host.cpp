#include "host/host.h"

#include "text/codepage.h"
#include "gpi/desktop_surface.h"
#include "gpi/unsynced_reads.h"
#include "host/automation_server.h"
#include "host/headless_presenter.h"
#include "host/host_devices.h"
#include "host/png_file.h"
#include "host/sdl_presenter.h"
#include "host/signal_watch.h"
#include "pm/host_services.h"
#include "pm/pm_host.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace os2::host {

namespace {

enum class PresenterKind { Integrated, Desktop, Headless };

// Lives until the process ends; never destroyed, so late callers on other
// threads (drawing, notifyDirty) find it intact during exit.
struct HostState {
    std::once_flag started;
    // Null until start() stores it, and not replaced afterwards. Being atomic, it lets
    // notifyDirty() run without taking the mutex.
    std::atomic<Presenter*> presenter{nullptr};
    // Guards title, clipboard and server, and is released before any call into the presenter or
    // the server's stop().
    std::mutex mutex;
    std::string title;
    // The bytes as the program gave them; only the presenter's copy is converted to UTF-8.
    std::string clipboard;
    // Owned but never deleted; shutdownAtExit() stops its threads.
    AutomationServer* server = nullptr;
};

HostState& state() {
    static HostState* s = new HostState;
    return *s;
}

// KORVEX_PRESENTER: integrated (a host window per PM window), desktop (the
// whole PM desktop in one window; "sdl" is its older name) or headless.
// *byDefault: no setting chose it (nor a wrong one).
PresenterKind chosenPresenter(bool* byDefault) {
    *byDefault = false;
    const char* setting = std::getenv("KORVEX_PRESENTER");
    if (setting && *setting) {
        if (std::strcmp(setting, "integrated") == 0) return PresenterKind::Integrated;
        if (std::strcmp(setting, "desktop") == 0 || std::strcmp(setting, "sdl") == 0)
            return PresenterKind::Desktop;
        if (std::strcmp(setting, "headless") == 0) return PresenterKind::Headless;
        std::fprintf(stderr,
                     "KORVEX_PRESENTER must be integrated, desktop or headless, not \"%s\"; "
                     "choosing by display\n",
                     setting);
    }
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    *byDefault = true;
    return set("DISPLAY") || set("WAYLAND_DISPLAY") ? PresenterKind::Integrated
                                                    : PresenterKind::Headless;
}

// Said once when the program runs without a window that nobody asked for.
void tellNoWindow(const std::string& why) {
    const char* name = program_invocation_short_name ? program_invocation_short_name : "korvex";
    std::fprintf(stderr, "%s: %s; running without a window. End it with Ctrl+C or SIGTERM.\n",
                 name, why.c_str());
}

std::string defaultTitle() {
    return program_invocation_short_name ? program_invocation_short_name : "KorvEX";
}

void shutdownAtExit() {
    HostState& s = state();
    AutomationServer* server;
    {
        // Held only to read the pointer: stop() may wait for its threads, and one that needs the
        // title or clipboard would block on this mutex.
        std::lock_guard lock(s.mutex);
        server = s.server;
    }
    if (server) server->stop();
    if (Presenter* p = s.presenter.load()) p->shutdown();
}

// The first SIGINT/SIGTERM/SIGHUP closes the program as its user would. One
// that finds nothing to close ends it at once: no frame shows, none took the
// close (a full queue), or only message boxes show before the main window is
// made (closing a box at the start would only let the start go on to the next).
bool closeOnSignal() {
    if (pm::onlyMessageBoxesShown()) return false;
    return pm::requestCloseAll() > 0;
}

// The integrated presenter makes the desktop the size of the screen.
gpi::DesktopSurface& screenSizedDesktop(int w, int h) {
    // The size is set before the surface is asked for. start() likewise makes its own
    // gpi::desktop() call only after the presenter has been opened.
    gpi::setDefaultDesktopSize(w, h);
    return gpi::desktop();
}

Presenter* openPresenter(PresenterKind kind, const std::string& title) {
    if (kind == PresenterKind::Headless) return nullptr;
    std::string error;
    std::unique_ptr<SdlPresenter> sdl;
    if (kind == PresenterKind::Integrated)
        sdl = SdlPresenter::openIntegrated(screenSizedDesktop, windowManagerWindows(),
                                           windowManagerInput(), &error);
    else
        sdl = SdlPresenter::open(gpi::desktop(), title, windowManagerInput(), &error);
    if (!sdl) {
        std::string why = "no window (";
        why += error;
        why += ')';
        tellNoWindow(why);
        return nullptr;
    }
    installDevices(&sdl->display());
    return sdl.release();
}

void start() {
    HostState& s = state();
    std::string title;
    {
        std::lock_guard lock(s.mutex);
        title = s.title.empty() ? defaultTitle() : s.title;
    }
    bool byDefault = false;
    const PresenterKind kind = chosenPresenter(&byDefault);
    if (kind == PresenterKind::Headless && byDefault) tellNoWindow("no display");
    Presenter* presenter = openPresenter(kind, title);
    // Made before the exit handler is registered, so it outlives it.
    gpi::DesktopSurface& surface = gpi::desktop();
    if (!presenter) presenter = new HeadlessPresenter;
    s.presenter.store(presenter);
    surface.setDirtyListener(notifyDirty);
    std::atexit(shutdownAtExit);

    watchTerminationSignals(closeOnSignal);

    const char* setting = std::getenv("KORVEX_AUTOMATION");
    if (setting && *setting) {
        // Programs this one starts must not try to serve the same socket.
        const std::string socketPath = setting;
        unsetenv("KORVEX_AUTOMATION");
        std::string error;
        auto server = AutomationServer::start(socketPath, &error);
        if (!server) {
            std::fprintf(stderr, "Automation server not started: %s\n", error.c_str());
        } else {
            removeOnSignalExit(server->path(), server->inode());
            std::lock_guard lock(s.mutex);
            s.server = server.release();
        }
    }
}

// The desktop's pixels in [x0, x1) x [y0, y1) (surface rows, top down).
std::vector<uint32_t> copyDesktop(const gpi::PixelRect& r) {
    // The rectangle must lie within the desktop and not be empty; saveDesktopPng() sees to both.
    // The surface stays locked for the whole copy, and the rows come out packed, with w as their
    // stride.
    gpi::DesktopSurface& d = gpi::desktop();
    const int w = r.x1 - r.x0;
    std::vector<uint32_t> out(static_cast<size_t>(w) * (r.y1 - r.y0));
    std::lock_guard lock(d.mutex());
    gpi::UnsyncedReads frameBuffer(d.directAccess());
    for (int y = r.y0; y < r.y1; ++y) {
        // The stride counts pixels, not bytes: with a stride of 640, row 2 from x0 = 10 starts at
        // 2 * 640 + 10 = 1290.
        const uint32_t* src = d.pixels() + static_cast<size_t>(y) * d.stride() + r.x0;
        std::copy(src, src + w, out.begin() + static_cast<ptrdiff_t>(y - r.y0) * w);
    }
    return out;
}

}  // namespace

// Threads that arrive during the start wait until it is done. Nothing start() calls may come back
// here on the same thread, as it would wait for itself.
void ensureStarted() { std::call_once(state().started, start); }

namespace {

// The window manager's view of this host.
class WindowManagerHost final : public pm::HostServices {
public:
    void start() override { ensureStarted(); }
    void setTitle(const char* text) override { setWindowTitle(text); }
    void setIcon(const std::uint32_t* argb, int w, int h) override { setWindowIcon(argb, w, h); }
    void windowsChanged() override {
        if (Presenter* p = state().presenter.load()) p->notifyWindowsChanged();
    }
    // The host:: is needed: without it the name would find this member, which would call itself
    // without end.
    void setClipboardText(const std::string& text) override { host::setClipboardText(text); }
    std::string clipboardText() override { return host::clipboardText(); }
};

}  // namespace

void notifyDirty() {
    if (Presenter* p = state().presenter.load()) p->notifyDirty();
}

bool isWindowed() {
    Presenter* p = state().presenter.load();
    return p && p->windowed();
}

void setWindowTitle(const char* text) {
    HostState& s = state();
    std::string title = text::utf8FromCp850(text ? text : "");
    {
        std::lock_guard lock(s.mutex);
        s.title = title;
    }
    if (Presenter* p = s.presenter.load()) p->setTitle(title);
}

std::string windowTitle() {
    HostState& s = state();
    std::lock_guard lock(s.mutex);
    return s.title;
}

void setWindowIcon(const uint32_t* argb, int w, int h) {
    // The pixels are copied, so the caller may reuse its buffer. Unlike the title, an icon is not
    // kept here, so one set before the start has no effect.
    if (!argb || w <= 0 || h <= 0) return;
    if (Presenter* p = state().presenter.load())
        p->setIcon(std::vector<uint32_t>(argb, argb + static_cast<size_t>(w) * h), w, h);
}

void setClipboardText(const std::string& text) {
    HostState& s = state();
    {
        std::lock_guard lock(s.mutex);
        s.clipboard = text;
    }
    if (Presenter* p = s.presenter.load()) p->setClipboard(clipboardUtf8(text));
}

std::string clipboardText() {
    HostState& s = state();
    // Gives back what this program last set; nothing is read from the presenter.
    std::lock_guard lock(s.mutex);
    return s.clipboard;
}

std::string clipboardUtf8(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    return text::utf8FromCp850(lines);
}

bool saveDesktopPng(const std::string& path, std::string* error) {
    gpi::DesktopSurface& d = gpi::desktop();
    return saveDesktopPng(path, 0, 0, d.width(), d.height(), error);
}

bool saveDesktopPng(const std::string& path, long xLeft, long yBottom, long xRight, long yTop,
                    std::string* error) {
    gpi::DesktopSurface& d = gpi::desktop();
    const long w = d.width();
    const long h = d.height();
    // Sides beyond the desktop are pulled in to its edge, so a partly visible rectangle is saved
    // in part. On a desktop 480 high, yBottom = 100 and yTop = 300 become the surface rows 180 up
    // to 380.
    xLeft = std::clamp(xLeft, 0L, w);
    xRight = std::clamp(xRight, 0L, w);
    yBottom = std::clamp(yBottom, 0L, h);
    yTop = std::clamp(yTop, 0L, h);
    // PM rows count up from the bottom; surface rows down from the top.
    gpi::PixelRect r{static_cast<int>(xLeft), static_cast<int>(h - yTop), static_cast<int>(xRight),
                     static_cast<int>(h - yBottom)};
    if (r.empty()) {
        if (error) *error = "the rectangle is outside the desktop";
        return false;
    }
    std::vector<uint32_t> pixels = copyDesktop(r);
    return writePng(path, pixels.data(), r.x1 - r.x0, r.y1 - r.y0, r.x1 - r.x0, error);
}

bool saveWindowPng(const std::string& path, std::string* error) {
    Presenter* p = state().presenter.load();
    if (!p || !p->windowed()) {
        if (error) *error = "no window: the presenter is headless";
        return false;
    }
    // On failure readWindow() has been handed error to fill, so nothing is added here.
    auto image = p->readWindow(error);
    if (!image) return false;
    return writePng(path, image->pixels.data(), image->width, image->height, image->width, error);
}

bool waitPresented(int timeoutMs) {
    Presenter* p = state().presenter.load();
    // With no presenter yet there is nothing to wait for, which counts as success.
    return !p || p->waitPresented(timeoutMs);
}

void offerToWindowManager() {
    // Never destroyed: threads may still ask it while the process exits.
    static WindowManagerHost* host = new WindowManagerHost;
    pm::setHostServices(host);
}

}  // namespace os2::host
