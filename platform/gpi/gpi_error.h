// Error codes of failing graphics calls, reported to the window manager's
// last-error store through the sink it installs.
#pragma once

#include <os2/os2def.h>

namespace os2::gpi {

namespace err {
// Codes are handed to the sink unchanged, so the values are what it receives and must stay as they
// are.
constexpr ULONG kInvalidHwnd = 0x1001;
constexpr ULONG kParameterOutOfRange = 0x1003;
constexpr ULONG kInvalidFlag = 0x1019;
constexpr ULONG kBitmapNotFound = 0x2020;
constexpr ULONG kBitmapIsSelected = 0x2023;
constexpr ULONG kHdcBusy = 0x2034;
constexpr ULONG kInvalidBitmapFormat = 0x2057;
constexpr ULONG kInvalidColorAttr = 0x2058;
constexpr ULONG kInvalidColorFormat = 0x2059;
constexpr ULONG kInvalidColorIndex = 0x205B;
constexpr ULONG kInvalidColorOptions = 0x205C;
constexpr ULONG kInvalidHbitmap = 0x2064;
constexpr ULONG kInvalidHrgn = 0x2065;
constexpr ULONG kInvalidArcControl = 0x2066;
constexpr ULONG kInvalidHdc = 0x207C;
constexpr ULONG kInvalidHps = 0x207F;
constexpr ULONG kInvalidLength = 0x2092;
constexpr ULONG kInvalidLineTypeAttr = 0x2099;
constexpr ULONG kInvalidMixAttr = 0x20AC;
constexpr ULONG kInvalidPatternAttr = 0x20B9;
constexpr ULONG kInvalidRop = 0x20D0;
constexpr ULONG kInvalidSetId = 0x20D9;
// From here the list is no longer in numeric order, so search all of it before adding a code.
constexpr ULONG kInvalidBoxControl = 0x2045;
constexpr ULONG kInvalidCoordinate = 0x205F;
constexpr ULONG kPsBusy = 0x20F4;
constexpr ULONG kInvalidDcType = 0x2071;
constexpr ULONG kInvalidMicroPsFunction = 0x2063;
}  // namespace err

// Runs the sink on the calling thread and returns nothing, so a failing call still has to return
// its own failure value afterwards.
void reportError(ULONG code);

}  // namespace os2::gpi
