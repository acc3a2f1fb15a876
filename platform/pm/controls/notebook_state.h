// What a notebook window keeps, shared by its window procedure, its painting
// and the small windows of its tabs, page buttons and tab scroll arrows.
#pragma once

#include "pm/controls/notebook_layout.h"
#include "pm/controls/notebook_model.h"

#include <os2/os2.h>

#include <map>
#include <vector>

namespace os2::controls {

// A colour set with BKM_SETNOTEBOOKCOLORS: an index or an RGB value.
struct NotebookColor {
    bool set = false;
    bool isIndex = false;
    LONG value = 0;
};

// The parts of a notebook that are windows of their own, so that they can be
// clicked and found by their text like any other window.
enum class PartKind {
    MajorTab,
    MinorTab,
    PageBack,
    PageForward,
    MajorScrollBack,
    MajorScrollForward,
    MinorScrollBack,
    MinorScrollForward
};

struct NotebookPart {
    PartKind kind = PartKind::MajorTab;
    ULONG pageId = 0;       // tabs only
    bool tracking = false;  // buttons: button 1 went down on it, pointer captured
    bool pressed = false;   // buttons: drawn pressed (tracking, pointer on it)
    bool enabled = true;    // buttons: there is a page to turn to
};

struct Notebook {
    HWND hwnd = 0;
    NotebookModel model;
    NotebookMetrics metrics;
    bool fontKnown = false;
    NotebookColor pageBg, majorBg, minorBg, majorFg, minorFg;

    NotebookLayout layout;
    LONG layoutCx = -1, layoutCy = -1;
    size_t majorFirst = 0, minorFirst = 0;  // tab strip scroll positions
    std::vector<ULONG> shownMajors;         // page ids of the major tabs laid out
    std::vector<ULONG> shownMinors;
    ULONG selectedMajorId = 0;         // the major page of the section on top
    std::map<ULONG, HWND> tabWindows;  // page id -> its tab's window
    HWND buttons[6] = {};              // PageBack ... MinorScrollForward
    bool hasFocus = false;
    bool destroying = false;
};

// Window ids of the part windows (children of the notebook).
inline constexpr ULONG kMajorTabWindowId = 0x7F01;
inline constexpr ULONG kMinorTabWindowId = 0x7F02;
inline constexpr ULONG kPageBackWindowId = 0x7F03;
inline constexpr ULONG kPageForwardWindowId = 0x7F04;
inline constexpr ULONG kMajorScrollBackWindowId = 0x7F05;
inline constexpr ULONG kMajorScrollForwardWindowId = 0x7F06;
inline constexpr ULONG kMinorScrollBackWindowId = 0x7F07;
inline constexpr ULONG kMinorScrollForwardWindowId = 0x7F08;

// The class of the part windows.
inline constexpr const char* kNotebookPartClass = "#40.part";

// Colours in RGB as painted.
struct NotebookPalette {
    LONG background = 0;  // around the pages
    LONG page = 0;
    LONG majorBg = 0, minorBg = 0;
    LONG majorFg = 0, minorFg = 0;
    LONG text = 0;     // status line
    LONG outline = 0;  // page and tab edges
    LONG shadow = 0;
    LONG light = 0;
    LONG buttonFace = 0;
};

NotebookPalette paletteOf(const Notebook& nb);

// From notebook_paint.cpp.
void paintNotebook(Notebook& nb, HPS hps);
void paintPart(const Notebook& nb, const NotebookPart& part, HWND hwndPart, HPS hps);

// From notebook_parts.cpp.
void registerNotebookPartClass();
HWND createPartWindow(Notebook& nb, PartKind kind, ULONG pageId, PCSZ text);
// Does what a click on the part means (turn, scroll).
void activatePart(Notebook& nb, const NotebookPart& part);

// From notebook.cpp: the page a tab part turns to, the turn itself and the
// strip scrolling.
BOOL turnToPage(Notebook& nb, ULONG pageId);
void scrollStrip(Notebook& nb, bool major, int delta);
Notebook* notebookOf(HWND hwndBook);
// Whether the part is the tab of the page on top (or of its section).
bool isSelectedTab(const Notebook& nb, const NotebookPart& part);
bool showsFocus(const Notebook& nb, const NotebookPart& part);

}  // namespace os2::controls
