// The text of a multi-line entry field: import and export formats, the line
// index through insertions and deletions, words.
#include "pm/controls/mle_model.h"

#include <os2/pmmle.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace os2::controls {
namespace {

// One row of the import table. The strings are std::string, not const char*, because one input
// holds a NUL inside. The name becomes the suffix of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct FormatCase {
    const char* name;
    std::string in;
    ULONG format;
    std::string imported;
};

class ImportFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ImportFormat, GivesTheTextInLfForm) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(importText(c.in, c.format), c.imported);
}

// The same bytes "a\r\r\nb" are read in two ways. As MLFIE_CFTEXT the first CR is a line end by
// itself and CR LF is the second, giving "a\n\nb". As MLFIE_WINFMT the whole CR CR LF is a soft
// break and vanishes, giving "ab". The NUL row passes the length 5, since without it the string
// would already stop after "ab" and the row would prove nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportFormat,
    ::testing::Values(
        FormatCase{"CrLf", "REM a\r\nSET b\r\n", MLFIE_CFTEXT, "REM a\nSET b\n"},
        FormatCase{"LfOnly", "one\ntwo", MLFIE_CFTEXT, "one\ntwo"},
        FormatCase{"LoneCr", "one\rtwo", MLFIE_CFTEXT, "one\ntwo"},
        FormatCase{"CrCrLfIsTwoLineEndsInText", "a\r\r\nb", MLFIE_CFTEXT, "a\n\nb"},
        FormatCase{"SoftBreakDroppedInWinFmt", "a\r\r\nb\r\nc", MLFIE_WINFMT, "ab\nc"},
        FormatCase{"NoTransKeepsCr", "a\r\nb", MLFIE_NOTRANS, "a\r\nb"},
        FormatCase{"NulEndsTheText", std::string("ab\0cd", 5), MLFIE_CFTEXT, "ab"},
        FormatCase{"Cp850BytesStay", "\x81\x94\xe1\r\n", MLFIE_CFTEXT, "\x81\x94\xe1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MleExport, LineEndsBecomeCrLfExceptWithoutTranslation) {
    const struct {
        std::string text;
        ULONG format;
        std::string out;
    } cases[] = {
        {"a\nb\n", MLFIE_CFTEXT, "a\r\nb\r\n"},
        {"a\nb\n", MLFIE_WINFMT, "a\r\nb\r\n"},
        {"a\nb\n", MLFIE_NOTRANS, "a\nb\n"},
        {"", MLFIE_CFTEXT, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exportText(c.text, c.format), c.out);
        // The length is computed apart from the text and must agree with it: "a\nb\n" holds 4
        // bytes and goes out as 6, or as 4 without translation.
        EXPECT_EQ(exportLength(c.text, c.format), c.out.size());
    }
}

std::vector<size_t> starts(const MleText& t) {
    std::vector<size_t> out;
    // Reads the whole index through the public calls, so one comparison covers every line start.
    for (size_t i = 0; i < t.lineCount(); ++i) out.push_back(t.lineStart(i));
    return out;
}

TEST(MleText, AnEmptyTextHasOneEmptyLine) {
    MleText t;
    EXPECT_EQ(t.lineCount(), 1u);
    EXPECT_EQ(t.line(0), "");
    EXPECT_EQ(t.lineOf(0), 0u);
    // An offset past the end is answered with the last line, not refused.
    EXPECT_EQ(t.lineOf(99), 0u);
}

// Each step changes the text and the index must agree with a fresh count.
TEST(MleText, TheLineIndexFollowsEveryChange) {
    // The steps build on each other, so a row's text is the input of the next row. An insertion
    // leaves count unused and an erasure leaves bytes unused.
    struct Step {
        bool insert;
        size_t at;
        std::string bytes;  // inserted
        size_t count;       // erased
        std::string text;
        std::vector<size_t> starts;
    };
    // In the row that joins lines, "abc\nd1\n2ef\ngh" loses the LF at offset 3. The start 4 goes
    // away with it, and the later starts 7 and 11 move down by one to 6 and 10.
    const Step steps[] = {
        {true, 0, "abc", 0, "abc", {0}},
        {true, 3, "\ndef\n", 0, "abc\ndef\n", {0, 4, 8}},
        {true, 0, "X", 0, "Xabc\ndef\n", {0, 5, 9}},      // later lines only move
        {true, 99, "gh", 0, "Xabc\ndef\ngh", {0, 5, 9}},  // past the end: appended
        {true, 6, "1\n2", 0, "Xabc\nd1\n2ef\ngh", {0, 5, 8, 12}},
        {false, 0, "", 1, "abc\nd1\n2ef\ngh", {0, 4, 7, 11}},  // no line end removed
        {false, 3, "", 1, "abcd1\n2ef\ngh", {0, 6, 10}},       // lines joined
        {false, 5, "", 100, "abcd1", {0}},
        {false, 9, "", 1, "abcd1", {0}},  // nothing there
    };
    MleText t;
    for (const Step& s : steps) {
        // The result is the number of bytes taken, and it is the full size even when the offset
        // lies past the end.
        if (s.insert)
            EXPECT_EQ(t.insert(s.at, s.bytes), s.bytes.size());
        else
            t.erase(s.at, s.count);
        EXPECT_EQ(std::string(t.text()), s.text);
        EXPECT_EQ(starts(t), s.starts) << s.text;
    }
}

TEST(MleText, LinesAndTheLineOfAnOffset) {
    MleText t;
    t.insert(0, "REM x\n\nSET A=1\n");
    const struct {
        size_t offset, line;
    } cases[] = {{0, 0}, {4, 0}, {5, 0}, {6, 1}, {7, 2}, {14, 2}, {15, 3}, {200, 3}};
    for (const auto& c : cases) EXPECT_EQ(t.lineOf(c.offset), c.line) << c.offset;
    EXPECT_EQ(t.lineCount(), 4u);
    EXPECT_EQ(t.line(0), "REM x");
    EXPECT_EQ(t.line(1), "");
    EXPECT_EQ(t.line(2), "SET A=1");
    EXPECT_EQ(t.line(3), "");
    EXPECT_EQ(t.lineEnd(2), 14u);
}

TEST(MleWords, BoundsAndSteps) {
    const std::string text = "SET PATH=C:\\OS2;  x_1";
    // The pair is half open, first character and one past the last, so "PATH" is 4 to 8. An offset
    // right after a word belongs to what follows it, here the '='.
    EXPECT_EQ(wordAt(text, 5), std::make_pair(size_t(4), size_t(8)));     // PATH
    EXPECT_EQ(wordAt(text, 8), std::make_pair(size_t(8), size_t(9)));     // '='
    EXPECT_EQ(wordAt(text, 19), std::make_pair(size_t(18), size_t(21)));  // x_1
    EXPECT_EQ(nextWord(text, 0), 4u);
    EXPECT_EQ(nextWord(text, 4), 8u);
    EXPECT_EQ(nextWord(text, 15), 18u);  // ';' and the blanks after it
    EXPECT_EQ(previousWord(text, 18), 15u);
    EXPECT_EQ(previousWord(text, 4), 0u);
    EXPECT_EQ(previousWord(text, 0), 0u);
    // Stepping on from the end, like stepping back from 0, stays where it is.
    EXPECT_EQ(nextWord(text, text.size()), text.size());
}

}  // namespace
}  // namespace os2::controls
