// The column rules of the trace line, with a sender that records the lines.
#include "base/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SentLine {
    std::string text;
    bool beep;
};

std::vector<SentLine> g_sent;
int g_failWith = 0;

// TraceWalk does not reset the line itself, so a sender must do it on success; otherwise col would
// stay at 101 and the next character would land beyond the last column. A failure leaves the
// record untouched.
int RecordSend(TraceLine *ptl)
{
    if (g_failWith)
        return g_failWith;
    // The index is 0 for an empty line and 101 for a full one, both inside the 104 bytes of text.
    ptl->text[ptl->maxcol + 1] = '\0';
    g_sent.push_back({ptl->text, ptl->beep != FALSE});
    TraceReset(ptl);
    return 0;
}

class TraceRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_sent.clear();
        g_failWith = 0;
        TraceReset(&line);
    }
    std::string pending() const
    {
        // Measured by maxcol, since a backspace or carriage return moves col back without erasing
        // anything.
        return std::string(line.text, size_t(line.maxcol + 1));
    }
    TraceLine line{};
};

struct Case {
    const char *name;
    std::string input;
    std::vector<std::string> lines;
    std::string pending;
};

std::string rep(char c, size_t n)
{
    return std::string(n, c);
}

TEST_F(TraceRules, Cases)
{
    // In "abcdefgh\r\tX" the tab passes columns 0 to 4 without blanking them, because maxcol is
    // already 7, and X then replaces f. After 100 characters a tab aims at 105 but is held to 101,
    // so a single space completes the line and sends it.
    const std::vector<Case> cases = {
        {"tab from column 1 to 5", "a\tb\n", {"a    b"}, ""},
        {"tab at a multiple of 5 goes 5 on", "abcde\tx\n", {"abcde     x"}, ""},
        {"two tabs", "\t\tz\n", {"          z"}, ""},
        {"backspace overwrites", "abc\bX\n", {"abX"}, ""},
        {"backspace stops at column 0", "\b\ba\n", {"a"}, ""},
        {"carriage return overwrites from column 0", "hello\rJ\n", {"Jello"}, ""},
        {"tab keeps written columns", "abcdefgh\r\tX\n", {"abcdeXgh"}, ""},
        {"vertical tab ignored", "a\vb\n", {"ab"}, ""},
        {"form feed sends", "page\fnext", {"page"}, "next"},
        {"empty line", "\n", {""}, ""},
        {"unfinished line stays", "partial", {}, "partial"},
        {"101 columns send without a line feed", rep('x', 150), {rep('x', 101)}, rep('x', 49)},
        {"exactly 101 then line feed", rep('y', 101) + "\n", {rep('y', 101), ""}, ""},
        {"tab near the end stops at 101", rep('q', 100) + "\tw", {rep('q', 100) + " "}, "w"},
        {"tab to 100 then a character fills 101", rep('r', 99) + "\tw", {rep('r', 99) + " w"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_sent.clear();
        // Some cases leave unsent text, such as "next" after the form feed, which would otherwise
        // run into the following case.
        TraceReset(&line);
        EXPECT_EQ(TraceWalk(&line, c.input.c_str(), RecordSend), 0);
        std::vector<std::string> texts;
        for (const SentLine &s : g_sent)
            texts.push_back(s.text);
        EXPECT_EQ(texts, c.lines);
        EXPECT_EQ(pending(), c.pending);
    }
}

TEST_F(TraceRules, BellMarksOnlyItsLine)
{
    EXPECT_EQ(TraceWalk(&line, "ring\a\nquiet\n", RecordSend), 0);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[0].text, "ring");
    EXPECT_TRUE(g_sent[0].beep);
    EXPECT_EQ(g_sent[1].text, "quiet");
    EXPECT_FALSE(g_sent[1].beep);
}

TEST_F(TraceRules, LineContinuesAcrossCalls)
{
    EXPECT_EQ(TraceWalk(&line, "abc", RecordSend), 0);
    // The column is kept in the record between calls: the tab starts at 3 and adds two spaces to
    // reach 5.
    EXPECT_EQ(TraceWalk(&line, "\tdef\n", RecordSend), 0);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].text, "abc  def");
}

TEST_F(TraceRules, FailedSendKeepsTheLine)
{
    g_failWith = -4;
    // The walk stops at the failed line feed and hands back the sender's code, so "lost" is never
    // read.
    EXPECT_EQ(TraceWalk(&line, "keep\nlost", RecordSend), -4);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_EQ(pending(), "keep");
    EXPECT_EQ(line.col, 4);
}

}  // namespace
