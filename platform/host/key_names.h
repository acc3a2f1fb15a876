// Keys as the window manager takes them: a virtual key, a character and
// modifier flags; and the names the automation uses for them.
#pragma once

#include <os2/os2def.h>

#include <optional>
#include <string>
#include <string_view>

namespace os2::host {

struct KeyStroke {
    USHORT vk = 0;    // VK_* or 0
    USHORT ch = 0;    // character or 0
    USHORT mods = 0;  // KC_SHIFT | KC_CTRL | KC_ALT
    bool operator==(const KeyStroke&) const = default;
};

// "Tab", "Enter", "Esc", "F5", "PageDown", "Space", "a", "Alt+X", "Ctrl+C",
// "Shift+Tab", "Ctrl+Shift+F1", ...; case does not matter in names.
std::optional<KeyStroke> keyFromName(std::string_view name, std::string* error = nullptr);

// The stroke that types one character (8-bit code).
KeyStroke keyForChar(unsigned char c);

}  // namespace os2::host
