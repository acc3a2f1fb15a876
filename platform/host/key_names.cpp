/*
 * Turns key names and single characters into strokes. keyFromName strips the modifier prefixes and
 * gives the rest to baseKey, which sends a single character to keyForChar and looks longer names
 * up in the table, then among the function keys. Modifiers are merged last, since they can change
 * a letter's case or turn Tab into back tab.
 */
#include "host/key_names.h"

#include <os2/pmwin.h>

#include <array>
#include <cctype>
#include <cstdlib>

namespace os2::host {

namespace {

// Names must be lower case here, as baseKey lowers its input before comparing. ch is 0 for keys
// that type no character.
struct NamedKey {
    std::string_view name;
    USHORT vk;
    USHORT ch;
};

constexpr std::array kNamedKeys{
    NamedKey{"tab", VK_TAB, '\t'},
    NamedKey{"enter", VK_NEWLINE, '\r'},
    NamedKey{"return", VK_NEWLINE, '\r'},
    NamedKey{"kpenter", VK_ENTER, '\r'},
    NamedKey{"esc", VK_ESC, 0x1b},
    NamedKey{"escape", VK_ESC, 0x1b},
    NamedKey{"backspace", VK_BACKSPACE, '\b'},
    NamedKey{"space", VK_SPACE, ' '},
    NamedKey{"left", VK_LEFT, 0},
    NamedKey{"right", VK_RIGHT, 0},
    NamedKey{"up", VK_UP, 0},
    NamedKey{"down", VK_DOWN, 0},
    NamedKey{"pageup", VK_PAGEUP, 0},
    NamedKey{"pgup", VK_PAGEUP, 0},
    NamedKey{"pagedown", VK_PAGEDOWN, 0},
    NamedKey{"pgdn", VK_PAGEDOWN, 0},
    NamedKey{"home", VK_HOME, 0},
    NamedKey{"end", VK_END, 0},
    NamedKey{"insert", VK_INSERT, 0},
    NamedKey{"ins", VK_INSERT, 0},
    NamedKey{"delete", VK_DELETE, 0},
    NamedKey{"del", VK_DELETE, 0},
    NamedKey{"shift", VK_SHIFT, 0},
    NamedKey{"ctrl", VK_CTRL, 0},
    NamedKey{"alt", VK_ALT, 0},
    NamedKey{"altgr", VK_ALTGRAF, 0},
    NamedKey{"capslock", VK_CAPSLOCK, 0},
    NamedKey{"numlock", VK_NUMLOCK, 0},
    NamedKey{"scrolllock", VK_SCRLLOCK, 0},
    NamedKey{"pause", VK_PAUSE, 0},
    NamedKey{"break", VK_BREAK, 0},
    NamedKey{"printscreen", VK_PRINTSCRN, 0},
};

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters for codes above 0x7f: tolower is undefined for the negative values a signed
    // char would give.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<KeyStroke> baseKey(std::string_view name) {
    // Comes before lowering, so "A" and "a" stay distinct and "f" is the letter, not the start of
    // a function key.
    if (name.size() == 1) return keyForChar(static_cast<unsigned char>(name[0]));
    std::string n = lower(name);
    for (const auto& k : kNamedKeys)
        if (k.name == n) return KeyStroke{k.vk, k.ch, 0};
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
        int f = std::atoi(n.c_str() + 1);
        // atoi stops at the first non-digit, so "f1x" would pass as 1 without this check. "f12"
        // gives VK_F1 + 11, while "f25" is out of range.
        bool digits = std::isdigit(static_cast<unsigned char>(n[1])) &&
                      (n.size() == 2 || std::isdigit(static_cast<unsigned char>(n[2])));
        if (digits && f >= 1 && f <= 24) return KeyStroke{static_cast<USHORT>(VK_F1 + f - 1), 0, 0};
    }
    return std::nullopt;
}

}  // namespace

KeyStroke keyForChar(unsigned char c) {
    switch (c) {
    case ' ': return {VK_SPACE, ' ', 0};
    case '\t': return {VK_TAB, '\t', 0};
    case '\r':
    case '\n': return {VK_NEWLINE, '\r', 0};
    case '\b': return {VK_BACKSPACE, '\b', 0};
    case 0x1b: return {VK_ESC, 0x1b, 0};
    // Other characters carry no virtual key. Only A to Z bring Shift along; '!' does not, as its
    // key depends on the keyboard layout.
    default: return {0, c, static_cast<USHORT>((c >= 'A' && c <= 'Z') ? KC_SHIFT : 0)};
    }
}

std::optional<KeyStroke> keyFromName(std::string_view name, std::string* error) {
    USHORT mods = 0;
    std::string_view rest = name;
    // Modifier prefixes; a lone "+" or a name ending in "+" ("Ctrl++") keeps its last part.
    while (true) {
        size_t plus = rest.find('+');
        // For "Ctrl++" the first plus is at 4 and the size is 6, so "Ctrl+" is stripped; the
        // remaining "+" has its plus at 0 and ends the loop.
        if (plus == std::string_view::npos || plus == 0 || plus + 1 >= rest.size()) break;
        std::string mod = lower(rest.substr(0, plus));
        if (mod == "shift")
            mods |= KC_SHIFT;
        else if (mod == "ctrl" || mod == "control")
            mods |= KC_CTRL;
        else if (mod == "alt")
            mods |= KC_ALT;
        else {
            if (error) *error = "unknown modifier '" + std::string(rest.substr(0, plus)) + "'";
            return std::nullopt;
        }
        rest.remove_prefix(plus + 1);
    }
    auto key = baseKey(rest);
    if (!key) {
        if (error) *error = "unknown key '" + std::string(rest) + "'";
        return std::nullopt;
    }
    if (mods != 0) {
        // Replaces the Shift that keyForChar set for a capital: "Ctrl+C" ends with KC_CTRL alone
        // and 'c', while a plain "C" keeps KC_SHIFT.
        key->mods = mods;
        // A letter with modifiers is the letter of that key: its case follows Shift.
        if (key->vk == 0 && key->ch < 0x80 && std::isalpha(key->ch))
            key->ch = static_cast<USHORT>((mods & KC_SHIFT) ? std::toupper(key->ch)
                                                            : std::tolower(key->ch));
    }
    // Back tab is a virtual key of its own and types no character; KC_SHIFT stays set in mods.
    if (key->vk == VK_TAB && (mods & KC_SHIFT)) {
        key->vk = VK_BACKTAB;
        key->ch = 0;
    }
    return key;
}

}  // namespace os2::host
