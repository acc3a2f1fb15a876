// CONFIG.SYS: the reader's pieces against a model of the text file (CR LF as
// LF, Ctrl-Z ends it, pieces of at most CONFIG_PIECE bytes that end at a line
// feed), then every row split as the page does.
//
// Input: byte 0 sets how much one read hands out (1..255, 0: a whole buffer),
// the rest is the file.
#include "explain/configsys.h"
#include "base/korvex.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::uint8_t* gFile = nullptr;
std::size_t gFileSize = 0, gFilePos = 0, gChunk = 0;

[[noreturn]] void fail(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

// The pieces the reader must give.
std::vector<std::string> modelPieces(const std::uint8_t* p, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n && p[i] != 0x1a; ++i) {
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') continue;
        text += static_cast<char>(p[i]);
    }
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        piece += c;
        if (c == '\n' || piece.size() == CONFIG_PIECE) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

template <std::size_t N>
void expectTerminated(const CHAR (&field)[N], const char* name) {
    if (!std::memchr(field, '\0', N)) fail(name);
}

}  // namespace

// The reader's file: what the fuzzer gave, a chunk per read.
APIRET DosRead(HFILE, PVOID pBuffer, ULONG cbRead, PULONG pcbActual) {
    std::size_t n = std::min<std::size_t>(cbRead, gFileSize - gFilePos);
    if (gChunk) n = std::min(n, gChunk);
    std::memcpy(pBuffer, gFile + gFilePos, n);
    gFilePos += n;
    *pcbActual = static_cast<ULONG>(n);
    return NO_ERROR;
}

APIRET DosQuerySysInfo(ULONG, ULONG, PVOID, ULONG) { return ERROR_INVALID_PARAMETER; }

void err(const char*) {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    gChunk = data[0];
    gFile = data + 1;
    gFileSize = size - 1;
    gFilePos = 0;
    const std::vector<std::string> expected = modelPieces(gFile, gFileSize);

    auto reader = std::make_unique<CONFIGREADER>();
    ConfigReaderInit(reader.get(), 0);
    // The exact size the page uses, so that a byte too many is an overflow.
    auto line = std::make_unique<CHAR[]>(CONFIG_PIECE + 1);
    std::size_t got = 0;
    while (ConfigReadLine(reader.get(), line.get())) {
        if (got >= expected.size()) fail("a piece more than the text has");
        const std::string& want = expected[got];
        if (std::memcmp(line.get(), want.data(), want.size()) != 0 || line[want.size()] != '\0')
            fail("a piece differs from the text");
        ++got;

        if (!ConfigLineHasRow(line.get())) continue;
        auto rec = std::make_unique<CONFIGRECORD>();
        std::memset(rec.get(), 0, sizeof *rec);
        ConfigSplitLine(line.get(), static_cast<ULONG>(got), rec.get());
        for (const CHAR* c = line.get(); *c; ++c)
            if (*c >= 'a' && *c <= 'z') fail("the line is not upper-cased");
        expectTerminated(rec->szLine, "szLine");
        expectTerminated(rec->szStatement, "szStatement");
        expectTerminated(rec->szStatement2, "szStatement2");
        expectTerminated(rec->szEquals, "szEquals");
        expectTerminated(rec->szValue, "szValue");
        if (rec->szEquals[0] && std::strcmp(rec->szEquals, "=") != 0) fail("szEquals");
        ConfigHelpId(rec->szStatement, rec->szStatement2, rec->szValue);
    }
    if (got != expected.size()) fail("fewer pieces than the text has");
    // The end stays the end.
    if (ConfigReadLine(reader.get(), line.get())) fail("a piece after the end");
    return 0;
}
