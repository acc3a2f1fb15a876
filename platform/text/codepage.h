// The program's text is code page 850; Linux text is UTF-8. Every crossing
// between the two goes through here.
//
// A character code page 850 lacks, and every byte that is not part of a
// well-formed UTF-8 sequence, becomes kStandIn ('?'), one for each
// character or bad byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace os2::text {

inline constexpr char kStandIn = '?';

// The character of a code page 850 byte (bytes below 0x80 are ASCII).
char32_t fromCp850(unsigned char byte);

// The code page 850 byte of a character; nullopt when the code page lacks it.
std::optional<unsigned char> toCp850(char32_t c);

// The next character of UTF-8 text at text[i], i moved past it; nullopt (i
// moved one byte on) for a byte that does not start a well-formed sequence
// (overlong forms, surrogates and values above U+10FFFF are not).
std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& i);

void appendUtf8(std::string& out, char32_t c);
bool isValidUtf8(std::string_view text);

std::string utf8FromCp850(std::string_view cp850);
std::string cp850FromUtf8(std::string_view utf8);

}  // namespace os2::text
