// SDL keyboard events as window manager keys.
#pragma once

#include "host/key_names.h"

#include <SDL2/SDL_keycode.h>

#include <optional>
#include <string_view>
#include <vector>

namespace os2::host {

// KC_SHIFT / KC_CTRL / KC_ALT from SDL's modifier state.
USHORT modsFromSdl(uint16_t sdlMods);

// The key of an SDL key event; nullopt for keys that only type a character,
// which arrives with SDL_TEXTINPUT instead (letters, digits, signs without
// Ctrl or Alt).
std::optional<KeyStroke> keyFromSdl(SDL_Keycode sym, uint16_t sdlMods);

}  // namespace os2::host
