// The text of a multi-line entry field: bytes with LF line ends and an index
// of where each line starts, so that finding a line stays cheap however long
// the text is; the conversions of the import and export formats.
#pragma once

#include <os2/os2def.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace os2::controls {

class MleText {
public:
    MleText();

    std::string_view text() const { return text_; }
    size_t length() const { return text_.size(); }
    // Lines are separated by LF; an empty text, and a text that ends in LF,
    // end in an empty line. Always at least one.
    size_t lineCount() const { return starts_.size(); }
    size_t lineStart(size_t line) const;
    // The end of the line's text, before its LF.
    size_t lineEnd(size_t line) const;
    std::string_view line(size_t line) const;
    // The line that holds offset (offsets past the end are on the last line).
    size_t lineOf(size_t offset) const;

    // Inserts LF-form bytes at offset (clamped to the length); returns how
    // many went in (all of them).
    size_t insert(size_t offset, std::string_view bytes);
    // Removes up to count bytes from offset; returns how many went.
    size_t erase(size_t offset, size_t count);
    void clear();

private:
    void indexFrom(size_t line);

    std::string text_;
    std::vector<size_t> starts_;  // first byte of each line
};

// Bytes of an import buffer in LF form: CR LF and a lone CR become LF in
// MLFIE_CFTEXT; MLFIE_WINFMT also drops the soft breaks CR CR LF; MLFIE_NOTRANS
// takes the bytes as they are. A NUL byte ends the text.
std::string importText(std::string_view bytes, ULONG format);
// The LF-form text in an export format: LF becomes CR LF except in MLFIE_NOTRANS.
std::string exportText(std::string_view text, ULONG format);
// The length exportText would give.
size_t exportLength(std::string_view text, ULONG format);

// The bounds of the word around offset (letters, digits and '_' make words;
// any other byte is a word of its own).
std::pair<size_t, size_t> wordAt(std::string_view text, size_t offset);
// The start of the next word after offset, and of the word before it.
size_t nextWord(std::string_view text, size_t offset);
size_t previousWord(std::string_view text, size_t offset);

}  // namespace os2::controls
