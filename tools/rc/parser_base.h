// Reading a token stream: expectations with file:line errors, and the
// numeric expressions (names and numbers joined by | or +).
#pragma once

#include "error.h"
#include "lexer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::rc {

class TokenReader {
public:
    TokenReader(std::string file, std::vector<Token> tokens)
        : file_(std::move(file)), tokens_(std::move(tokens)) {}

    const std::string& file() const { return file_; }
    const Token& peek() const { return tokens_[pos_]; }
    const Token& next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    bool at(TokenKind k) const { return peek().kind == k; }
    bool atWord(const char* w) const;
    bool accept(TokenKind k);
    bool acceptWord(const char* w);
    // A comma next, and after it (and any line ends) a token of kind k.
    bool commaThen(TokenKind k) const;

    void skipNewlines();
    const Token& expect(TokenKind k, const char* what);
    void expectWord(const char* w);
    // A comma, then whatever follows it may be on the next line.
    void expectComma(const char* before);
    // The end of a statement: a line end (or the end of the file).
    void expectLineEnd();

    [[noreturn]] void fail(const std::string& message) const { fail(peek().line, message); }
    [[noreturn]] void fail(int line, const std::string& message) const {
        throw CompileError(file_, line, message);
    }

    // number | NAME { ('|' | '+') number | NAME }
    int64_t expression(const char* what);
    // An expression that must fit the range [lo, hi].
    int64_t ranged(const char* what, int64_t lo, int64_t hi);
    std::string string(const char* what) { return expect(TokenKind::String, what).text; }

private:
    int64_t term(const char* what);

    std::string file_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

// The bytes of a regular file; throws CompileError at referencedFrom:line
// when it cannot be opened or read, or is a directory or other non-file.
std::string readFile(const std::string& path, const std::string& referencedFrom, int line);
std::vector<uint8_t> readBinaryFile(const std::string& path, const std::string& referencedFrom,
                                    int line);

}  // namespace korvex::rc
