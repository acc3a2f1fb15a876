/*
 * A request goes either straight to the device or through one cached piece, and the run counter in
 * read decides which. fill replaces the piece when an offset lies outside it, and read copies from
 * it until the request is met. The piece stays valid only while the run lasts, since a direct read
 * drops it.
 */
#include "dos/track_stream.h"

#include <os2/bseerr.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace os2::dos {

TrackStream::TrackStream(RawRead raw, std::uint64_t size, std::size_t alignment)
    : raw_(std::move(raw)), size_(size), alignment_(std::max<std::size_t>(alignment, 4096)) {}

bool TrackStream::fill(std::uint64_t offset, APIRET& rc) {
    if (pieceLength_ && offset >= pieceStart_ && offset < pieceStart_ + pieceLength_) return true;
    if (!piece_) {
        void* mem = nullptr;
        if (posix_memalign(&mem, alignment_, kPiece) != 0) return false;
        piece_ =
            std::unique_ptr<std::byte, void (*)(void*)>(static_cast<std::byte*>(mem), std::free);
    }
    // Offset 5000 with alignment 4096 starts the piece at 4096; the last piece is cut at size_.
    pieceStart_ = offset / alignment_ * alignment_;
    const std::size_t length =
        static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size_ - pieceStart_));
    pieceLength_ = 0;
    rc = raw_(pieceStart_, piece_.get(), length, pieceLength_);
    ++piecesRead_;
    return rc == NO_ERROR && offset < pieceStart_ + pieceLength_;
}

APIRET TrackStream::read(std::uint64_t offset, std::byte* out, std::size_t length,
                         std::size_t& got) {
    got = 0;
    // Requests of 512 at 0, 512, 1024 and 1536 count 0, 1, 2 and 3, so the fourth is the first
    // served from a piece.
    inOrder_ = offset == next_ ? inOrder_ + 1 : 0;
    next_ = offset + length;
    if (inOrder_ < kInOrder) {
        pieceLength_ = 0;
        ++directReads_;
        return raw_(offset, out, length, got);
    }
    APIRET rc = NO_ERROR;
    while (got < length) {
        if (!fill(offset + got, rc)) {
            pieceLength_ = 0;
            break;  // the device ends, or its read failed
        }
        const std::size_t n = static_cast<std::size_t>(
            std::min<std::uint64_t>(length - got, pieceStart_ + pieceLength_ - (offset + got)));
        std::memcpy(out + got, piece_.get() + (offset + got - pieceStart_), n);
        got += n;
    }
    return rc;
}

}  // namespace os2::dos
