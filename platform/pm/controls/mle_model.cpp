/*
 * Keeps the text and its line index in step, and converts between LF line ends and those of the
 * import and export formats. starts_ begins with 0 and is in rising order, which lets lineOf
 * search it by halves. insert and erase find the affected line first, change the bytes, then shift
 * the later starts or, when an LF came or went, rebuild them with indexFrom. The word functions
 * work on any text by byte offset and keep no state.
 */
#include "pm/controls/mle_model.h"

#include <os2/pmmle.h>

#include <algorithm>
#include <cctype>

namespace os2::controls {

MleText::MleText() : starts_{0} {}

// A line past the last one starts and ends at the text length, so line() gives an empty view for
// it.
size_t MleText::lineStart(size_t line) const {
    return line < starts_.size() ? starts_[line] : text_.size();
}

size_t MleText::lineEnd(size_t line) const {
    if (line + 1 < starts_.size()) return starts_[line + 1] - 1;
    return text_.size();
}

std::string_view MleText::line(size_t line) const {
    const size_t start = lineStart(line);
    return std::string_view(text_).substr(start, lineEnd(line) - start);
}

size_t MleText::lineOf(size_t offset) const {
    // The last start at or before offset.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<size_t>(it - starts_.begin()) - 1;
}

// Rebuilds the line starts after the start of line, which is still right.
void MleText::indexFrom(size_t line) {
    starts_.resize(line + 1);
    for (size_t at = text_.find('\n', starts_[line]); at != std::string::npos;
         at = text_.find('\n', at + 1))
        starts_.push_back(at + 1);
}

size_t MleText::insert(size_t offset, std::string_view bytes) {
    offset = std::min(offset, text_.size());
    if (bytes.empty()) return 0;
    // Looked up before the bytes go in. This line's start is at or before offset, so the insertion
    // can't move it.
    const size_t line = lineOf(offset);
    text_.insert(offset, bytes);
    if (bytes.find('\n') == std::string_view::npos) {
        // No new line: the later lines only move.
        for (size_t i = line + 1; i < starts_.size(); ++i) starts_[i] += bytes.size();
    } else {
        indexFrom(line);
    }
    return bytes.size();
}

size_t MleText::erase(size_t offset, size_t count) {
    if (offset >= text_.size()) return 0;
    count = std::min(count, text_.size() - offset);
    if (count == 0) return 0;
    const size_t line = lineOf(offset);
    // Must be tested before the erase, while the LFs are still there to be found.
    const bool joins =
        std::string_view(text_).substr(offset, count).find('\n') != std::string_view::npos;
    text_.erase(offset, count);
    if (!joins) {
        // With no LF removed, each later start lies beyond the erased bytes, so none can drop
        // below zero.
        for (size_t i = line + 1; i < starts_.size(); ++i) starts_[i] -= count;
    } else {
        indexFrom(line);
    }
    return count;
}

void MleText::clear() {
    text_.clear();
    starts_.assign(1, 0);
}

std::string importText(std::string_view bytes, ULONG format) {
    const size_t nul = bytes.find('\0');
    // The cut at the NUL comes before the format is looked at, so it holds for MLFIE_NOTRANS too.
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    if (format == MLFIE_NOTRANS) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r') {
            out += c;
            continue;
        }
        // Tested before the plain CR: "a", CR, CR, LF, "b" becomes "ab" here, while in
        // MLFIE_CFTEXT the first CR and the CR LF give an LF each.
        if (format == MLFIE_WINFMT && i + 2 < bytes.size() && bytes[i + 1] == '\r' &&
            bytes[i + 2] == '\n') {
            i += 2;  // a soft line break of a wrapped line
            continue;
        }
        // Steps over the LF of a CR LF, so the pair gives one line end.
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        out += '\n';
    }
    return out;
}

std::string exportText(std::string_view text, ULONG format) {
    if (format == MLFIE_NOTRANS) return std::string(text);
    std::string out;
    out.reserve(exportLength(text, format));
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Counts one extra byte per LF and has to follow the same rule as exportText, which reserves by
// it.
size_t exportLength(std::string_view text, ULONG format) {
    if (format == MLFIE_NOTRANS) return text.size();
    return text.size() + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

namespace {

bool isWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up join words, so letters outside ASCII don't split them. std::isalnum needs
    // the unsigned value.
    return std::isalnum(u) || c == '_' || u >= 0x80;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// In "foo bar", offset 5 gives 4 to 7, while the blank at 3 gives 3 to 4. At or past the end the
// range is empty.
std::pair<size_t, size_t> wordAt(std::string_view text, size_t offset) {
    if (offset >= text.size()) return {text.size(), text.size()};
    if (!isWordByte(text[offset])) return {offset, offset + 1};
    size_t a = offset, b = offset;
    while (a > 0 && isWordByte(text[a - 1])) --a;
    while (b < text.size() && isWordByte(text[b])) ++b;
    return {a, b};
}

// Passes a word or one other byte, then the blanks after it: from 0 in "foo  bar" to 5. An LF is
// not a blank, so the step stops at a line end.
size_t nextWord(std::string_view text, size_t offset) {
    size_t i = std::min(offset, text.size());
    if (i < text.size() && isWordByte(text[i])) {
        while (i < text.size() && isWordByte(text[i])) ++i;
    } else if (i < text.size() && !isBlank(text[i])) {
        ++i;
    }
    while (i < text.size() && isBlank(text[i])) ++i;
    return i;
}

// The reverse order of nextWord, blanks first: from 5 in "foo  bar" back over both blanks and then
// the word, to 0.
size_t previousWord(std::string_view text, size_t offset) {
    size_t i = std::min(offset, text.size());
    while (i > 0 && isBlank(text[i - 1])) --i;
    if (i > 0 && isWordByte(text[i - 1])) {
        while (i > 0 && isWordByte(text[i - 1])) --i;
    } else if (i > 0) {
        --i;
    }
    return i;
}

}  // namespace os2::controls
