/*
 * Makes a file name from an OS/2 object name: nameAfterPrefix cuts the prefix and upper-cases the
 * rest, and encodeName escapes that. encodeName keeps case, so it must get the upper-cased form or
 * two spellings of one object would give two files.
 */
#include "dos/name_codec.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

namespace os2::dos {

std::optional<std::string> nameAfterPrefix(const char* name, std::string_view prefix) {
    if (!name) return std::nullopt;
    std::string upper;
    for (const char* p = name; *p; ++p)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    if (upper.size() <= prefix.size()) return std::nullopt;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (upper[i] != std::toupper(static_cast<unsigned char>(prefix[i]))) return std::nullopt;
    return upper.substr(prefix.size());
}

std::string encodeName(std::string_view upperName, std::size_t maxLength) {
    std::string out;
    for (unsigned char c : upperName) {
        if (std::isalnum(c) || c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            // A dot gives %2E: three characters and the NUL fill hex exactly.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    if (out.size() <= maxLength) return out;
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : upperName) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[24];
    // 18 characters whatever maxLength is. The lower-case h cannot start an escaped upper-case
    // name, so the two forms do not collide.
    std::snprintf(text, sizeof text, "h-%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace os2::dos
