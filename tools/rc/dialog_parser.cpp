/*
 * Turns the text of a dialog file into dialog templates by recursive descent over a token stream.
 * The source is tokenized whole when the parser is made; then parse() reads one DIALOG block after
 * another, and the frame and the controls share the same helpers for ids, coordinates, styles and
 * attributes. They all advance one shared reader, so each must consume exactly its own tokens and
 * leave the following comma or line end to its caller. Values are checked against the template's
 * field widths before they are narrowed, and the first error ends the parse with an exception.
 */
#include "dialog_parser.h"

#include "parser_base.h"
#include "symbols.h"

#include <set>

namespace korvex::rc {
namespace {

using os2::controls::TemplateItem;
using os2::controls::TemplatePresParam;

// Used with a lower bound of -2147483648, so a 32-bit value may be written signed or unsigned: -1
// and 0xffffffff give the same four bytes.
constexpr int64_t kMaxU32 = 0xffffffffll;
// The template keeps lengths and counts in 16 bits.
constexpr size_t kMaxU16 = 0xffff;

// Appends the lowest byte first whatever the host's byte order: 0xff0000 becomes 00 00 ff 00.
void appendU32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// The added zero counts towards the 16-bit length, so callers check size() + 1 before they come
// here.
std::vector<uint8_t> zeroTerminated(const std::string& s) {
    std::vector<uint8_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

class DialogParser {
public:
    DialogParser(const std::string& file, const std::string& source)
        : in_(file, tokenize(file, source)) {}

    std::vector<ParsedDialog> parse() {
        std::vector<ParsedDialog> out;
        std::set<uint32_t> ids;
        in_.skipNewlines();
        while (!in_.at(TokenKind::End)) {
            if (!in_.atWord("DIALOG")) in_.fail("expected DIALOG");
            ParsedDialog d = dialog();
            // Ids are compared after windowId() has narrowed them, so -1 and 65535 are duplicates.
            // The error uses the saved line because the reader is already past the block's END.
            if (!ids.insert(d.id).second)
                in_.fail(d.line, "dialog " + std::to_string(d.id) + " is defined twice");
            out.push_back(std::move(d));
        }
        if (out.empty()) in_.fail("no DIALOG in the file");
        return out;
    }

private:
    // Takes the line from the caller, since the token that was too long has often been consumed by
    // now.
    void fits(size_t size, int line, const char* what) {
        if (size > kMaxU16)
            in_.fail(line, std::string(what) + " is " + std::to_string(size) +
                               " bytes long, at most " + std::to_string(kMaxU16));
    }

    uint32_t windowId(const char* what) {
        // Window ids are 16 bits wide; -1 stands for 0xffff as in PM.
        return uint32_t(uint16_t(in_.ranged(what, -32768, 65535)));
    }

    // The range is checked before the cast; otherwise 40000 would silently turn into -25536.
    int16_t coordinate(const char* what) { return int16_t(in_.ranged(what, -32768, 32767)); }

    uint32_t style() { return uint32_t(in_.ranged("style", -2147483648ll, kMaxU32)); }

    // A quoted name is used as written, while a bare word must be a known class symbol. This
    // serves both the class of a control and the CLASS attribute of a dialog.
    std::string className() {
        const Token& t = in_.peek();
        if (t.kind == TokenKind::String) {
            if (t.text.empty()) in_.fail("empty class name");
            fits(t.text.size(), t.line, "the class name");
            // t refers to an element of the reader's token list. next() just moves the position,
            // so t can still be read afterwards.
            in_.next();
            return t.text;
        }
        if (t.kind == TokenKind::Word) {
            auto c = lookupClass(t.text);
            if (!c) in_.fail("unknown class '" + t.text + "'");
            in_.next();
            return *c;
        }
        // The token is neither a string nor a word here, so this call reports the error; the
        // return below it merely completes the function.
        in_.expect(TokenKind::Word, "a class name (WC_* or a quoted name)");
        return {};
    }

    uint32_t presParamId(const std::string& name, int line) {
        // The prefix is tested before the lookup, so that another known symbol, such as a window
        // style, is not taken as a parameter id.
        auto v = name.rfind("PP_", 0) == 0 ? lookupValue(name) : std::nullopt;
        if (!v) in_.fail(line, "unknown presentation parameter '" + name + "'");
        return uint32_t(*v);
    }

    TemplatePresParam font() {
        // Saved before string() moves on, so that the errors below point at the font name and not
        // at what follows it.
        int line = in_.peek().line;
        std::string f = in_.string("a font name such as \"8.Helv\"");
        if (f.empty()) in_.fail(line, "empty font name");
        // One more for the closing zero: the longest name that fits has 65534 characters.
        fits(f.size() + 1, line, "the font name");
        auto id = lookupValue("PP_FONTNAMESIZE");
        if (!id) in_.fail(line, "PP_FONTNAMESIZE is not defined by the platform headers");
        return TemplatePresParam{uint32_t(*id), zeroTerminated(f)};
    }

    // PRESPARAMS <PP_name | number> [,] <number | "string">
    TemplatePresParam presParam() {
        int line = in_.peek().line;
        uint32_t id;
        if (in_.at(TokenKind::Number)) {
            id = uint32_t(in_.next().number);
        } else {
            const Token& t = in_.expect(TokenKind::Word, "a presentation parameter name");
            id = presParamId(t.text, line);
        }
        // The comma is optional, but the value may stand on the next line only after one.
        if (in_.accept(TokenKind::Comma)) in_.skipNewlines();
        TemplatePresParam pp;
        pp.id = id;
        if (in_.at(TokenKind::String)) {
            // Checked while the string is still the current token, because its text and its line
            // are both needed.
            fits(in_.peek().text.size() + 1, in_.peek().line, "the value");
            pp.value = zeroTerminated(in_.next().text);
        } else {
            appendU32(pp.value, uint32_t(in_.ranged("value", -2147483648ll, kMaxU32)));
        }
        return pp;
    }

    // Attributes after the style, each after a comma.
    void attributes(TemplateItem& item, bool isDialog, uint32_t& fcf) {
        while (in_.accept(TokenKind::Comma)) {
            in_.skipNewlines();
            // A bare string means a font for the dialog only; a control has to write FONT.
            if (isDialog && in_.at(TokenKind::String)) {
                item.presParams.push_back(font());
            } else if (in_.acceptWord("FONT")) {
                item.presParams.push_back(font());
            } else if (in_.acceptWord("PRESPARAMS")) {
                item.presParams.push_back(presParam());
            } else if (isDialog && in_.acceptWord("TITLE")) {
                int line = in_.peek().line;
                item.text = in_.string("the title");
                fits(item.text.size(), line, "the title");
            } else if (isDialog && in_.acceptWord("FCF")) {
                fcf = uint32_t(in_.ranged("frame creation flags", 0, kMaxU32));
            } else if (isDialog && in_.acceptWord("CLASS")) {
                item.className = className();
            } else if (!isDialog && in_.acceptWord("CTLDATA")) {
                int line = in_.peek().line;
                ctlData(item);
                fits(item.ctlData.size(), line, "the control data");
            } else {
                const Token& t = in_.peek();
                std::string found = t.kind == TokenKind::Word || t.kind == TokenKind::Number ||
                                            t.kind == TokenKind::String
                                        ? "'" + t.text + "'"
                                        : describe(t.kind);
                in_.fail("unknown attribute " + found +
                         (isDialog
                              ? " (expected FONT, TITLE, FCF, CLASS, PRESPARAMS or a font string)"
                              : " (expected FONT, PRESPARAMS or CTLDATA)"));
            }
            // Tested after each attribute, so the error is raised as soon as the limit is passed,
            // while the reader is still at that statement.
            if (item.presParams.size() > kMaxU16)
                in_.fail(std::to_string(item.presParams.size()) +
                         " presentation parameters, at most " + std::to_string(kMaxU16));
        }
    }

    // CTLDATA "bytes" | CTLDATA n {, n}: numbers are 32-bit words.
    void ctlData(TemplateItem& item) {
        if (in_.at(TokenKind::String)) {
            std::string s = in_.next().text;
            // The bytes are stored without a closing zero, unlike the string value of a
            // presentation parameter.
            item.ctlData.assign(s.begin(), s.end());
            return;
        }
        appendU32(item.ctlData, uint32_t(in_.ranged("control data", -2147483648ll, kMaxU32)));
        // A comma followed by a number continues the list; anything else is
        // the next attribute.
        while (in_.commaThen(TokenKind::Number)) {
            in_.expectComma("control data");
            appendU32(item.ctlData, uint32_t(in_.ranged("control data", -2147483648ll, kMaxU32)));
        }
    }

    ParsedDialog dialog() {
        ParsedDialog d;
        d.line = in_.peek().line;
        in_.expectWord("DIALOG");
        d.id = windowId("dialog id");
        TemplateItem frame;
        frame.id = d.id;
        in_.expectComma("x");
        frame.x = coordinate("x");
        in_.expectComma("y");
        frame.y = coordinate("y");
        in_.expectComma("width");
        frame.cx = coordinate("width");
        in_.expectComma("height");
        frame.cy = coordinate("height");
        in_.expectComma("the style");
        frame.style = style();
        auto frameClass = lookupClass("WC_FRAME");
        frame.className = frameClass ? *frameClass : "#1";
        uint32_t fcf = 0;
        attributes(frame, true, fcf);
        // Done after the attributes, when the flags are known. A dialog without FCF still gets
        // four zero bytes.
        appendU32(frame.ctlData, fcf);
        in_.expectLineEnd();

        if (!in_.acceptWord("BEGIN") && !in_.accept(TokenKind::LBrace))
            in_.fail("expected BEGIN after the DIALOG line");
        in_.expectLineEnd();
        // The frame must go in first: it is items[0], and the controls follow from index 1 in
        // source order.
        d.dialog.items.push_back(std::move(frame));
        for (;;) {
            if (in_.acceptWord("END") || in_.accept(TokenKind::RBrace)) break;
            // Tested before CONTROL, so that a missing END is reported at the DIALOG line instead
            // of at the end of the file.
            if (in_.at(TokenKind::End)) in_.fail(d.line, "DIALOG without END");
            if (!in_.atWord("CONTROL")) in_.fail("expected CONTROL or END");
            d.dialog.items.push_back(control());
        }
        // The frame is counted as well, which leaves room for 65534 controls.
        if (d.dialog.items.size() > 0xffff) in_.fail(d.line, "too many controls");
        in_.expectLineEnd();
        return d;
    }

    TemplateItem control() {
        in_.expectWord("CONTROL");
        TemplateItem c;
        c.id = windowId("control id");
        in_.expectComma("the class");
        c.className = className();
        in_.expectComma("the text");
        int line = in_.peek().line;
        c.text = in_.string("the control text");
        fits(c.text.size(), line, "the control text");
        in_.expectComma("x");
        c.x = coordinate("x");
        in_.expectComma("y");
        c.y = coordinate("y");
        in_.expectComma("width");
        c.cx = coordinate("width");
        in_.expectComma("height");
        c.cy = coordinate("height");
        in_.expectComma("the style");
        c.style = style();
        // attributes() needs a place for the flags but does not write to it when isDialog is
        // false.
        uint32_t unused = 0;
        attributes(c, false, unused);
        in_.expectLineEnd();
        return c;
    }

    TokenReader in_;
};

}  // namespace

std::vector<ParsedDialog> parseDialogs(const std::string& file, const std::string& source) {
    return DialogParser(file, source).parse();
}

}  // namespace korvex::rc
