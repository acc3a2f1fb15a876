// Tokens of the resource files: words, numbers, quoted strings, punctuation
// and line ends. Comments: // and /* */ anywhere, # at the start of a token.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::rc {

enum class TokenKind { Word, Number, String, Comma, Bar, Plus, LBrace, RBrace, Newline, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  // the word, or the string's value without quotes and escapes
    int64_t number = 0;
    int line = 0;
};

// Throws CompileError with file:line for malformed input.
std::vector<Token> tokenize(const std::string& file, const std::string& source);

const char* describe(TokenKind kind);

}  // namespace korvex::rc
