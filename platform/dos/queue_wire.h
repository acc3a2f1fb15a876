// Queues between processes travel over Unix-domain sequenced-packet sockets:
// the owner listens on <queue directory>/q-<encoded name>, every process that
// opens the queue connects, and each element is one packet. A memory block
// travels as a file descriptor (SCM_RIGHTS) of shared memory, so the reader
// maps the writer's pages: given blocks are shared, other memory is copied.
//
// The queue directory is $KORVEX_QUEUE_DIR, else $XDG_RUNTIME_DIR/korvex-queues,
// else /tmp/korvex-queues-<uid>; it must belong to the user and be mode 0700.
#pragma once

#include <os2/os2def.h>

#include "dos/unique_fd.h"

#include <cstdint>
#include <optional>
#include <string>

namespace os2::dos {

enum class WireKind : std::uint32_t { Element = 1, QueryCount = 2, CountReply = 3 };

struct WireMessage {
    std::uint32_t magic = kMagic;
    WireKind kind = WireKind::Element;
    std::uint32_t request = 0;
    std::uint32_t cbData = 0;  // passed through bit for bit, negative lengths too
    std::uint32_t priority = 0;
    std::uint32_t hasBlock = 0;  // a descriptor comes with the packet
    std::uint32_t allocFlags = 0;
    std::uint32_t grantFlags = 0;
    std::uint64_t address = 0;    // the writer's data pointer
    std::uint64_t blockBase = 0;  // the writer's address of the block's start
    std::uint64_t blockSize = 0;
    std::uint64_t count = 0;  // CountReply

    static constexpr std::uint32_t kMagic = 0x3151584Bu;  // "KXQ1"
};

// 0 on success, else errno.
int sendWire(int socket, const WireMessage& message, int passFd);
// 1 on a message, 0 at the end of the stream, -errno on an error or a
// malformed packet.
int receiveWire(int socket, WireMessage& message, UniqueFd& passedFd);

// The queue directory, created when create is set. Empty when it does not
// exist or is not safe to use.
std::optional<std::string> queueDirectory(bool create);
// The socket path of an upper-cased queue name (the part after "\QUEUES\").
std::optional<std::string> queueSocketPath(const std::string& directory,
                                           const std::string& upperName);

}  // namespace os2::dos
