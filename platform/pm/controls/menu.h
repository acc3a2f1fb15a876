// A popup menu (class WC_MENU) as the system menu needs it: a list of items
// that closes when one is chosen or the user clicks elsewhere.
#pragma once

#include <os2/os2.h>

#include <string>
#include <vector>

namespace os2::controls {

struct MenuItem {
    std::string text;  // '~' marks the mnemonic; a '\t' separates the key text
    USHORT command = 0;
    bool enabled = true;
    bool separator = false;
};

// Shows the menu with its top-left corner at (x, yTop) in desktop coordinates
// (moved to stay on the desktop). A chosen item posts WM_SYSCOMMAND (or
// WM_COMMAND when sysCommands is false) to owner with CMDSRC_MENU.
HWND openPopupMenu(HWND owner, LONG x, LONG yTop, std::vector<MenuItem> items, bool sysCommands);

}  // namespace os2::controls
