/*
 * Turns an SDL key symbol and modifier state into the window manager's KeyStroke. keyFromSdl tries
 * the table of named keys first, then the function keys, then printable characters held with Ctrl
 * or Alt, and the first match wins.
 */
#include "host/sdl_keys.h"

#include <os2/pmwin.h>

#include <array>

namespace os2::host {

namespace {

struct SdlKey {
    SDL_Keycode sym;
    USHORT vk;
    USHORT ch;
};

// Left and right Shift share one virtual key, as do both Ctrl keys, but right Alt has its own.
constexpr std::array kSdlKeys{
    SdlKey{SDLK_TAB, VK_TAB, '\t'},
    SdlKey{SDLK_RETURN, VK_NEWLINE, '\r'},
    SdlKey{SDLK_KP_ENTER, VK_ENTER, '\r'},
    SdlKey{SDLK_ESCAPE, VK_ESC, 0x1b},
    SdlKey{SDLK_BACKSPACE, VK_BACKSPACE, '\b'},
    SdlKey{SDLK_SPACE, VK_SPACE, ' '},
    SdlKey{SDLK_LEFT, VK_LEFT, 0},
    SdlKey{SDLK_RIGHT, VK_RIGHT, 0},
    SdlKey{SDLK_UP, VK_UP, 0},
    SdlKey{SDLK_DOWN, VK_DOWN, 0},
    SdlKey{SDLK_PAGEUP, VK_PAGEUP, 0},
    SdlKey{SDLK_PAGEDOWN, VK_PAGEDOWN, 0},
    SdlKey{SDLK_HOME, VK_HOME, 0},
    SdlKey{SDLK_END, VK_END, 0},
    SdlKey{SDLK_INSERT, VK_INSERT, 0},
    SdlKey{SDLK_DELETE, VK_DELETE, 0},
    SdlKey{SDLK_LSHIFT, VK_SHIFT, 0},
    SdlKey{SDLK_RSHIFT, VK_SHIFT, 0},
    SdlKey{SDLK_LCTRL, VK_CTRL, 0},
    SdlKey{SDLK_RCTRL, VK_CTRL, 0},
    SdlKey{SDLK_LALT, VK_ALT, 0},
    SdlKey{SDLK_RALT, VK_ALTGRAF, 0},
    SdlKey{SDLK_CAPSLOCK, VK_CAPSLOCK, 0},
    SdlKey{SDLK_NUMLOCKCLEAR, VK_NUMLOCK, 0},
    SdlKey{SDLK_SCROLLLOCK, VK_SCRLLOCK, 0},
    SdlKey{SDLK_PAUSE, VK_PAUSE, 0},
    SdlKey{SDLK_PRINTSCREEN, VK_PRINTSCRN, 0},
    SdlKey{SDLK_SYSREQ, VK_SYSRQ, 0},
};

// The position gives the virtual key, so the order must stay F1 to F24: SDLK_F5 at index 4 becomes
// VK_F1 + 4.
constexpr std::array kFunctionKeys{
    SDLK_F1,  SDLK_F2,  SDLK_F3,  SDLK_F4,  SDLK_F5,  SDLK_F6,  SDLK_F7,  SDLK_F8,
    SDLK_F9,  SDLK_F10, SDLK_F11, SDLK_F12, SDLK_F13, SDLK_F14, SDLK_F15, SDLK_F16,
    SDLK_F17, SDLK_F18, SDLK_F19, SDLK_F20, SDLK_F21, SDLK_F22, SDLK_F23, SDLK_F24,
};

}  // namespace

// The KMOD masks cover both sides, so the left or the right key sets the flag; lock keys are
// dropped.
USHORT modsFromSdl(uint16_t sdlMods) {
    USHORT mods = 0;
    if (sdlMods & KMOD_SHIFT) mods |= KC_SHIFT;
    if (sdlMods & KMOD_CTRL) mods |= KC_CTRL;
    if (sdlMods & KMOD_ALT) mods |= KC_ALT;
    return mods;
}

std::optional<KeyStroke> keyFromSdl(SDL_Keycode sym, uint16_t sdlMods) {
    const USHORT mods = modsFromSdl(sdlMods);
    for (const auto& k : kSdlKeys) {
        if (k.sym != sym) continue;
        // Shift+Tab becomes a key of its own, without a character, and still carries KC_SHIFT.
        if (k.vk == VK_TAB && (mods & KC_SHIFT)) return KeyStroke{VK_BACKTAB, 0, mods};
        return KeyStroke{k.vk, k.ch, mods};
    }
    for (size_t i = 0; i < kFunctionKeys.size(); ++i)
        if (kFunctionKeys[i] == sym) return KeyStroke{static_cast<USHORT>(VK_F1 + i), 0, mods};
    // Printable keys: SDL names them by their unshifted character.
    if (sym >= 0x20 && sym < 0x7f && (mods & (KC_CTRL | KC_ALT))) {
        USHORT ch = static_cast<USHORT>(sym);
        // Only letters change with Shift: Ctrl+Shift+C arrives as 'c' and leaves as 'C', while
        // Ctrl+Shift+1 stays '1'.
        if ((mods & KC_SHIFT) && ch >= 'a' && ch <= 'z') ch = static_cast<USHORT>(ch - 'a' + 'A');
        return KeyStroke{0, ch, mods};
    }
    // A printable key without Ctrl or Alt also ends here, except Space, which the table has
    // already matched.
    return std::nullopt;
}

}  // namespace os2::host
