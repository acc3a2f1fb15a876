// '~' mnemonics in control texts: "~Settings" shows "Settings" with the S
// underlined, and Alt+S (or S in a dialog without an entry field) selects it.
#pragma once

#include <string>
#include <string_view>

namespace os2::controls {

struct MnemonicText {
    std::string shown;   // the text without the marker
    int underline = -1;  // index into shown of the underlined character, or -1
};

// The first '~' before a character marks it; "~~" shows one '~'.
MnemonicText parseMnemonic(std::string_view text);

// The mnemonic character of a text in lower case, or 0.
char mnemonicKey(std::string_view text);

// Whether the typed character (low byte, any case) is the text's mnemonic.
bool mnemonicMatches(std::string_view text, unsigned typed);

}  // namespace os2::controls
