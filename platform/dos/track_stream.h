// Read-ahead for track reads that go through a device in order, as a disk's
// track buffer does: once a reader has asked for a few requests in a row,
// each one starting where the one before ended, the device is read a
// mebibyte at a time and the requests are served from that piece, so that
// requests of one track stream at the rate the device gives large reads.
// Every byte still comes from the device (direct reads, no page cache); a
// request out of order is read as asked and ends the stream.
#pragma once

#include <os2/os2def.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace os2::dos {

class TrackStream {
public:
    static constexpr std::size_t kPiece = 1 << 20;
    static constexpr int kInOrder = 3;  // requests in a row before the stream starts

    // raw(offset, buffer, length, got) reads the device directly; the piece
    // is aligned to `alignment` in memory and on the device.
    using RawRead = std::function<APIRET(std::uint64_t, std::byte*, std::size_t, std::size_t&)>;
    TrackStream(RawRead raw, std::uint64_t size, std::size_t alignment);

    // `length` bytes at `offset` (within the device); from the stream when
    // the request continues it, else read directly.
    APIRET read(std::uint64_t offset, std::byte* out, std::size_t length, std::size_t& got);

    // The device reads so far, for tests: pieces, and requests read as asked.
    std::uint64_t piecesRead() const { return piecesRead_; }
    std::uint64_t directReads() const { return directReads_; }

private:
    // The piece that holds offset, read if need be; false when it cannot be had.
    bool fill(std::uint64_t offset, APIRET& rc);

    RawRead raw_;
    std::uint64_t size_;
    std::size_t alignment_;
    std::uint64_t next_ = ~0ull;  // where the request after the last one starts
    int inOrder_ = 0;
    std::unique_ptr<std::byte, void (*)(void*)> piece_{nullptr, nullptr};
    std::uint64_t pieceStart_ = 0;
    std::size_t pieceLength_ = 0;  // 0: the piece holds nothing
    std::uint64_t piecesRead_ = 0, directReads_ = 0;
};

}  // namespace os2::dos
