// What an X server tells of its screen and the user's pointer and keyboard:
// the screen's resolution, the buttons of its pointer map, the cursor
// theme's size and the keyboard's repeat.
#pragma once

#include <optional>
#include <string>

namespace os2::host {

struct X11Facts {
    double dpiX = 0, dpiY = 0;         // of the default screen; 0 when it has no size
    int pointerButtons = 0;            // entries of the core pointer's button map
    int cursorSize = 0;                // pels; 0 when the server does not say
    std::optional<int> repeatDelayMs;  // set when the server repeats held keys
    std::optional<int> repeatIntervalMs;
};

// Asks the server of `display` (empty: $DISPLAY) on a connection of its own;
// nullopt when no server answers.
std::optional<X11Facts> queryX11Facts(const std::string& display);

}  // namespace os2::host
