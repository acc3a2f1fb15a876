/*
 * Provides the cursor that the resource parsers move over a token list, and the file reading they
 * share. The at and accept calls test for a token and leave the cursor alone when it does not
 * match, while the expect calls throw. Numeric values flow from term() through expression() to
 * ranged(), which checks the final result. The cursor moves forward only, so a choice has to be
 * made by looking at tokens before taking them.
 */
#include "parser_base.h"

#include "symbols.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvex::rc {

// The comparison is case-sensitive, and a quoted "END" does not match because its kind is String.
bool TokenReader::atWord(const char* w) const {
    return peek().kind == TokenKind::Word && peek().text == w;
}

// Consumes the token only on a match, so callers can try alternatives one after another.
bool TokenReader::accept(TokenKind k) {
    if (!at(k)) return false;
    next();
    return true;
}

bool TokenReader::acceptWord(const char* w) {
    if (!atWord(w)) return false;
    next();
    return true;
}

bool TokenReader::commaThen(TokenKind k) const {
    if (!at(TokenKind::Comma)) return false;
    // A local index looks ahead while pos_ stays put, so the comma is still there for whoever
    // handles it.
    size_t i = pos_ + 1;
    while (i < tokens_.size() && tokens_[i].kind == TokenKind::Newline) ++i;
    return i < tokens_.size() && tokens_[i].kind == k;
}

void TokenReader::skipNewlines() {
    while (at(TokenKind::Newline)) next();
}

// Returns the token just consumed, not the one after it. The reference lasts as long as the
// reader's token list.
const Token& TokenReader::expect(TokenKind k, const char* what) {
    if (!at(k)) {
        std::string found = peek().kind == TokenKind::Word || peek().kind == TokenKind::Number
                                ? "'" + peek().text + "'"
                                : describe(peek().kind);
        fail(std::string("expected ") + what + ", found " + found);
    }
    return next();
}

void TokenReader::expectWord(const char* w) {
    if (!atWord(w)) fail(std::string("expected ") + w);
    next();
}

void TokenReader::expectComma(const char* before) {
    if (!at(TokenKind::Comma)) fail(std::string("expected ',' before ") + before);
    next();
    skipNewlines();
}

// End is accepted but not consumed, so callers' loops still see it. Otherwise all following line
// ends are taken, and the cursor rests on the next statement.
void TokenReader::expectLineEnd() {
    if (at(TokenKind::End)) return;
    if (!at(TokenKind::Newline)) {
        std::string found = at(TokenKind::Word) || at(TokenKind::Number) || at(TokenKind::String)
                                ? "'" + peek().text + "'"
                                : describe(peek().kind);
        fail("unexpected " + found + " at the end of the statement");
    }
    skipNewlines();
}

int64_t TokenReader::term(const char* what) {
    const Token& t = peek();
    if (t.kind == TokenKind::Number) {
        next();
        return t.number;
    }
    if (t.kind == TokenKind::Word) {
        auto v = lookupValue(t.text);
        // Checked before next(), so the error carries the line of the unknown name.
        if (!v) fail("unknown name '" + t.text + "'");
        next();
        return *v;
    }
    // The token is neither a number nor a word here, so this throws and the return is not reached.
    expect(TokenKind::Number, what);  // reports what was found
    return 0;
}

// Both operators have equal rank and apply from left to right: 1 | 1 + 1 is (1 | 1) + 1 = 2, not
// 3. A line may break after an operator but not before one.
int64_t TokenReader::expression(const char* what) {
    int64_t v = term(what);
    for (;;) {
        if (accept(TokenKind::Bar)) {
            skipNewlines();
            v = int64_t(uint64_t(v) | uint64_t(term(what)));
        } else if (accept(TokenKind::Plus)) {
            skipNewlines();
            v += term(what);
        } else {
            return v;
        }
    }
}

int64_t TokenReader::ranged(const char* what, int64_t lo, int64_t hi) {
    // Taken first because the expression may run over several lines and leave the cursor past the
    // value.
    int line = peek().line;
    int64_t v = expression(what);
    if (v < lo || v > hi)
        fail(line, std::string(what) + " " + std::to_string(v) + " is out of range (" +
                       std::to_string(lo) + " to " + std::to_string(hi) + ")");
    return v;
}

namespace {

// The bytes of a regular file. Anything else named in place of a file (a
// directory, a device) and every failed read is an error at the line.
std::string readWhole(const std::string& path, const std::string& from, int line) {
    // Reads errno when called, so it must directly follow the failed call. The error is built
    // before the descriptor is closed during unwinding, so close() cannot change the reason
    // reported.
    auto error = [&](const std::string& what) {
        return CompileError(from, line, what + " '" + path + "': " + std::strerror(errno));
    };
    // O_NONBLOCK: a FIFO must not hold the build before it is refused.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw error("cannot open");
    // Closes the descriptor on each way out, whether by return or by exception.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor and not the path, so the file checked is the one that is
    // read.
    if (fstat(fd, &st) != 0) throw error("cannot read");
    if (S_ISDIR(st.st_mode))
        throw CompileError(from, line, "'" + path + "' is a directory, not a file");
    if (!S_ISREG(st.st_mode))
        throw CompileError(from, line, "'" + path + "' is not a regular file");
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        // A signal interrupted the read before any data arrived, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw error("cannot read");
        // Zero marks the end of the file. Short reads need no special care, since the loop goes on
        // until then.
        if (n == 0) return bytes;
        bytes.append(buf, size_t(n));
    }
}

}  // namespace

std::string readFile(const std::string& path, const std::string& from, int line) {
    return readWhole(path, from, line);
}

std::vector<uint8_t> readBinaryFile(const std::string& path, const std::string& from, int line) {
    std::string bytes = readWhole(path, from, line);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace korvex::rc
