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

// Code points of UTF-8 text (bad sequences are skipped).
std::vector<uint32_t> decodeUtf8(std::string_view text);

// UTF-8 for text that may be Latin-1 (kept as is when already valid UTF-8).
std::string toUtf8(std::string_view text);

}  // namespace os2::host
