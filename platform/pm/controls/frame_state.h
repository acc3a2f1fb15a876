// What a frame window keeps (in its window words), shared by its window
// procedure, its layout, painting, tracking and min/max files.
#pragma once

#include "pm/controls/frame.h"
#include "pm/controls/frame_layout.h"
#include "pm/controls/image.h"

#include <os2/os2.h>

#include <optional>
#include <vector>

namespace os2::controls {

enum class Track { None, Border, Move, Size };

struct FrameState {
    ULONG fcf = 0;
    ULONG resId = 0;
    std::optional<Image> icon;
    bool movable = true;
    bool active = false;
    bool flashing = false;
    bool haveRestore = false;
    SWP restore{};
    std::vector<HWND> hiddenWhileMinimized;
    // Moving and sizing with the mouse or the keyboard.
    Track track = Track::None;
    bool keyboardTrack = false;
    HWND focusBeforeTrack = 0;
    HWND focusSave = 0;  // the window inside that had the focus when the frame went inactive
    ULONG edges = 0;     // TF_* of the edges that follow the pointer
    POINTL startPointer{};
    SWP startPos{};
};

// frame_model.cpp: the state and what the frame reads of itself.
FrameState* frameState(HWND hwnd);  // nullptr for a window that is no frame
LONG frameSysValue(LONG sv, LONG fallback);
ULONG frameStyleFor(ULONG fcf);  // FS_* style bits for FCF_* creation flags
LONG frameBorderFor(ULONG style);
HWND frameChild(HWND frame, ULONG id);
bool frameHasTitleRow(HWND frame);
SWP framePos(HWND hwnd);

// What the host shows of the main frame: its title and icon.
void tellHostTitle(HWND frame);
void tellHostIcon(HWND frame, const FrameState& s);

// frame_format.cpp: the frame controls and the client put in place.
ULONG formatFrame(HWND frame);  // the number of frame controls placed
void calcFrameRect(HWND frame, RECTL& rect, bool frameToClient);
ULONG frameControlCount(HWND frame);
POINTL frameMinimumTrackSize(HWND frame);

// frame_paint.cpp
void paintFrame(HWND hwnd, FrameState& s);

// frame_track.cpp: moving and sizing with the mouse and the keyboard.
ULONG frameEdgesAt(HWND frame, LONG x, LONG y);  // frame coordinates
void beginTrack(HWND hwnd, FrameState& s, Track track, ULONG edges, POINTL pointer, bool keyboard);
void followPointer(HWND hwnd, FrameState& s, POINTL pt);
void endTrack(HWND hwnd, FrameState& s, bool cancel);
bool keyboardTrackKey(HWND hwnd, FrameState& s, USHORT fs, USHORT vk);

// frame_minmax.cpp: WM_ADJUSTWINDOWPOS for maximize, minimize and restore.
void adjustFramePos(HWND hwnd, FrameState& s, SWP& p);

// frame_commands.cpp: WM_SYSCOMMAND and the system keys.
void frameSysCommand(HWND hwnd, FrameState& s, USHORT cmd);
bool frameSystemKey(HWND hwnd, USHORT fs, USHORT vk, USHORT ch);
bool frameClientTabKey(HWND hwnd, USHORT fs, USHORT vk);

// frame_focus.cpp: the focus inside the frame across deactivation.
void restoreFrameFocus(HWND hwnd, FrameState& s);
void saveFrameFocus(HWND hwnd, FrameState& s);

}  // namespace os2::controls
