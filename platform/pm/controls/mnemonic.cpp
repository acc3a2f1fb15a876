/*
 * Splits the '~' marker out of a control text and compares typed characters with the marked one.
 * Both key functions go through the parser, and both sides are folded to lower case.
 */
#include "pm/controls/mnemonic.h"

#include <cctype>

namespace os2::controls {

MnemonicText parseMnemonic(std::string_view text) {
    MnemonicText out;
    out.shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A '~' in last place marks nothing and stays text: "Save~" shows "Save~".
        if (text[i] == '~' && i + 1 < text.size()) {
            if (text[i + 1] == '~') {
                out.shown += '~';
                ++i;
                continue;
            }
            if (out.underline < 0) out.underline = int(out.shown.size());
            continue;
        }
        out.shown += text[i];
    }
    return out;
}

char mnemonicKey(std::string_view text) {
    MnemonicText m = parseMnemonic(text);
    if (m.underline < 0) return 0;
    return char(std::tolower(static_cast<unsigned char>(m.shown[size_t(m.underline)])));
}

bool mnemonicMatches(std::string_view text, unsigned typed) {
    const char key = mnemonicKey(text);
    return key && key == char(std::tolower(int(typed & 0xff)));
}

}  // namespace os2::controls
