/*
 * Turns the NUL-separated blocks of a program start into string vectors. Both parsers step through
 * a block with one bounded string reader, adding each string's size plus one to reach the next, so
 * a block without its NUL ends in nullopt and not in a read past kMaxExecBlock. Argument text then
 * goes through a quote-aware splitter.
 */
#include "dos/exec_blocks.h"

#include <cstring>

namespace os2::dos {
namespace {

// The NUL-ended string at p, or nullopt when it runs past `left` bytes.
std::optional<std::string> stringAt(const char* p, std::size_t left) {
    const std::size_t n = ::strnlen(p, left);
    if (n == left) return std::nullopt;
    return std::string(p, n);
}

// The text `a "b c"d ""` gives three words: `a`, `b cd` and an empty one, since a quote alone
// starts a word. An unclosed quote runs to the end of the text.
std::vector<std::string> splitArguments(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) out.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) out.push_back(std::move(word));
    return out;
}

}  // namespace

std::optional<std::vector<std::string>> argumentsOf(const char* block,
                                                    const std::string& fallbackName) {
    if (!block) return std::vector<std::string>{fallbackName};
    std::optional<std::string> name = stringAt(block, kMaxExecBlock);
    if (!name) return std::nullopt;
    const std::size_t used = name->size() + 1;
    std::optional<std::string> text = stringAt(block + used, kMaxExecBlock - used);
    if (!text) return std::nullopt;
    std::vector<std::string> argv{*name};
    for (std::string& a : splitArguments(*text)) argv.push_back(std::move(a));
    return argv;
}

std::optional<std::vector<std::string>> environmentOf(const char* block) {
    std::vector<std::string> out;
    std::size_t used = 0;
    for (;;) {
        if (used >= kMaxExecBlock) return std::nullopt;
        std::optional<std::string> s = stringAt(block + used, kMaxExecBlock - used);
        if (!s) return std::nullopt;
        if (s->empty()) return out;
        if (s->find('=') == std::string::npos) return std::nullopt;
        // For "A=1\0B=2\0\0" the offset goes 0, 4, 8, and the empty string found at 8 ends the
        // list.
        used += s->size() + 1;
        out.push_back(std::move(*s));
    }
}

}  // namespace os2::dos
