/*
 * Checks the text protocol of the automation commands, from the line to the reply, without a
 * running program. A line is split into words and parsed into a Command, whose fields are compared
 * as a whole. Going the other way, texts are quoted so that they split back unchanged, and replies
 * are framed so that a lone dot marks their end. Error cases must leave a message as well as no
 * result.
 */
#include "host/automation_command.h"
#include "host/automation_commands.h"
#include "host/automation_text.h"

#include <gtest/gtest.h>

namespace os2::host::automation {
namespace {

// A line and the words it must split into, with quotes removed and escapes resolved.
struct WordsCase {
    std::string line;
    std::vector<std::string> words;
};

TEST(AutomationWords, Split) {
    // Quotes group characters but do not end a word, so ab"c d"ef is one word. An empty pair of
    // quotes gives an empty word, while blanks alone give none. Escapes count only inside quotes:
    // the backslash in the unquoted path stays as it is.
    const WordsCase cases[] = {
        {"", {}},
        {"   ", {}},
        {"tree", {"tree"}},
        {"  click  10\t20 ", {"click", "10", "20"}},
        {"click-text \"Log\"", {"click-text", "Log"}},
        {"type \"a b  c\"", {"type", "a b  c"}},
        {"type \"\"", {"type", ""}},
        {R"(type "say \"hi\"\\")", {"type", "say \"hi\"\\"}},
        {R"(type "tab\there\nline\r")", {"type", "tab\there\nline\r"}},
        {R"(type "\x41\x7e\xE4")", {"type", "A~\xe4"}},
        {"x text=\"a b\" y", {"x", "text=a b", "y"}},
        {"ab\"c d\"ef", {"abc def"}},
        {"path/with\\backslash", {"path/with\\backslash"}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto words = splitWords(c.line, &error);
        ASSERT_TRUE(words) << c.line << ": " << error;
        EXPECT_EQ(*words, c.words) << c.line;
    }
}

TEST(AutomationWords, SplitErrors) {
    // These are an open quote, an unknown escape, a hex escape with one digit, one with no hex
    // digits, and a last quote that is escaped and therefore closes nothing.
    const char* bad[] = {"type \"open", R"(type "\q")", R"(type "\x4")", R"(type "\xzz")",
                         "type \"end\\"};
    for (const char* line : bad) {
        std::string error;
        EXPECT_FALSE(splitWords(line, &error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(AutomationWords, QuoteRoundTrips) {
    // The explicit length of 8 keeps the zero byte and what follows it in the string; built from
    // the literal alone it would end after "nul".
    const std::string texts[] = {"",
                                 "plain",
                                 "two words",
                                 "q\"uote",
                                 "back\\slash",
                                 "nl\nand\ttab\r",
                                 std::string("nul\0bel\x07", 8),
                                 "\xe4\xf6\xfc high bytes",
                                 "~Log"};
    for (const auto& t : texts) {
        // The text goes through both quoting functions in one line. Exactly three words must come
        // back, which also shows that an empty text is not lost and one with blanks is not torn
        // apart.
        auto words = splitWords("cmd " + quote(t) + " " + quoteIfNeeded(t));
        ASSERT_TRUE(words) << t;
        ASSERT_EQ(words->size(), 3u) << t;
        EXPECT_EQ((*words)[1], t);
        EXPECT_EQ((*words)[2], t);
    }
    // A round trip alone would accept any form that splits back, so the exact output is fixed
    // here. An empty text needs quotes, or it would vanish from the line.
    EXPECT_EQ(quote("a\"b"), "\"a\\\"b\"");
    EXPECT_EQ(quoteIfNeeded("plain"), "plain");
    EXPECT_EQ(quoteIfNeeded("two words"), "\"two words\"");
    EXPECT_EQ(quoteIfNeeded(""), "\"\"");
}

TEST(AutomationWords, NumbersAndMnemonics) {
    EXPECT_EQ(parseNumber("42"), 42);
    EXPECT_EQ(parseNumber("-7"), -7);
    EXPECT_EQ(parseNumber("0x8008"), 0x8008);
    EXPECT_EQ(parseNumber("0X1f"), 0x1f);
    // A number must use up the whole word: no digits, a bare 0x prefix and trailing letters all
    // give no value.
    EXPECT_FALSE(parseNumber(""));
    EXPECT_FALSE(parseNumber("0x"));
    EXPECT_FALSE(parseNumber("12a"));
    EXPECT_FALSE(parseNumber("ten"));

    EXPECT_EQ(withoutMnemonic("~Refresh"), "Refresh");
    EXPECT_EQ(withoutMnemonic("Save ~as"), "Save as");
    // A doubled tilde stands for a literal one, so only one of the two goes.
    EXPECT_EQ(withoutMnemonic("a~~b"), "a~b");
    // A text matches either as stored or with its mnemonic mark removed, but always in full and
    // with the same case.
    EXPECT_TRUE(textMatches("~Log", "Log"));
    EXPECT_TRUE(textMatches("~Log", "~Log"));
    EXPECT_FALSE(textMatches("~Log", "Lo"));
    EXPECT_FALSE(textMatches("Calc", "calc"));
}

TEST(AutomationWords, ReplyFraming) {
    // A line with a lone dot ends a reply, so a data line that begins with a dot gets a second
    // one, which the reader takes off again.
    EXPECT_EQ(stuffLine(".hidden"), "..hidden");
    EXPECT_EQ(stuffLine("."), "..");
    EXPECT_EQ(stuffLine("plain"), "plain");
    EXPECT_EQ(unstuffLine("..hidden"), ".hidden");
    EXPECT_EQ(unstuffLine(".."), ".");
    EXPECT_EQ(unstuffLine("plain"), "plain");

    EXPECT_EQ(formatReply(Reply{}), "OK\n.\n");
    // A line break inside a data line becomes a blank. Otherwise one entry would arrive as two,
    // and its second half could pass for the end mark.
    EXPECT_EQ(formatReply(Reply{true, "", {"a", ".b", "two\nlines"}}),
              "OK\na\n..b\ntwo lines\n.\n");
    EXPECT_EQ(formatReply(Reply{false, "no such\nwindow", {}}), "ERR no such window\n.\n");
}

// The command a line must give, built up field by field.
struct Want {
    Command c;
    // Fields that a case does not set keep Command's defaults, so the comparison also catches a
    // parser that fills in something the line did not say.
    explicit Want(Verb v) { c.verb = v; }
    // The setters return the object itself so that calls can be chained. The table copies the
    // result before the temporary goes away. A click-row case keeps its column here as x, with y
    // at 0.
    Want& at(long x, long y) {
        c.x = x;
        c.y = y;
        return *this;
    }
    // For a drag this is the end point; for a screenshot with a rectangle the same two fields hold
    // the third and fourth numbers.
    Want& to(long x2, long y2) {
        c.x2 = x2;
        c.y2 = y2;
        return *this;
    }
    Want& button(Button b) {
        c.button = b;
        return *this;
    }
    Want& id(unsigned long id) {
        c.id = id;
        return *this;
    }
    Want& nth(int n) {
        c.nth = n;
        return *this;
    }
    Want& text(std::string t) {
        c.text = std::move(t);
        return *this;
    }
    Want& timeout(int ms) {
        c.timeoutMs = ms;
        return *this;
    }
    // Tells a screenshot of a part from one of the whole, which leaves the coordinates at their
    // defaults.
    Want& rect() {
        c.hasRect = true;
        return *this;
    }
    Want& notches(long n) {
        c.notches = n;
        return *this;
    }
};

// Numbers may be hexadecimal, so 0x10 is 16, and a button may be given by number, 2 being the
// right one. Row keys stay text even when they look like numbers, as 4000000 does. The tilde of a
// mnemonic is kept for the later match.
TEST(AutomationCommand, ParsesEveryCommand) {
    using B = Button;
    using V = Verb;
    const std::pair<std::string, Want> cases[] = {
        {"click 10 20", Want(V::Click).at(10, 20)},
        {"click 10 20 right", Want(V::Click).at(10, 20).button(B::Right)},
        {"click 0x10 5 middle", Want(V::Click).at(16, 5).button(B::Middle)},
        {"dblclick 3 4", Want(V::DblClick).at(3, 4)},
        {"press 1 2 right", Want(V::Press).at(1, 2).button(B::Right)},
        {"release 1 2 2", Want(V::Release).at(1, 2).button(B::Right)},
        {"move 100 200", Want(V::Move).at(100, 200)},
        {"drag 1 2 30 40", Want(V::Drag).at(1, 2).to(30, 40)},
        {"drag 1 2 30 40 right", Want(V::Drag).at(1, 2).to(30, 40).button(B::Right)},
        {"click-id 1002", Want(V::ClickId).id(1002)},
        {"click-id 0x8008 3", Want(V::ClickId).id(0x8008).nth(3)},
        {"dblclick-id 7", Want(V::DblClickId).id(7)},
        {"click-text \"~Log\"", Want(V::ClickText).text("~Log")},
        {"click-text Calc 2", Want(V::ClickText).text("Calc").nth(2)},
        {"dblclick-text \"Row one\"", Want(V::DblClickText).text("Row one")},
        {"key Tab", Want(V::Key).text("Tab")},
        {"key Alt+X", Want(V::Key).text("Alt+X")},
        {"type \"hello world\"", Want(V::Type).text("hello world")},
        {"wait-idle", Want(V::WaitIdle)},
        {"wait-idle 2500", Want(V::WaitIdle).timeout(2500)},
        {"wait-workers 2500", Want(V::WaitWorkers).timeout(2500)},
        {"tree", Want(V::Tree)},
        {"text 1004", Want(V::Text).id(1004)},
        {"text 1004 2", Want(V::Text).id(1004).nth(2)},
        {"rows 7001", Want(V::Rows).id(7001)},
        {"rows 7001 2", Want(V::Rows).id(7001).nth(2)},
        {"table 1001", Want(V::Table).id(1001)},
        {"table 1001 2", Want(V::Table).id(1001).nth(2)},
        {"click-row 7001 \"/usr/bin/sleep\"", Want(V::ClickRow).id(7001).text("/usr/bin/sleep")},
        {"click-row 7001 4000000 5", Want(V::ClickRow).id(7001).text("4000000").at(5, 0)},
        {"screenshot /tmp/a.png", Want(V::Screenshot).text("/tmp/a.png")},
        {"screenshot \"/tmp/a b.png\" 10 20 30 40",
         Want(V::Screenshot).text("/tmp/a b.png").at(10, 20).to(30, 40).rect()},
        {"screenshot-window w.png", Want(V::ScreenshotWindow).text("w.png")},
        {"close", Want(V::Close)},
        {"ping", Want(V::Ping)},
        {"desktop", Want(V::Desktop)},
        {"wheel 10 20 -3", Want(V::Wheel).at(10, 20).notches(-3)},
        {"mle 50002", Want(V::Mle).id(50002)},
        {"mle 10210 2", Want(V::Mle).id(10210).nth(2)},
        {"clipboard", Want(V::Clipboard)},
    };
    for (const auto& [line, want] : cases) {
        std::string error;
        auto cmd = parseCommand(line, &error);
        ASSERT_TRUE(cmd) << line << ": " << error;
        EXPECT_TRUE(*cmd == want.c) << line;
        // The verb's name must be the line's first word: "click 10 20" gives "click". Without a
        // blank find returns npos, and substr then takes the whole line, as for "tree".
        EXPECT_EQ(verbName(cmd->verb), line.substr(0, line.find(' '))) << line;
    }
}

// Verbs are case-sensitive and indexes count from 1. For the wheel, 2147483647 is a number but out
// of range, while twenty nines do not parse as a number and give another message. The range
// message repeats the word as typed, so 0x7fffffff is not turned into decimal.
TEST(AutomationCommand, RejectsBadLines) {
    // Each line with a part of the message it must give.
    const std::pair<std::string, std::string> cases[] = {
        {"", "empty"},
        {"frobnicate", "unknown command"},
        {"Click 1 2", "unknown command"},
        {"click 1", "usage"},
        {"click 1 2 3 4", "usage"},
        {"click x 2", "bad x"},
        {"click 1 2 sideways", "bad button"},
        {"drag 1 2 3", "usage"},
        {"click-id", "usage"},
        {"click-id abc", "bad id"},
        {"click-id -1", "bad id"},
        {"click-id 5 0", "index"},
        {"click-text", "usage"},
        {"rows", "usage"},
        {"table", "usage"},
        {"table 1001 1 2", "usage"},
        {"click-row 7001", "usage"},
        {"click-row 7001 x 0", "column"},
        {"click-row 7001 x y", "bad column"},
        {"type two words", "usage"},
        {"type \"open", "unterminated"},
        {"wait-idle soon", "bad timeout"},
        {"wait-idle -5", "range"},
        {"tree extra", "usage"},
        {"screenshot", "usage"},
        {"screenshot a.png 1 2 3", "usage"},
        {"screenshot a.png 1 2 0 5", "empty"},
        {"screenshot \"\"", "empty path"},
        {"key", "usage"},
        {"close now", "usage"},
        {"wheel 1 2", "usage"},
        {"wheel 1 2 0", "notches must be -100..-1 or 1..100, not 0"},
        {"wheel 1 2 500", "notches must be -100..-1 or 1..100, not 500"},
        {"wheel 1 1 2147483647", "not 2147483647"},
        {"wheel 1 1 -101", "not -101"},
        {"wheel 1 1 0x7fffffff", "not 0x7fffffff"},
        {"wheel 1 1 99999999999999999999", "bad notches '99999999999999999999'"},
        {"mle", "usage"},
        {"clipboard now", "usage"},
    };
    for (const auto& [line, message] : cases) {
        std::string error;
        EXPECT_FALSE(parseCommand(line, &error)) << line;
        // Looking for a part leaves the rest of the message free to change, and still tells a
        // wrong argument count from a bad value.
        EXPECT_NE(error.find(message), std::string::npos) << line << " gave: " << error;
    }
}

TEST(AutomationCommand, VerbNamesParseBack) {
    // These verbs take no arguments, so the name alone is a complete command line.
    const Verb verbs[] = {Verb::Tree, Verb::Close, Verb::Ping, Verb::Desktop};
    for (Verb v : verbs) {
        auto cmd = parseCommand(verbName(v));
        ASSERT_TRUE(cmd) << verbName(v);
        EXPECT_EQ(cmd->verb, v);
    }
}

}  // namespace
}  // namespace os2::host::automation
