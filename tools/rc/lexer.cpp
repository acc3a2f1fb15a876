/*
 * Splits the text of a resource file into one flat list of tokens. tokenize() scans once from left
 * to right: the character at i selects a branch, and that branch consumes its input and moves i
 * on. The current line number is copied into each token for later error messages. Whatever no
 * other branch claims is read as a word, and parseNumber() then decides whether it is a number.
 * Malformed strings and unclosed comments throw at once.
 */
#include "lexer.h"

#include "error.h"

#include <cctype>

namespace korvex::rc {
namespace {

// '/', '.' and '#' are allowed, so a bare path such as img/a#1.bmp is one word, and a comment
// after a word needs a space before it. The cast is needed because isspace is undefined for
// negative char values.
bool isWordChar(char c) {
    return !std::isspace(static_cast<unsigned char>(c)) && c != ',' && c != '|' && c != '+' &&
           c != '"' && c != '{' && c != '}';
}

// Returns -1 for any other character; callers test for a negative result.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decimal, 0x hex, optionally negative. False when the word is no number.
bool parseNumber(const std::string& w, int64_t& out) {
    size_t i = 0;
    bool neg = false;
    if (i < w.size() && w[i] == '-') {
        neg = true;
        ++i;
    }
    // A digit must follow the optional minus, so "-" and "-x" remain words.
    if (i >= w.size() || !std::isdigit(static_cast<unsigned char>(w[i]))) return false;
    uint64_t v = 0;
    // At least one character must follow the prefix. A bare "0x" takes the decimal path, stops at
    // the 'x' and is returned as no number.
    if (w.size() - i > 2 && w[i] == '0' && (w[i + 1] == 'x' || w[i + 1] == 'X')) {
        i += 2;
        for (; i < w.size(); ++i) {
            int d = hexDigit(w[i]);
            if (d < 0) break;
            v = v * 16 + uint64_t(d);
            // Testing after each digit keeps v within 32 bits, so the next multiplication cannot
            // overflow. A larger value is no number and stays a word.
            if (v > 0xffffffffull) return false;
        }
    } else {
        for (; i < w.size() && std::isdigit(static_cast<unsigned char>(w[i])); ++i) {
            v = v * 10 + uint64_t(w[i] - '0');
            if (v > 0xffffffffull) return false;
        }
    }
    // An L or U suffix as in C is accepted.
    while (i < w.size() && (w[i] == 'L' || w[i] == 'l' || w[i] == 'U' || w[i] == 'u')) ++i;
    // Anything left over makes it a word: "12ab" stops at the 'a' and is refused as a number.
    if (i != w.size()) return false;
    // v has at most 32 bits, so its negative fits in int64_t.
    out = neg ? -int64_t(v) : int64_t(v);
    return true;
}

}  // namespace

const char* describe(TokenKind kind) {
    switch (kind) {
    case TokenKind::Word: return "a name";
    case TokenKind::Number: return "a number";
    case TokenKind::String: return "a quoted string";
    case TokenKind::Comma: return "','";
    case TokenKind::Bar: return "'|'";
    case TokenKind::Plus: return "'+'";
    case TokenKind::LBrace: return "'{'";
    case TokenKind::RBrace: return "'}'";
    case TokenKind::Newline: return "the end of the line";
    case TokenKind::End: return "the end of the file";
    }
    return "?";
}

std::vector<Token> tokenize(const std::string& file, const std::string& src) {
    std::vector<Token> out;
    int line = 1;
    size_t i = 0;
    // Uses the line number at the moment of the call, so a Newline token has to be pushed before
    // line is raised.
    auto push = [&](TokenKind k, std::string text = {}, int64_t num = 0) {
        out.push_back(Token{k, std::move(text), num, line});
    };
    while (i < src.size()) {
        char c = src[i];
        if (c == '\n') {
            push(TokenKind::Newline);
            ++line;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            // A '\r' is dropped here too, so files with CRLF line ends give the same tokens.
            ++i;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
        } else if (c == '#') {
            while (i < src.size() && src[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            // Kept so that the error points to where the comment opens and not to the end of the
            // file.
            int startLine = line;
            i += 2;
            while (i + 1 < src.size() && !(src[i] == '*' && src[i + 1] == '/')) {
                // Lines are counted but no Newline token is made, so a statement may continue
                // across a block comment.
                if (src[i] == '\n') ++line;
                ++i;
            }
            if (i + 1 >= src.size()) throw CompileError(file, startLine, "unterminated comment");
            i += 2;
        } else if (c == ',') {
            push(TokenKind::Comma, ",");
            ++i;
        } else if (c == '|') {
            push(TokenKind::Bar, "|");
            ++i;
        } else if (c == '+') {
            push(TokenKind::Plus, "+");
            ++i;
        } else if (c == '{') {
            push(TokenKind::LBrace, "{");
            ++i;
        } else if (c == '}') {
            push(TokenKind::RBrace, "}");
            ++i;
        } else if (c == '"') {
            std::string s;
            ++i;
            for (;;) {
                // A string may not cross a line end; a line break in the value is written as \n.
                if (i >= src.size() || src[i] == '\n')
                    throw CompileError(file, line, "unterminated string");
                char d = src[i++];
                if (d == '"') {
                    if (i < src.size() && src[i] == '"') {  // "" is a quote, as in rc files
                        s += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                if (d != '\\') {
                    s += d;
                    continue;
                }
                if (i >= src.size()) throw CompileError(file, line, "unterminated string");
                char e = src[i++];
                switch (e) {
                case 'n': s += '\n'; break;
                case 'r': s += '\r'; break;
                case 't': s += '\t'; break;
                case 'a': s += '\a'; break;
                case '\\': s += '\\'; break;
                case '"': s += '"'; break;
                case '0': s += '\0'; break;
                case 'x': {
                    // Takes exactly two digits: \x41B gives 'A' followed by 'B'. The bounds tests
                    // turn a missing digit at the end of the text into -1, which is refused below.
                    int h1 = i < src.size() ? hexDigit(src[i]) : -1;
                    int h2 = i + 1 < src.size() ? hexDigit(src[i + 1]) : -1;
                    if (h1 < 0 || h2 < 0)
                        throw CompileError(file, line, "\\x needs two hex digits");
                    s += char(h1 * 16 + h2);
                    i += 2;
                    break;
                }
                default: throw CompileError(file, line, std::string("unknown escape \\") + e);
                }
            }
            push(TokenKind::String, std::move(s));
        } else {
            // The character has failed each test above, so isWordChar() holds for it and i moves
            // on. A new punctuation character must be added in both places, or this loop would
            // take nothing and the scan would not advance.
            size_t start = i;
            while (i < src.size() && isWordChar(src[i])) ++i;
            std::string w = src.substr(start, i - start);
            int64_t n = 0;
            if (parseNumber(w, n))
                push(TokenKind::Number, w, n);
            else
                push(TokenKind::Word, w);
        }
    }
    // The added line end closes a last statement that has no line break. End must come last and be
    // present, because the reader stops on it instead of running off the list.
    push(TokenKind::Newline);
    push(TokenKind::End);
    return out;
}

}  // namespace korvex::rc
