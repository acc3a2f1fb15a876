#include "prf/profile_format.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using os2::prf::Bytes;
using os2::prf::ProfileData;

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;
using Apps = std::vector<std::pair<std::string, Keys>>;

void putU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void putText(Bytes& out, const std::string& s) {
    putU32(out, static_cast<std::uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// A file laid out by hand, in the order given, with a right CRC.
Bytes fileOf(const Apps& apps) {
    Bytes out = {'K', 'X', 'P', 'R', 'O', 'F', '0', '1'};
    putU32(out, static_cast<std::uint32_t>(apps.size()));
    for (const auto& [app, keys] : apps) {
        putText(out, app);
        putU32(out, static_cast<std::uint32_t>(keys.size()));
        for (const auto& [key, value] : keys) {
            putText(out, key);
            putText(out, value);
        }
    }
    putU32(out, os2::prf::crc32(out));
    return out;
}

}  // namespace

TEST(ProfileFormat, AFileInTheWritersOrderIsReadAndWrittenToTheSameBytes) {
    const Bytes file = fileOf({{"KorvEx", {{"other", "1"}, {"settings", "22"}}},
                               {"PM_Objects", {{"WPFolder", "PMWP"}, {"WPObject", "PMWP"}}}});
    auto data = os2::prf::decodeProfile(file);
    ASSERT_TRUE(data);
    EXPECT_EQ((*data)["KorvEx"]["settings"], (Bytes{'2', '2'}));
    EXPECT_EQ(os2::prf::encodeProfile(*data), file);
}

// Names out of order or given twice are never written: such a file is damage
// (kept aside as it is), not read with one of two values lost.
TEST(ProfileFormat, NamesOutOfOrderOrGivenTwiceAreDamage) {
    const Apps cases[] = {
        {{"PM_Objects", {{"a", "1"}}}, {"KorvEx", {{"a", "1"}}}},
        {{"KorvEx", {{"a", "1"}}}, {"KorvEx", {{"b", "2"}}}},
        {{"KorvEx", {{"settings", "1"}, {"other", "2"}}}},
        {{"KorvEx", {{"settings", "1"}, {"settings", "2"}}}},
        {{"KorvEx", {{"a", "1"}, {"b", "2"}, {"b", "3"}}}, {"Z", {{"a", "1"}}}},
        {{"\xC4pfel", {{"a", "1"}}}, {"Zoo", {{"a", "1"}}}},  // bytes compare unsigned
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FALSE(os2::prf::decodeProfile(fileOf(cases[i]))) << i;
}
