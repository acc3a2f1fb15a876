// Code page 850 and UTF-8 both ways, on a table of cases.
#include "text/codepage.h"

#include <gtest/gtest.h>

namespace {

using os2::text::cp850FromUtf8;
using os2::text::utf8FromCp850;

// One row feeds both parameterized tests. The name also becomes part of the test's name, so it
// must be unique and made of letters and digits.
struct Case {
    const char* name;
    std::string utf8;   // the Linux side
    std::string cp850;  // the program's side
    bool roundTrip;     // the code page side gives the UTF-8 back
};

// GoogleTest finds this by the argument's type and prints the row's name in place of its raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Some literals are split because a hex escape takes in every hex digit that follows: "\xbc" "f"
// in one piece would be a single escape. In Latin1Bytes, 0xF6 is no lead byte and 0xDF is one
// without its continuation, so each gives a '?' and the 'e' stays.
const Case kCases[] = {
    {"Ascii", "KorvEX 1.31 ~Log", "KorvEX 1.31 ~Log", true},
    {"Empty", "", "", true},
    {"GermanLetters", "Pr\xc3\xbc" "f Proze\xc3\x9f \xc3\x84\xc3\x96\xc3\x9c",
     "Pr\x81" "f Proze\xe1 \x8e\x99\x9a", true},
    {"UpperUmlautU", "PR\xc3\x9c" "F", "PR\x9a" "F", true},
    {"FrenchAndNordic", "\xc3\xa9\xc3\xa8\xc3\xa7\xc3\xa5\xc3\xb8\xc3\x86",
     "\x82\x8a\x87\x86\x9b\x92", true},
    {"SignsAndBoxes", "\xc2\xa3\xc2\xa9\xc2\xb5\xe2\x94\x80\xe2\x95\x94\xe2\x96\x88\xc2\xa0",
     "\x9c\xb8\xe6\xc4\xc9\xdb\xff", true},
    {"EuroIsLacking", "5 \xe2\x82\xac", "5 ?", false},
    {"CjkIsLacking", "\xe6\x97\xa5\xe6\x9c\xac", "??", false},
    {"EmojiIsLacking", "a\xf0\x9f\x98\x80" "b", "a?b", false},
    {"LoneContinuationByte", "a\x80" "b", "a?b", false},
    {"Latin1Bytes", "Gr\xf6\xdf" "e", "Gr??e", false},
    {"CutSequence", "ab\xc3", "ab?", false},
    {"OverlongSlash", "\xc0\xaf", "??", false},
    {"OverlongThreeBytes", "\xe0\x80\xaf", "???", false},
    {"Surrogate", "\xed\xa0\x80", "???", false},
    {"AboveUnicode", "\xf4\x90\x80\x80", "????", false},
    {"QuestionMarkItself", "?", "?", true},
};

class CodePage : public testing::TestWithParam<Case> {};

TEST_P(CodePage, FromLinuxText) { EXPECT_EQ(cp850FromUtf8(GetParam().utf8), GetParam().cp850); }

TEST_P(CodePage, ToLinuxText) {
    // Where a '?' took the place of something, the original cannot come back; such rows are only
    // checked for well-formed output.
    if (GetParam().roundTrip) {
        EXPECT_EQ(utf8FromCp850(GetParam().cp850), GetParam().utf8);
    }
    EXPECT_TRUE(os2::text::isValidUtf8(utf8FromCp850(GetParam().cp850)));
}

INSTANTIATE_TEST_SUITE_P(Table, CodePage, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every byte of the code page is a character of its own: each goes to UTF-8
// and back to itself.
TEST(CodePage, EveryByteComesBack) {
    // Because the reverse search stops at the first match, a character listed twice in the table
    // would fail here at its second byte.
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(cp850FromUtf8(utf8FromCp850(one)), one) << "byte " << b;
    }
    // Fixed points, since the round trip alone would also pass with two table entries swapped.
    EXPECT_EQ(os2::text::fromCp850(0x9a), U'\u00dc');
    EXPECT_EQ(os2::text::toCp850(U'\u00fc'), 0x81);
    EXPECT_FALSE(os2::text::toCp850(U'\u20ac').has_value());
}

}  // namespace
