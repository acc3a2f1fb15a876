/*
 * Replaces Xlib's fatal error handling with a counter and a limited report. Xlib calls onXError
 * for a failed request; it counts the failure, formats it with describe and passes the line to
 * report, which picks the sink or standard error. The count is atomic and the sink has a mutex, so
 * both can be used from several threads.
 */
#include "host/x11_errors.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include <X11/Xlib.h>

namespace os2::host {
namespace {

// After this many lines the rest are counted, not shown: a window that is
// gone may fail every request sent to it.
constexpr unsigned long kShownErrors = 20;

std::mutex gSinkMutex;
std::function<void(const std::string&)> gSink;
std::atomic<unsigned long> gErrors{0};

std::string describe(Display* dpy, const XErrorEvent& e) {
    char error[128] = "";
    XGetErrorText(dpy, e.error_code, error, sizeof error);
    char number[16];
    std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(e.request_code));
    char request[128] = "";
    // The number is passed as the default text too, so a request the error database does not know
    // is shown by its number.
    XGetErrorDatabaseText(dpy, "XRequest", number, number, request, sizeof request);
    char line[400];
    std::snprintf(line, sizeof line,
                  "X request failed, carrying on: %s; request %s (%u.%u), resource 0x%lx", error,
                  request, static_cast<unsigned>(e.request_code),
                  static_cast<unsigned>(e.minor_code), static_cast<unsigned long>(e.resourceid));
    return line;
}

void report(const std::string& line) {
    // The sink runs with this mutex held, so it must not call setX11ErrorSink, which would wait
    // for the same lock.
    std::lock_guard lock(gSinkMutex);
    if (gSink)
        gSink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

int onXError(Display* dpy, XErrorEvent* e) {
    // The atomic increment gives each failure its own number, so just one caller sees 21 and
    // prints the closing notice.
    const unsigned long n = ++gErrors;
    if (n <= kShownErrors)
        report(describe(dpy, *e));
    else if (n == kShownErrors + 1)
        report("X request failed again; further failures are not shown");
    return 0;
}

}  // namespace

void installX11ErrorHandler() {
    static std::once_flag once;
    // Setting it again later would displace a handler installed on top of this one in the
    // meantime.
    std::call_once(once, [] { XSetErrorHandler(onXError); });
}

void setX11ErrorSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(gSinkMutex);
    gSink = std::move(sink);
}

unsigned long x11ErrorCount() { return gErrors.load(); }

}  // namespace os2::host
