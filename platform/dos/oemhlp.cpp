// The OEMHLP$ device and its video memory request.
#include "dos/oemhlp.h"

#include <os2/bsedev.h>
#include <os2/bseerr.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace os2::dos::oemhlp {

namespace {

std::atomic<std::uint64_t> gFrameBufferBytes{0};

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// "card" and digits only: card0-HDMI-A-1 is a connector of card0.
bool isCard(std::string_view name) {
    // A bare "card" is refused by its size, since all_of is true for an empty range.
    if (!name.starts_with("card") || name.size() == 4) return false;
    return std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the leading digits and ignores what follows: "4096 x" gives 4096, "x" gives nullopt.
std::optional<std::uint64_t> parseBytes(const std::string& text) {
    std::size_t i = 0;
    std::uint64_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Tested before multiplying, so that ten times v plus a digit of 9 still fits in 64 bits.
        if (v > (UINT64_MAX - 9) / 10) return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(text[i++] - '0');
    }
    if (i == 0) return std::nullopt;
    return v;
}

}  // namespace

bool isDeviceName(const char* name) {
    if (!name) return false;
    std::string_view n(name);
    if (n.size() > 5 && equalsNoCase(n.substr(0, 5), "\\DEV\\")) n.remove_prefix(5);
    return equalsNoCase(n, "OEMHLP$");
}

std::optional<std::uint64_t> drmVideoMemory(const std::string& drmRoot) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::optional<std::uint64_t> best;
    // With ec given, a directory that cannot be opened yields an empty range, and the result is
    // nullopt.
    for (const auto& entry : fs::directory_iterator(drmRoot, ec)) {
        if (!isCard(entry.path().filename().string())) continue;
        std::ifstream in(entry.path() / "device" / "mem_info_vram_total");
        std::string text;
        if (!in || !std::getline(in, text)) continue;
        auto bytes = parseBytes(text);
        // A card that reports 0 counts as not answering, which leaves videoMemory free to use the
        // frame buffer.
        if (bytes && *bytes > 0 && (!best || *bytes > *best)) best = bytes;
    }
    return best;
}

// Doubles from 1 MiB until the frame buffer fits: 1920 x 1080 at 4 bytes a pixel is 8294400 bytes,
// which gives 8 MiB. The limit of 2^62 ends the loop before doubling could wrap to 0 and never
// finish.
std::uint64_t cardForFrameBuffer(std::uint64_t frameBufferBytes) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    std::uint64_t card = kMiB;
    while (card < frameBufferBytes && card < (UINT64_C(1) << 62)) card *= 2;
    return card;
}

// 6 GiB becomes 0xFFFFFFFF, where a plain 32-bit cast would leave 2 GiB.
ULONG reportedBytes(std::uint64_t videoMemoryBytes) {
    return static_cast<ULONG>(std::min<std::uint64_t>(videoMemoryBytes, 0xFFFFFFFFu));
}

void setFrameBufferBytes(std::uint64_t bytes) { gFrameBufferBytes.store(bytes); }

std::optional<std::uint64_t> videoMemory() {
    const char* root = std::getenv("KORVEX_DRM_ROOT");
    // An empty variable counts as unset. The cards are scanned anew on each call.
    if (auto drm = drmVideoMemory(root && *root ? root : "/sys/class/drm")) return drm;
    const std::uint64_t frameBuffer = gFrameBufferBytes.load();
    if (frameBuffer == 0) return std::nullopt;
    return cardForFrameBuffer(frameBuffer);
}

APIRET ioctl(ULONG function, const BYTE* params, ULONG paramLength, BYTE* data, ULONG dataMax,
             PULONG dataLength) {
    // The request and the buffer size are checked before the video memory is looked up, and data
    // is written only once nothing can fail.
    if (function != OEMHLP_QUERYVIDEOMEMORY) return ERROR_INVALID_FUNCTION;
    if (!params || paramLength < 1 || params[0] != 0) return ERROR_INVALID_PARAMETER;
    constexpr ULONG kPacket = 8;
    if (!data || dataMax < kPacket) return ERROR_BUFFER_OVERFLOW;
    auto bytes = videoMemory();
    if (!bytes) return ERROR_NOT_READY;
    // The first four bytes of the reply stay zero and the size follows at offset 4. Copying bytes
    // puts no alignment demand on the caller's buffer.
    BYTE packet[kPacket] = {};
    const ULONG reported = reportedBytes(*bytes);
    std::memcpy(packet + 4, &reported, sizeof reported);
    std::memcpy(data, packet, kPacket);
    // The length is optional for the caller and is set only on success.
    if (dataLength) *dataLength = kPacket;
    return NO_ERROR;
}

}  // namespace os2::dos::oemhlp
