// The profile file: applications, their keys, and a block of bytes per key.
//
//   "KXPROF01"                      8 bytes
//   u32 application count
//     u32 length, name bytes        per application, in name order
//     u32 key count
//       u32 length, key bytes       per key, in name order
//       u32 length, data bytes
//   u32 CRC-32 of everything before it
//
// All numbers little-endian. Anything else - a short file, a wrong magic,
// a length running past the end, names out of order or given twice, trailing
// bytes, a CRC mismatch - is damage.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace os2::prf {

using Bytes = std::vector<unsigned char>;
using KeyMap = std::map<std::string, Bytes>;
using ProfileData = std::map<std::string, KeyMap>;

Bytes encodeProfile(const ProfileData& data);
std::optional<ProfileData> decodeProfile(std::span<const unsigned char> bytes);
std::uint32_t crc32(std::span<const unsigned char> bytes);

}  // namespace os2::prf
