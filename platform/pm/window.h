// A window and a window class as the window manager keeps them.
#pragma once

#include "pm/message_queue.h"
#include "pm/region.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace os2::pm {

struct WindowClass {
    std::string name;
    PFNWP proc = nullptr;
    ULONG style = 0;
    ULONG cbWindowData = 0;
};

struct Window {
    HWND hwnd = 0;
    std::shared_ptr<const WindowClass> cls;
    PFNWP proc = nullptr;
    Window* parent = nullptr;
    std::vector<Window*> children;  // front (top of the z-order) to back
    HWND owner = 0;
    ULONG id = 0;
    ULONG style = 0;
    LONG x = 0, y = 0, cx = 0, cy = 0;  // relative to the parent
    std::string text;
    std::vector<uint8_t> words;       // the class's window data
    std::vector<uintptr_t> wordPtrs;  // one pointer per 4-byte word
    std::map<ULONG, std::vector<uint8_t>> presParams;
    std::shared_ptr<MessageQueue> queue;  // null for the desktop and object windows
    Region update;                        // in window coordinates
    bool paintPending = false;
    bool hasRestore = false;
    LONG rx = 0, ry = 0, rcx = 0, rcy = 0;  // restore rectangle of a min/max window
    bool destroying = false;
    bool created = false;  // WM_CREATE accepted

    RECTL rect() const { return RECTL{0, 0, cx, cy}; }
    bool clipsChildren() const;
    bool clipsSiblings() const;
};

}  // namespace os2::pm
