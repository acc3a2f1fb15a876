// What the window manager asks of the host that shows it. The host sets its
// implementation when the program starts (host/host_start.cpp), before the
// first WinInitialize; nothing here knows which host.
#pragma once

#include <cstdint>
#include <string>

namespace os2::pm {

class HostServices {
public:
    virtual ~HostServices() = default;
    // Starts showing the desktop and feeding input (the first WinInitialize).
    virtual void start() = 0;
    // The main frame's title (text in the frame's code page) and icon (w * h
    // pixels 0xAARRGGBB, rows top down) for the host window.
    virtual void setTitle(const char* text) = 0;
    virtual void setIcon(const std::uint32_t* argb, int w, int h) = 0;
    // A top-level window may have been shown, hidden, moved, sized, restacked
    // or activated; the host looks again (topLevelWindows() in pm_host.h).
    // Called with no lock held; cheap, never blocks.
    virtual void windowsChanged() = 0;
    // The host's clipboard, text in code page 850 with CR LF line ends. Set
    // returns at once; the host hands the text on in its own time.
    virtual void setClipboardText(const std::string& text) = 0;
    virtual std::string clipboardText() = 0;
};

// Sets the host this window manager runs under; the host is never destroyed.
void setHostServices(HostServices* host);

// The host set; a program that set none stops with a message at its first use.
HostServices& hostServices();

}  // namespace os2::pm
