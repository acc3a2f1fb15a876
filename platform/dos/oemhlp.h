// The OEMHLP$ character device: what the machine's adapters are. It answers one
// request, the size of the display adapter's video memory.
//
// That size is the host graphics card's own where Linux tells it (the DRM
// drivers that publish device/mem_info_vram_total under /sys/class/drm: amdgpu,
// and xe for cards with local memory; the largest card counts). Elsewhere
// (i915 and other cards that share system memory, virtual machines, no DRM at
// all) it is what a card for the desktop's mode would carry: the frame buffer's
// size rounded up to a power of two MiB. The request's field is 32 bits wide:
// a card with 4 GiB or more reports 0xFFFFFFFF bytes, never a wrapped size.
#pragma once

#include <os2/os2def.h>

#include <cstdint>
#include <optional>
#include <string>

namespace os2::dos::oemhlp {

// "OEMHLP$" or "\DEV\OEMHLP$", in any case.
bool isDeviceName(const char* name);

// The largest device/mem_info_vram_total of the cards under drmRoot
// (card0, card1, ...; not their connectors); none when no card says.
std::optional<std::uint64_t> drmVideoMemory(const std::string& drmRoot);

// What a card for a frame buffer of this many bytes carries: the next power
// of two MiB (at least 1 MiB).
std::uint64_t cardForFrameBuffer(std::uint64_t frameBufferBytes);

// The size the request reports, in 32 bits: clamped, never wrapped.
ULONG reportedBytes(std::uint64_t videoMemoryBytes);

// The frame buffer's size; the desktop sets it when it is made. 0: no
// desktop yet.
void setFrameBufferBytes(std::uint64_t bytes);

// The video memory the device reports: DRM under KORVEX_DRM_ROOT (default
// /sys/class/drm), else the card for the frame buffer; none without either.
std::optional<std::uint64_t> videoMemory();

// One IOCtl on the device (category IOCTL_OEMHLP).
APIRET ioctl(ULONG function, const BYTE* params, ULONG paramLength, BYTE* data, ULONG dataMax,
             PULONG dataLength);

}  // namespace os2::dos::oemhlp
