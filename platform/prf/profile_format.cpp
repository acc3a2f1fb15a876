/*
 * Turns a map of applications, keys and data into one block of bytes and back. The encoder appends
 * counts, lengths and contents in map order and seals them with a checksum. The decoder checks the
 * magic and the checksum first, and only then lets a bounds-checked cursor walk the body. It gives
 * back a complete map or nothing, so a caller does not see a partly read profile.
 */
#include "prf/profile_format.h"

#include <array>
#include <cstring>

namespace os2::prf {
namespace {

constexpr char kMagic[8] = {'K', 'X', 'P', 'R', 'O', 'F', '0', '1'};

void putU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void putBlock(Bytes& out, const void* p, std::size_t n) {
    putU32(out, static_cast<std::uint32_t>(n));
    const auto* b = static_cast<const unsigned char*>(p);
    out.insert(out.end(), b, b + n);
}

class Reader {
public:
    explicit Reader(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    bool u32(std::uint32_t& v) {
        // The cursor stays within the data, so this difference cannot wrap, whatever the input.
        if (bytes_.size() - pos_ < 4) return false;
        v = 0;
        // Bytes 1C 02 00 00 give 0x1C + 0x200 = 540. The cast comes before the shift so that the
        // top byte is not shifted into the sign bit of an int.
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool block(Bytes& out) {
        std::uint32_t n = 0;
        // A length that runs past the end fails before anything is copied. The four length bytes
        // are consumed by then, so a reader that failed cannot be resumed.
        if (!u32(n) || bytes_.size() - pos_ < n) return false;
        out.assign(bytes_.begin() + pos_, bytes_.begin() + pos_ + n);
        pos_ += n;
        return true;
    }
    bool text(std::string& out) {
        Bytes b;
        if (!block(b)) return false;
        out.assign(b.begin(), b.end());
        return true;
    }
    std::size_t pos() const { return pos_; }
    bool skip(std::size_t n) {
        if (bytes_.size() - pos_ < n) return false;
        pos_ += n;
        return true;
    }

private:
    std::span<const unsigned char> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

std::uint32_t crc32(std::span<const unsigned char> bytes) {
    // Built on the first call; the language makes this initialization safe between threads.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

Bytes encodeProfile(const ProfileData& data) {
    Bytes out(kMagic, kMagic + sizeof kMagic);
    putU32(out, static_cast<std::uint32_t>(data.size()));
    for (const auto& [app, keys] : data) {
        putBlock(out, app.data(), app.size());
        putU32(out, static_cast<std::uint32_t>(keys.size()));
        for (const auto& [key, value] : keys) {
            putBlock(out, key.data(), key.size());
            putBlock(out, value.data(), value.size());
        }
    }
    // The checksum is computed before putU32 appends to out, so it does not cover itself.
    putU32(out, crc32(out));
    return out;
}

std::optional<ProfileData> decodeProfile(std::span<const unsigned char> bytes) {
    // The smallest profile is 16 bytes: magic, a zero count and the checksum. The size test also
    // keeps the subtractions of 4 below from wrapping.
    if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    std::span<const unsigned char> body = bytes.first(bytes.size() - 4);
    Reader trailer(bytes.subspan(bytes.size() - 4));
    std::uint32_t stored = 0;
    if (!trailer.u32(stored) || stored != crc32(body)) return std::nullopt;

    Reader in(body);
    in.skip(sizeof kMagic);
    std::uint32_t apps = 0;
    if (!in.u32(apps)) return std::nullopt;
    ProfileData data;
    for (std::uint32_t a = 0; a < apps; ++a) {
        std::string app;
        std::uint32_t keys = 0;
        if (!in.text(app) || app.empty() || !in.u32(keys)) return std::nullopt;
        // Names come in order, each once: the writer's std::map order.
        if (!data.empty() && app <= data.rbegin()->first) return std::nullopt;
        // The order check above proves that the name belongs last, so the end is the exact hint
        // and no search is needed.
        KeyMap& map = data.emplace_hint(data.end(), std::move(app), KeyMap())->second;
        for (std::uint32_t k = 0; k < keys; ++k) {
            std::string key;
            Bytes value;
            if (!in.text(key) || key.empty() || !in.block(value)) return std::nullopt;
            if (!map.empty() && key <= map.rbegin()->first) return std::nullopt;
            map.emplace_hint(map.end(), std::move(key), std::move(value));
        }
    }
    // Bytes left over after the last counted entry are refused even when the checksum covers them.
    if (in.pos() != body.size()) return std::nullopt;
    return data;
}

}  // namespace os2::prf
