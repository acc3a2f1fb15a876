/*
 * Converts text between code page 850 and UTF-8, with single Unicode code points as the meeting
 * place. On the way to UTF-8 each byte is looked up in a table of the upper 128 bytes and then
 * encoded. On the way back a decoder takes one character at a time off the text, and the same
 * table is searched in reverse. The decoder moves its index on even when it fails, so the loops
 * built on it end on any input.
 */
#include "text/codepage.h"

#include <array>

namespace os2::text {
namespace {

// Bytes 0x80 to 0xFF of code page 850.
constexpr std::array<char16_t, 128> kCp850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

char32_t fromCp850(unsigned char byte) {
    return byte < 0x80 ? char32_t(byte) : char32_t(kCp850[byte - 0x80]);
}

// The upper half is searched from its start and the index gives the byte: U+00FC stands at index
// 1, so the result is 0x81.
std::optional<unsigned char> toCp850(char32_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kCp850.size(); ++i)
        if (kCp850[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// The caller must see to it that i < text.size(), since text[i] is read unchecked; the loops below
// test this before each call.
std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    ++i;
    if (lead < 0x80) return lead;
    int extra;
    char32_t c;
    char32_t least;
    // 0xC0 and 0xC1 could only begin overlong forms of characters below 0x80, so two-byte leads
    // start at 0xC2.
    if (lead >= 0xc2 && lead <= 0xdf) {
        extra = 1, c = lead & 0x1f, least = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        extra = 2, c = lead & 0x0f, least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        extra = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    // i is already past the lead byte, so i + extra is the end of the sequence. For "ab\xC3" that
    // is 3 + 1 > 3, and nothing past the end is read.
    if (i + extra > text.size()) return std::nullopt;
    for (int k = 0; k < extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xc0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3f);
    }
    // The lead's range does not rule out every bad value: E0 80 AF gives 0x2F, below 0x800; ED A0
    // 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
    if (c < least || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return std::nullopt;
    i += extra;
    return c;
}

// Takes c as it is, without a check for surrogates or range. Example: U+2500 becomes E2 94 80.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();)
        if (!nextUtf8(text, i)) return false;
    return true;
}

std::string utf8FromCp850(std::string_view cp850) {
    std::string out;
    out.reserve(cp850.size());
    for (char ch : cp850) appendUtf8(out, fromCp850(static_cast<unsigned char>(ch)));
    return out;
}

std::string cp850FromUtf8(std::string_view utf8) {
    std::string out;
    // Enough for the whole result: each pass consumes at least one byte and adds exactly one.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::optional<char32_t> c = nextUtf8(utf8, i);
        const std::optional<unsigned char> byte = c ? toCp850(*c) : std::nullopt;
        out += byte ? static_cast<char>(*byte) : kStandIn;
    }
    return out;
}

}  // namespace os2::text
