/*
 * Checks the two sources of a KeyStroke, key names as scripts write them and SDL key events, and
 * the strokes for typed characters. Tables hold inputs beside the virtual key, character and
 * modifier bits they must give. The tests share no state and call the conversions directly, so no
 * window or SDL start is needed.
 */
#include "host/key_names.h"
#include "host/sdl_keys.h"

#include <os2/pmwin.h>

#include <gtest/gtest.h>

namespace os2::host {
namespace {

// The stroke is written as virtual key, character, modifiers. A virtual key of 0 means that the
// character alone says which key it is.
struct NameCase {
    std::string name;
    KeyStroke key;
};

TEST(KeyNames, NamesGiveStrokes) {
    // Names of keys and modifiers ignore case, but a letter on its own does not: "A" is 'A' with
    // shift. After a modifier the letter's case is dropped, so "Alt+X" is 'x', and only a named
    // Shift gives the capital, as in "Ctrl+Shift+c". The last plus of "Ctrl++" is the key itself.
    // Shift+Tab becomes a different virtual key, without a character.
    const NameCase cases[] = {
        {"Tab", {VK_TAB, '\t', 0}},
        {"tab", {VK_TAB, '\t', 0}},
        {"Enter", {VK_NEWLINE, '\r', 0}},
        {"Esc", {VK_ESC, 0x1b, 0}},
        {"Escape", {VK_ESC, 0x1b, 0}},
        {"Left", {VK_LEFT, 0, 0}},
        {"Right", {VK_RIGHT, 0, 0}},
        {"Up", {VK_UP, 0, 0}},
        {"Down", {VK_DOWN, 0, 0}},
        {"PageUp", {VK_PAGEUP, 0, 0}},
        {"PgDn", {VK_PAGEDOWN, 0, 0}},
        {"Home", {VK_HOME, 0, 0}},
        {"End", {VK_END, 0, 0}},
        {"Space", {VK_SPACE, ' ', 0}},
        {"Backspace", {VK_BACKSPACE, '\b', 0}},
        {"Delete", {VK_DELETE, 0, 0}},
        {"F1", {VK_F1, 0, 0}},
        {"F10", {VK_F10, 0, 0}},
        {"f24", {VK_F24, 0, 0}},
        {"Alt", {VK_ALT, 0, 0}},
        {"Ctrl", {VK_CTRL, 0, 0}},
        {"Shift", {VK_SHIFT, 0, 0}},
        {"a", {0, 'a', 0}},
        {"A", {0, 'A', KC_SHIFT}},
        {"7", {0, '7', 0}},
        {"+", {0, '+', 0}},
        {"Alt+X", {0, 'x', KC_ALT}},
        {"alt+x", {0, 'x', KC_ALT}},
        {"Ctrl+C", {0, 'c', KC_CTRL}},
        {"Ctrl+Shift+c", {0, 'C', KC_CTRL | KC_SHIFT}},
        {"Shift+Tab", {VK_BACKTAB, 0, KC_SHIFT}},
        {"Alt+F4", {VK_F4, 0, KC_ALT}},
        {"Ctrl++", {0, '+', KC_CTRL}},
        {"Shift+Down", {VK_DOWN, 0, KC_SHIFT}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto key = keyFromName(c.name, &error);
        // Must stop here on failure, as the lines below read through the optional.
        ASSERT_TRUE(key) << c.name << ": " << error;
        EXPECT_EQ(key->vk, c.key.vk) << c.name;
        EXPECT_EQ(key->ch, c.key.ch) << c.name;
        EXPECT_EQ(key->mods, c.key.mods) << c.name;
    }
}

TEST(KeyNames, UnknownNames) {
    // F0 and F25 lie just outside the range F1 to F24. "F1x" and "Tabby" begin with a valid name,
    // so a match on the beginning alone would let them through.
    const char* bad[] = {"", "F0", "F25", "F1x", "Tabby", "Hyper+X", "Ctrl+Nothing", "ab"};
    for (const char* name : bad) {
        std::string error;
        EXPECT_FALSE(keyFromName(name, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

// A line feed is typed as Enter and so carries a carriage return. Capitals add shift, while a
// character above ASCII such as 0xe4 passes unchanged.
TEST(KeyNames, TypedCharacters) {
    EXPECT_EQ(keyForChar(' '), (KeyStroke{VK_SPACE, ' ', 0}));
    EXPECT_EQ(keyForChar('\n'), (KeyStroke{VK_NEWLINE, '\r', 0}));
    EXPECT_EQ(keyForChar('\t'), (KeyStroke{VK_TAB, '\t', 0}));
    EXPECT_EQ(keyForChar('q'), (KeyStroke{0, 'q', 0}));
    EXPECT_EQ(keyForChar('Q'), (KeyStroke{0, 'Q', KC_SHIFT}));
    EXPECT_EQ(keyForChar(0xe4), (KeyStroke{0, 0xe4, 0}));
}

// An empty key means that the event gives no stroke and the character is left to SDL's text input.
struct SdlCase {
    SDL_Keycode sym;
    uint16_t mod;
    std::optional<KeyStroke> key;
};

TEST(SdlKeys, EventsGiveStrokes) {
    // The main Return and the keypad's Enter give different virtual keys, and the right Alt is not
    // the left one. SDL's key code for a letter ignores shift, so the 'C' for Ctrl+Shift+c has to
    // come from the modifiers.
    const SdlCase cases[] = {
        {SDLK_TAB, KMOD_NONE, KeyStroke{VK_TAB, '\t', 0}},
        {SDLK_TAB, KMOD_LSHIFT, KeyStroke{VK_BACKTAB, 0, KC_SHIFT}},
        {SDLK_RETURN, KMOD_NONE, KeyStroke{VK_NEWLINE, '\r', 0}},
        {SDLK_KP_ENTER, KMOD_NONE, KeyStroke{VK_ENTER, '\r', 0}},
        {SDLK_ESCAPE, KMOD_NONE, KeyStroke{VK_ESC, 0x1b, 0}},
        {SDLK_SPACE, KMOD_NONE, KeyStroke{VK_SPACE, ' ', 0}},
        {SDLK_LEFT, KMOD_NONE, KeyStroke{VK_LEFT, 0, 0}},
        {SDLK_RIGHT, KMOD_RCTRL, KeyStroke{VK_RIGHT, 0, KC_CTRL}},
        {SDLK_UP, KMOD_NONE, KeyStroke{VK_UP, 0, 0}},
        {SDLK_DOWN, KMOD_NONE, KeyStroke{VK_DOWN, 0, 0}},
        {SDLK_PAGEUP, KMOD_NONE, KeyStroke{VK_PAGEUP, 0, 0}},
        {SDLK_PAGEDOWN, KMOD_NONE, KeyStroke{VK_PAGEDOWN, 0, 0}},
        {SDLK_HOME, KMOD_NONE, KeyStroke{VK_HOME, 0, 0}},
        {SDLK_END, KMOD_NONE, KeyStroke{VK_END, 0, 0}},
        {SDLK_F1, KMOD_NONE, KeyStroke{VK_F1, 0, 0}},
        {SDLK_F12, KMOD_LALT, KeyStroke{VK_F12, 0, KC_ALT}},
        {SDLK_LSHIFT, KMOD_LSHIFT, KeyStroke{VK_SHIFT, 0, KC_SHIFT}},
        {SDLK_LCTRL, KMOD_NONE, KeyStroke{VK_CTRL, 0, 0}},
        {SDLK_LALT, KMOD_NONE, KeyStroke{VK_ALT, 0, 0}},
        {SDLK_RALT, KMOD_NONE, KeyStroke{VK_ALTGRAF, 0, 0}},
        // Letters come as text, unless Ctrl or Alt make them commands.
        {SDLK_a, KMOD_NONE, std::nullopt},
        {SDLK_a, KMOD_LSHIFT, std::nullopt},
        {SDLK_1, KMOD_NONE, std::nullopt},
        {SDLK_x, KMOD_LALT, KeyStroke{0, 'x', KC_ALT}},
        {SDLK_c, KMOD_LCTRL, KeyStroke{0, 'c', KC_CTRL}},
        {SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, KeyStroke{0, 'C', KC_CTRL | KC_SHIFT}},
    };
    for (const auto& c : cases) {
        auto key = keyFromSdl(c.sym, c.mod);
        // Comparing presence first makes an unexpected stroke fail as well as a missing one. When
        // both are empty there is nothing more to compare.
        ASSERT_EQ(key.has_value(), c.key.has_value()) << "keycode " << c.sym;
        if (key) {
            EXPECT_EQ(*key, *c.key) << "keycode " << c.sym;
        }
    }
}

}  // namespace
}  // namespace os2::host
