// WinCpTranslateString between code page 850 and UTF-8.
#include <os2/os2.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The buffer is filled with 'x' first, so the byte at out[size] tells whether the call wrote past
// the size it was given; with size 64 there is no such byte to look at. A refused call yields
// "<failed>", which matches no expected text.
std::string translate(ULONG from, const char* text, ULONG to, ULONG size, BOOL* ok = nullptr) {
    char out[64];
    std::memset(out, 'x', sizeof out);
    BOOL done = WinCpTranslateString(NULLHANDLE, from, text, to, size, out);
    if (ok) *ok = done;
    if (size < sizeof out) {
        EXPECT_EQ(out[size], 'x') << "wrote past the buffer";
    }
    return done ? std::string(out) : std::string("<failed>");
}

TEST(CpTranslate, BothWaysAndCutAtACharactersEnd) {
    struct Case {
        ULONG from;
        const char* in;
        ULONG to, size;
        std::string out;
    };
    // The size counts the closing zero. "PRÜ" takes four bytes in UTF-8, so size 5 holds it, while
    // size 4 leaves three for text and the half of Ü that would fit is dropped too. The euro sign
    // is expected as '?'.
    const Case cases[] = {
        {850, "Pr\x81" "f", 1208, 64, "Pr\xc3\xbc" "f"},
        {1208, "Pr\xc3\xbc" "f \xe2\x82\xac", 850, 64, "Pr\x81" "f ?"},
        {850, "PR\x9a" "F", 1208, 4, "PR"},   // the two bytes of the Ü do not fit: cut before
        {850, "PR\x9a" "F", 1208, 5, "PR\xc3\x9c"},
        {1208, "abc", 850, 3, "ab"},
        {850, "", 1208, 1, ""},
        {850, "same", 850, 64, "same"},
    };
    for (const Case& c : cases) EXPECT_EQ(translate(c.from, c.in, c.to, c.size), c.out) << c.in;
}

TEST(CpTranslate, OtherCodePagesAndMissingBuffersFail) {
    char out[8];
    EXPECT_FALSE(WinCpTranslateString(NULLHANDLE, 437, "a", 1208, sizeof out, out));
    EXPECT_FALSE(WinCpTranslateString(NULLHANDLE, 850, "a", 1252, sizeof out, out));
    EXPECT_FALSE(WinCpTranslateString(NULLHANDLE, 850, nullptr, 1208, sizeof out, out));
    EXPECT_FALSE(WinCpTranslateString(NULLHANDLE, 850, "a", 1208, 0, out));
}

}  // namespace
