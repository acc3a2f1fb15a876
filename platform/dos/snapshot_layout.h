// Lays a snapshot out in the caller's buffer as linked records whose
// pointers are 32-bit flat addresses inside that buffer.
#pragma once

#include <os2/os2def.h>

#include "dos/snapshot_model.h"

namespace os2::dos::snapshot {

// NO_ERROR; ERROR_BUFFER_OVERFLOW when it does not fit (the header is then
// zero); ERROR_INVALID_ADDRESS when the buffer does not lie below 4 GB;
// ERROR_INVALID_PARAMETER for a NULL or misaligned buffer.
APIRET layoutSnapshot(const Snapshot& snapshot, void* buffer, ULONG cbBuffer);

// The checks of layoutSnapshot on the buffer alone: NO_ERROR, or its error.
APIRET checkSnapshotBuffer(const void* buffer, ULONG cbBuffer);

}  // namespace os2::dos::snapshot
