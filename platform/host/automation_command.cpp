/*
 * Turns one line of text into a checked Command, or into an error message. parseCommand splits the
 * line, finds the first word in the verb table and hands the words to Args; parseArgs then picks
 * the checks for that verb and fills the command's fields. The checks stop at the first failure,
 * and a partly filled command is dropped, not returned. Only the form is judged here, such as word
 * counts, numbers and ranges, not whether an id or a text exists on screen.
 */
#include "host/automation_command.h"

#include "host/automation_text.h"

#include <array>
#include <vector>

namespace os2::host::automation {

namespace {

struct VerbEntry {
    std::string_view name;
    Verb verb;
};

// Read in both directions: parseCommand goes from name to verb, verbName from verb to name. A verb
// without an entry here cannot be parsed and is named "?". Names match exactly, case included.
constexpr std::array kVerbs{
    VerbEntry{"click", Verb::Click},
    VerbEntry{"dblclick", Verb::DblClick},
    VerbEntry{"press", Verb::Press},
    VerbEntry{"release", Verb::Release},
    VerbEntry{"move", Verb::Move},
    VerbEntry{"drag", Verb::Drag},
    VerbEntry{"click-id", Verb::ClickId},
    VerbEntry{"dblclick-id", Verb::DblClickId},
    VerbEntry{"click-text", Verb::ClickText},
    VerbEntry{"dblclick-text", Verb::DblClickText},
    VerbEntry{"key", Verb::Key},
    VerbEntry{"type", Verb::Type},
    VerbEntry{"wait-idle", Verb::WaitIdle},
    VerbEntry{"wait-workers", Verb::WaitWorkers},
    VerbEntry{"tree", Verb::Tree},
    VerbEntry{"text", Verb::Text},
    VerbEntry{"rows", Verb::Rows},
    VerbEntry{"table", Verb::Table},
    VerbEntry{"click-row", Verb::ClickRow},
    VerbEntry{"screenshot", Verb::Screenshot},
    VerbEntry{"screenshot-window", Verb::ScreenshotWindow},
    VerbEntry{"close", Verb::Close},
    VerbEntry{"ping", Verb::Ping},
    VerbEntry{"desktop", Verb::Desktop},
    VerbEntry{"wheel", Verb::Wheel},
    VerbEntry{"mle", Verb::Mle},
    VerbEntry{"clipboard", Verb::Clipboard},
};

// The words of a command with the verb still in front, while indexes count from the first
// argument. For "click 10 20", count() is 2 and word(0) is "10". The checks return bool so that
// parseArgs can chain them with &&.
class Args {
public:
    Args(std::vector<std::string> words, std::string* error)
        : words_(std::move(words)), error_(error) {}

    // Needs at least the verb in the list; with no words the unsigned subtraction would wrap.
    // parseCommand refuses empty lines before it builds an Args.
    size_t count() const { return words_.size() - 1; }
    // Does no bounds check, so the argument count must be verified first.
    const std::string& word(size_t i) const { return words_[i + 1]; }

    // Always returns false, which allows both "return fail(...)" and "condition || fail(...)".
    // Without an error string the message is dropped and the failure still counts.
    bool fail(const std::string& message) {
        if (error_) *error_ = message;
        return false;
    }

    bool countBetween(size_t lo, size_t hi, std::string_view usage) {
        if (count() < lo || count() > hi) return fail("usage: " + std::string(usage));
        return true;
    }

    // Writes out only on success, so a bad word leaves the caller's value as it was.
    bool number(size_t i, long& out, std::string_view what) {
        auto v = parseNumber(word(i));
        if (!v) return fail("bad " + std::string(what) + " '" + word(i) + "'");
        out = *v;
        return true;
    }

    bool button(size_t i, Button& out) {
        // The button is optional: when it is missing, the command keeps its default and the check
        // passes.
        if (i >= count()) return true;
        const std::string& w = word(i);
        if (w == "left" || w == "1")
            out = Button::Left;
        else if (w == "right" || w == "2")
            out = Button::Right;
        else if (w == "middle" || w == "3")
            out = Button::Middle;
        else
            return fail("bad button '" + w + "' (left, right or middle)");
        return true;
    }

    bool nth(size_t i, int& out) {
        if (i >= count()) return true;
        long v = 0;
        if (!number(i, v, "index")) return false;
        // Counts from 1. The range is checked while the value is still a long, so the cast to int
        // below cannot lose anything.
        if (v < 1 || v > 100000) return fail("index must be 1 or more");
        out = static_cast<int>(v);
        return true;
    }

