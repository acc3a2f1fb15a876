/*
 * Answers a capability query for the screen in two steps, steered by the format length the caller
 * gives. desktopMode turns the live surface into plain numbers, and queryCaps fills the caller's
 * record from them. The record is filled before the format list is judged, so a first call with
 * length 0 learns the size to bring to the second.
 */
#include "dive/screen_caps.h"

#include "gpi/desktop_surface.h"

#include <cstring>

namespace os2::dive {

namespace {

// The formats the screen takes: its own only.
constexpr FOURCC kFormats[] = {FOURCC_BGR4};
constexpr ULONG kFormatBytes = sizeof kFormats;
constexpr ULONG kBitsPerPixel = 32;

}  // namespace

ScreenMode desktopMode() {
    gpi::DesktopSurface& d = gpi::desktop();
    // stride counts pixels: 1040 of them give 4160 bytes.
    return {ULONG(d.width()), ULONG(d.height()), ULONG(d.stride()) * (kBitsPerPixel / 8)};
}

ULONG queryCaps(PDIVE_CAPS caps, ULONG buffer, const ScreenMode& mode) {
    if (!caps || caps->ulStructLen < sizeof(DIVE_CAPS) || buffer != DIVE_BUFFER_SCREEN)
        return DIVE_ERR_INVALID_PARAMETER;
    // Kept now, because ulFormatLength is overwritten below with the length needed.
    const ULONG given = caps->ulFormatLength;
    PVOID formats = caps->pFormatData;
    caps->ulPlaneCount = 1;
    caps->fScreenDirect = TRUE;
    caps->ulDepth = kBitsPerPixel;
    caps->ulHorizontalResolution = mode.width;
    caps->ulVerticalResolution = mode.height;
    caps->ulScanLineBytes = mode.scanBytes;
    caps->fccColorEncoding = kFormats[0];
    caps->ulApertureSize = mode.scanBytes * mode.height;
    caps->ulInputFormats = sizeof kFormats / sizeof kFormats[0];
    caps->ulOutputFormats = caps->ulInputFormats;
    caps->ulFormatLength = kFormatBytes;
    if (given < kFormatBytes) return DIVE_ERR_INSUFFICIENT_LENGTH;
    if (!formats) return DIVE_ERR_INVALID_PARAMETER;
    std::memcpy(formats, kFormats, kFormatBytes);
    return DIVE_SUCCESS;
}

}  // namespace os2::dive
