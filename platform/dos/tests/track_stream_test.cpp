// The read-ahead of track reads, on a device in memory: requests in order
// are served from pieces of a mebibyte read once each, with the device's own
// bytes; a request out of order is read as asked and ends the stream; the
// stream stops at the device's end and passes a failed read on.
#include "dos/track_stream.h"

#include <os2/bseerr.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using os2::dos::TrackStream;

constexpr std::size_t kTrack = 63 * 512;

class Device {
public:
    explicit Device(std::size_t size) : bytes_(size) {
        for (std::size_t i = 0; i < size; ++i) bytes_[i] = std::byte(i * 7 + i / 4096);
    }
    TrackStream::RawRead raw() {
        return [this](std::uint64_t offset, std::byte* out, std::size_t length,
                      std::size_t& got) -> APIRET {
            ++reads;
            if (failAt && offset + length > failAt) return ERROR_READ_FAULT;
            got = std::min<std::size_t>(length, bytes_.size() - offset);
            std::memcpy(out, bytes_.data() + offset, got);
            return NO_ERROR;
        };
    }
    bool same(std::uint64_t offset, const std::vector<std::byte>& data, std::size_t n) const {
        return std::memcmp(bytes_.data() + offset, data.data(), n) == 0;
    }
    std::size_t size() const { return bytes_.size(); }

    int reads = 0;
    std::uint64_t failAt = 0;

private:
    std::vector<std::byte> bytes_;
};

TEST(TrackStream, RequestsInOrderComeFromPiecesReadOnce) {
    Device dev(3 * TrackStream::kPiece + TrackStream::kPiece / 2);
    TrackStream s(dev.raw(), dev.size(), 512);
    std::vector<std::byte> buf(kTrack);
    std::uint64_t offset = 0;
    std::size_t tracks = 0;
    for (; offset + kTrack <= dev.size(); offset += kTrack, ++tracks) {
        std::size_t got = 0;
        ASSERT_EQ(s.read(offset, buf.data(), kTrack, got), NO_ERROR) << tracks;
        ASSERT_EQ(got, kTrack);
        ASSERT_TRUE(dev.same(offset, buf, kTrack)) << "track " << tracks;
    }
    // three read as asked; then from 94208 (3 x 32256 rounded down to 4096) on,
    // four pieces, the last one short
    EXPECT_EQ(s.directReads(), 3u);
    EXPECT_EQ(s.piecesRead(), 4u);
    EXPECT_EQ(dev.reads, 3 + 4);
    // the rest of the last track runs past the device's end: a short read
    std::size_t got = 0;
    EXPECT_EQ(s.read(offset, buf.data(), kTrack, got), NO_ERROR);
    EXPECT_EQ(got, dev.size() - offset);
    EXPECT_TRUE(dev.same(offset, buf, got));
}

TEST(TrackStream, ARequestOutOfOrderIsReadAsAskedAndEndsTheStream) {
    Device dev(4 * TrackStream::kPiece);
    TrackStream s(dev.raw(), dev.size(), 512);
    std::vector<std::byte> buf(kTrack);
    std::size_t got = 0;
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(s.read(std::uint64_t(i) * kTrack, buf.data(), kTrack, got), NO_ERROR);
    EXPECT_EQ(s.piecesRead(), 1u);
    // a single sector elsewhere, as the latency loop reads: read as asked
    const std::uint64_t far = 3 * TrackStream::kPiece + 512 * 9;
    ASSERT_EQ(s.read(far, buf.data(), 512, got), NO_ERROR);
    EXPECT_TRUE(dev.same(far, buf, 512));
    EXPECT_EQ(s.directReads(), 4u);
    // sectors at random never start a stream
    for (std::uint64_t sector : {7u, 3u, 4u, 9u, 1u, 12u}) {
        ASSERT_EQ(s.read(sector * 512, buf.data(), 512, got), NO_ERROR);
        EXPECT_TRUE(dev.same(sector * 512, buf, 512)) << sector;
    }
    EXPECT_EQ(s.directReads(), 10u);
    EXPECT_EQ(s.piecesRead(), 1u);
}

TEST(TrackStream, AFailedPieceIsPassedOn) {
    Device dev(4 * TrackStream::kPiece);
    // the pieces start at 94208 + k MiB: the third one reaches past 3 MiB and fails
    dev.failAt = 3 * TrackStream::kPiece;
    const std::uint64_t third = 2 * TrackStream::kPiece + 94208;
    TrackStream s(dev.raw(), dev.size(), 512);
    std::vector<std::byte> buf(kTrack);
    std::size_t got = 0;
    APIRET rc = NO_ERROR;
    std::uint64_t offset = 0;
    for (; rc == NO_ERROR; offset += kTrack) {
        rc = s.read(offset, buf.data(), kTrack, got);
        if (rc == NO_ERROR) {
            ASSERT_TRUE(dev.same(offset, buf, kTrack)) << offset;
        }
    }
    EXPECT_EQ(rc, ERROR_READ_FAULT);
    const std::uint64_t failed = offset - kTrack;  // the request that reached into the third piece
    EXPECT_LT(failed, third);
    EXPECT_GT(failed + kTrack, third);
}

}  // namespace