    bool id(size_t i, unsigned long& out) {
        long v = 0;
        if (!number(i, v, "id")) return false;
        // Accepts 0 to 0xffffffff. Negative values are refused before the cast, which would
        // otherwise turn -1 into a huge id.
        if (v < 0 || v > 0xffffffffL) return fail("bad id '" + word(i) + "'");
        out = static_cast<unsigned long>(v);
        return true;
    }

private:
    std::vector<std::string> words_;
    std::string* error_;
};

// In each case the count check comes first, because the later ones index words without a bounds
// check; keep that order in the && chains. Optional arguments that are absent leave the command's
// defaults in place.
bool parseArgs(Command& c, Args& a) {
    switch (c.verb) {
    case Verb::Click:
    case Verb::DblClick:
    case Verb::Press:
    case Verb::Release:
        return a.countBetween(2, 3, std::string(verbName(c.verb)) + " X Y [left|right|middle]") &&
               a.number(0, c.x, "x") && a.number(1, c.y, "y") && a.button(2, c.button);
    case Verb::Move:
        return a.countBetween(2, 2, "move X Y") && a.number(0, c.x, "x") && a.number(1, c.y, "y");
    case Verb::Drag:
        // The end point goes into x2 and y2, which the screenshot case uses for a width and height
        // instead.
        return a.countBetween(4, 5, "drag X1 Y1 X2 Y2 [left|right|middle]") &&
               a.number(0, c.x, "x") && a.number(1, c.y, "y") && a.number(2, c.x2, "x") &&
               a.number(3, c.y2, "y") && a.button(4, c.button);
    case Verb::ClickId:
    case Verb::DblClickId:
        return a.countBetween(1, 2, std::string(verbName(c.verb)) + " ID [nth]") && a.id(0, c.id) &&
               a.nth(1, c.nth);
    case Verb::Text:
        return a.countBetween(1, 2, "text ID [nth]") && a.id(0, c.id) && a.nth(1, c.nth);
    case Verb::Rows:
        return a.countBetween(1, 2, "rows ID [nth]") && a.id(0, c.id) && a.nth(1, c.nth);
    case Verb::Table:
        return a.countBetween(1, 2, "table ID [nth]") && a.id(0, c.id) && a.nth(1, c.nth);
    case Verb::ClickRow:
        if (!a.countBetween(2, 3, "click-row ID TEXT [column]") || !a.id(0, c.id)) return false;
        c.text = a.word(1);
        if (a.count() < 3) return true;
        // The column, counted from 1, travels in c.x, as this verb has no coordinates. Without the
        // argument c.x keeps its default.
        if (!a.number(2, c.x, "column")) return false;
        return c.x >= 1 || a.fail("column must be 1 or more");
    case Verb::ClickText:
    case Verb::DblClickText:
        if (!a.countBetween(1, 2, std::string(verbName(c.verb)) + " TEXT [nth]")) return false;
        c.text = a.word(0);
        return a.nth(1, c.nth);
    case Verb::Key:
        if (!a.countBetween(1, 1, "key NAME")) return false;
        c.text = a.word(0);
        return !c.text.empty() || a.fail("empty key name");
    case Verb::Type:
        if (!a.countBetween(1, 1, "type TEXT (quote text with blanks)")) return false;
        c.text = a.word(0);
        return true;
    case Verb::WaitIdle:
    case Verb::WaitWorkers: {
        if (!a.countBetween(0, 1, std::string(verbName(c.verb)) + " [timeout-ms]")) return false;
        if (a.count() == 0) return true;
        long ms = 0;
        if (!a.number(0, ms, "timeout")) return false;
        // The limit of 3600000 ms is one hour, and it also keeps the cast to int within range.
        if (ms < 0 || ms > 3600000) return a.fail("timeout out of range");
        c.timeoutMs = static_cast<int>(ms);
        return true;
    }
    case Verb::Screenshot:
        // Either the path alone or the path with a whole rectangle. A simple range check would let
        // 2 to 4 arguments through, and the numbers below would then be read past the end.
        if (a.count() != 1 && a.count() != 5) return a.fail("usage: screenshot PATH [X Y CX CY]");
        c.text = a.word(0);
        if (c.text.empty()) return a.fail("empty path");
        if (a.count() == 5) {
            c.hasRect = true;
            if (!a.number(1, c.x, "x") || !a.number(2, c.y, "y") || !a.number(3, c.x2, "cx") ||
                !a.number(4, c.y2, "cy"))
                return false;
            // x2 and y2 hold the size here, not a corner, so both must be positive whatever x and
            // y are.
            if (c.x2 <= 0 || c.y2 <= 0) return a.fail("empty rectangle");
        }
        return true;
    case Verb::ScreenshotWindow:
        if (!a.countBetween(1, 1, "screenshot-window PATH")) return false;
        c.text = a.word(0);
        return !c.text.empty() || a.fail("empty path");
    case Verb::Tree:
    case Verb::Close:
    case Verb::Ping:
    case Verb::Desktop:
    case Verb::Clipboard: return a.countBetween(0, 0, verbName(c.verb));
    case Verb::Wheel:
        if (!a.countBetween(3, 3, "wheel X Y NOTCHES") || !a.number(0, c.x, "x") ||
            !a.number(1, c.y, "y") || !a.number(2, c.notches, "notches"))
            return false;
        // Zero is refused and the sign is kept: -3 and 3 both pass, 0 and 101 do not.
        return (c.notches != 0 && c.notches >= -100 && c.notches <= 100) ||
               a.fail("notches must be -100..-1 or 1..100, not " + a.word(2));
    case Verb::Mle: return a.countBetween(1, 2, "mle ID [nth]") && a.id(0, c.id) && a.nth(1, c.nth);
    }
    // Reached only when no case matched, since each case returns.
    return a.fail("unknown command");
}

}  // namespace

std::string_view verbName(Verb verb) {
    for (const auto& e : kVerbs)
        if (e.verb == verb) return e.name;
    // Also keeps the result valid to use in messages; the other names are views of string
    // literals, so they stay valid for the whole run.
    return "?";
}

std::optional<Command> parseCommand(std::string_view line, std::string* error) {
    auto words = splitWords(line, error);
    if (!words) return std::nullopt;
    // Guards the front() calls below and the count in Args, which both need at least one word.
    if (words->empty()) {
        if (error) *error = "empty command";
        return std::nullopt;
    }
    Command c;
    bool known = false;
    for (const auto& e : kVerbs) {
        if (e.name == words->front()) {
            c.verb = e.verb;
            known = true;
            break;
        }
    }
    if (!known) {
        if (error) *error = "unknown command " + quote(words->front());
        return std::nullopt;
    }
    // Moves the words away, so words must not be read after this; the unknown-verb message above
    // is built before it.
    Args args(std::move(*words), error);
    if (!parseArgs(c, args)) return std::nullopt;
    return c;
}

}  // namespace os2::host::automation
