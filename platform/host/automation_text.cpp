/*
 * Splits protocol lines into words, writes words back in quoted form, and reads the numbers and
 * window texts that commands use. splitWords() undoes the escapes quote() writes, and stuffLine()
 * keeps a data line from passing for the lone dot that ends a reply. The functions share no state;
 * each works on its arguments alone.
 */
#include "host/automation_text.h"

#include <charconv>
#include <cstdio>

namespace os2::host::automation {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// An empty or blank line gives an empty list, not an error, while "" in quotes gives one empty
// word.
std::optional<std::vector<std::string>> splitWords(std::string_view line, std::string* error) {
    std::vector<std::string> words;
    size_t i = 0;
    const size_t n = line.size();
    while (true) {
        while (i < n && isBlank(line[i])) ++i;
        if (i >= n) break;
        std::string word;
        // A closing quote does not end the word, only a blank or the end of the line does: a"b c"d
        // gives the single word ab cd. Outside quotes a backslash is an ordinary character.
        while (i < n && !isBlank(line[i])) {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            ++i;  // opening quote
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word += c;
                    continue;
                }
                // A line that ends on the backslash leaves closed false and is reported as an
                // unterminated quote.
                if (i >= n) break;
                char e = line[i++];
                switch (e) {
                case '"': word += '"'; break;
                case '\\': word += '\\'; break;
                case 'n': word += '\n'; break;
                case 'r': word += '\r'; break;
                case 't': word += '\t'; break;
                case 'x': {
                    // Exactly two digits are taken, each checked against the end of the line
                    // first: \x41 gives 4 * 16 + 1 = 65, the letter A.
                    int hi = i < n ? hexValue(line[i]) : -1;
                    int lo = i + 1 < n ? hexValue(line[i + 1]) : -1;
                    if (hi < 0 || lo < 0) {
                        if (error) *error = "bad \\x escape";
                        return std::nullopt;
                    }
                    word += static_cast<char>(hi * 16 + lo);
                    i += 2;
                    break;
                }
                default:
                    if (error) *error = std::string("unknown escape \\") + e;
                    return std::nullopt;
                }
            }
            if (!closed) {
                if (error) *error = "unterminated quote";
                return std::nullopt;
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they go through unchanged.
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20 || u == 0x7f) {
                char buf[8];
                // Padded to two digits because splitWords() reads exactly two, so a digit that
                // follows in the text is not swallowed.
                std::snprintf(buf, sizeof buf, "\\x%02x", u);
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

std::string quoteIfNeeded(std::string_view text) {
    // An empty word must be quoted, or it would vanish between the blanks.
    bool plain = !text.empty();
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '"' || c == '\\') plain = false;
    }
    return plain ? std::string(text) : quote(text);
}

// "." becomes "..", and ".a" becomes "..a".
std::string stuffLine(std::string_view line) {
    std::string out;
    if (!line.empty() && line.front() == '.') out += '.';
    out.append(line);
    return out;
}

std::string unstuffLine(std::string_view line) {
    // A lone "." comes back as it is, so the reader must look for the end of the reply before
    // unstuffing.
    if (line.size() >= 2 && line[0] == '.' && line[1] == '.') return std::string(line.substr(1));
    return std::string(line);
}

// The sign is taken off first so that it can stand before 0x: -0x10 gives -16.
std::optional<long> parseNumber(std::string_view word) {
    bool negative = false;
    if (!word.empty() && (word.front() == '-' || word.front() == '+')) {
        negative = word.front() == '-';
        word.remove_prefix(1);
    }
    int base = 10;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    if (word.empty()) return std::nullopt;
    long value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    // The whole word must be digits and fit in a long: 12a is refused, and so is a bare 0x, which
    // is read as decimal and stops at the x.
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return negative ? -value : value;
}

std::string withoutMnemonic(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // "~File" gives "File" and "a~~b" gives "a~b"; a single tilde at the end is dropped.
        if (text[i] == '~') {
            // "~~" stands for a literal tilde.
            if (i + 1 < text.size() && text[i + 1] == '~') out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// Only the window's text is stripped: "OK" finds a window named "~OK", but "~OK" does not find one
// named "OK".
bool textMatches(std::string_view windowText, std::string_view wanted) {
    return windowText == wanted || withoutMnemonic(windowText) == wanted;
}

}  // namespace os2::host::automation
