// The profile file format. Two ways in, by the first byte:
//  - even: the rest is a file (with bit 1 set, the file less its CRC, which
//    is added, so that the body is what varies). What is accepted must be
//    written back to the same bytes (one file for one content);
//  - odd: the rest describes a content. Written, it reads back the same, and
//    any one byte of the file changed is damage.
#include "prf/profile_format.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

using os2::prf::Bytes;
using os2::prf::ProfileData;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

void fileIn(const std::uint8_t* data, std::size_t size, bool addCrc) {
    Bytes file(data, data + size);
    if (addCrc) {
        const std::uint32_t crc = os2::prf::crc32(file);
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<unsigned char>(crc >> (8 * i)));
    }
    auto decoded = os2::prf::decodeProfile(file);
    if (!decoded) return;
    if (os2::prf::encodeProfile(*decoded) != file)
        fail("an accepted file is not what its content writes");
}

void contentIn(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    ProfileData content;
    const unsigned apps = in.ConsumeIntegralInRange(0u, 8u);
    for (unsigned a = 0; a < apps; ++a) {
        std::string app = in.ConsumeRandomLengthString(64);
        if (app.empty()) continue;  // the profile calls refuse empty names
        auto& keys = content[app];
        const unsigned n = in.ConsumeIntegralInRange(0u, 8u);
        for (unsigned k = 0; k < n; ++k) {
            std::string key = in.ConsumeRandomLengthString(64);
            if (key.empty()) continue;
            std::string value = in.ConsumeRandomLengthString(256);
            keys[key] = Bytes(value.begin(), value.end());
        }
    }
    const std::size_t at = in.ConsumeIntegral<std::size_t>();
    const std::uint8_t flip = in.ConsumeIntegralInRange<std::uint8_t>(1, 255);

    Bytes file = os2::prf::encodeProfile(content);
    auto back = os2::prf::decodeProfile(file);
    if (!back || *back != content) fail("a written content does not read back");
    file[at % file.size()] ^= flip;
    if (os2::prf::decodeProfile(file)) fail("a changed byte is not seen as damage");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1)
        contentIn(data + 1, size - 1);
    else
        fileIn(data + 1, size - 1, data[0] & 2);
    return 0;
}
