// The notebook control: pages with major and minor tabs, a status line and
// page buttons; the page windows of the application are shown one at a time
// and sized to the page. Messages BKM_*, notifications BKN_* to the owner.
// Keys: its own while it has the focus, and those its pages pass on.
#include "pm/controls/notebook.h"

#include "pm/controls/controls.h"
#include "pm/controls/draw.h"
#include "pm/controls/mnemonic.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/window_state.h"
#include "pm/thread_context.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace os2::controls {

namespace {

// Stands for "no such index"; results of the model's indexOf are compared with it.
constexpr size_t npos = static_cast<size_t>(-1);

// The answer of query messages for an unknown page. It differs from 0, which can be a valid result
// such as a page without a window.
MRESULT invalidAnswer() {
    return reinterpret_cast<MRESULT>(static_cast<intptr_t>(BOOKERR_INVALID_PARAMETERS));
}

// Records the error and yields false, so that a caller can report and return in one statement.
bool fail(USHORT code) {
    os2::pm::setError(code);
    return false;
}

MRESULT failed(USHORT code) { return MRFROMSHORT(fail(code)); }

ULONG style(const Notebook& nb) { return WinQueryWindowULong(nb.hwnd, QWL_STYLE); }

bool sameRect(const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

// The send is synchronous: the owner's code runs before this returns and may insert, delete or
// turn pages. Look pages up again by id afterwards.
void notifyOwner(const Notebook& nb, USHORT code, MPARAM mp2) {
    HWND owner = WinQueryWindow(nb.hwnd, QW_OWNER);
    if (owner) WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(windowId(nb.hwnd), code), mp2);
}

void measureFont(Notebook& nb) {
    HPS hps = WinGetPS(nb.hwnd);
    // fontKnown stays false without a presentation space, so the next relayout measures again.
    if (!hps) return;
    selectWindowFont(nb.hwnd, hps);
    Painter p(hps);
    nb.metrics.fontHeight = std::max<LONG>(1, p.metrics().height);
    WinReleasePS(hps);
    nb.fontKnown = true;
}

// ------------------------------------------------------------- selection

// The major tab (index among all major tabs) and the minor tab (index among
// the section's minor tabs) of the page on top, and the section's minor tabs.
struct Selection {
    // major and minor below are positions in these two lists, not page indexes.
    std::vector<size_t> majors;  // page indexes
    std::vector<size_t> minors;
    size_t major = npos;
    size_t minor = npos;
};

// With pages A (major), a1, a2 (minor) and B (major) and a2 on top, majors is {0, 3}, minors is
// {1, 2}, major is 0 and minor is 1.
Selection selectionOf(const Notebook& nb) {
    Selection s;
    const NotebookModel& m = nb.model;
    s.majors = m.majorPages();
    if (m.empty()) return s;
    const size_t top = m.indexOf(m.top());
    // With no page on top the minor tabs of the first section are listed, and neither strip has a
    // selection.
    s.minors = m.minorPagesOfSection(top == npos ? 0 : top);
    if (top == npos) return s;
    const size_t head = m.section(top).first;
    // The section may begin with a page that has no major tab; major then stays npos.
    if (m.at(head).major()) {
        auto it = std::find(s.majors.begin(), s.majors.end(), head);
        if (it != s.majors.end()) s.major = static_cast<size_t>(it - s.majors.begin());
    }
    auto it = std::find(s.minors.begin(), s.minors.end(), top);
    if (it != s.minors.end()) s.minor = static_cast<size_t>(it - s.minors.begin());
    return s;
}

// ------------------------------------------------------------- page windows

bool pageWindowAlive(const NotebookPage& p) { return p.window && WinIsWindow(0, p.window); }

// Finds the page afresh from its window handle, for callers whose page pointers may have gone
// stale while other code ran.
const NotebookPage* pageOfWindow(const Notebook& nb, HWND hwnd) {
    for (const NotebookPage& p : nb.model.pages())
        if (p.window == hwnd) return &p;
    return nullptr;
}

// Sizes the page's window to the page (a real position change, so that the
// page sees WM_ADJUSTWINDOWPOS and lays itself out).
void placePageWindow(const Notebook& nb, const NotebookPage& p, bool force) {
    // Only pages with BKA_AUTOPAGESIZE are sized by the book; the others keep the position the
    // application gave them.
    if (!pageWindowAlive(p) || !(p.style & BKA_AUTOPAGESIZE)) return;
    const RECTL& r = nb.layout.pageWindow;
    SWP swp{};
    WinQueryWindowPos(p.window, &swp);
    const LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
    // Without force, a window already in place gets no messages at all.
    if (!force && swp.x == r.xLeft && swp.y == r.yBottom && swp.cx == cx && swp.cy == cy) return;
    WinSetWindowPos(p.window, 0, r.xLeft, r.yBottom, cx, cy, SWP_SIZE | SWP_MOVE);
}

// The page windows with whether each should show; taken first because
// showing and sizing run the pages' code, which may change the book.
std::vector<std::pair<HWND, bool>> pageWindows(const Notebook& nb) {
    std::vector<std::pair<HWND, bool>> out;
    for (const NotebookPage& p : nb.model.pages())
        if (pageWindowAlive(p)) out.emplace_back(p.window, p.id == nb.model.top());
    return out;
}

void showPageWindows(const Notebook& nb) {
    for (auto [hwnd, want] : pageWindows(nb)) {
        // Showing an earlier window may have destroyed this one.
        if (!WinIsWindow(0, hwnd)) continue;
        const bool shown = (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_VISIBLE) != 0;
        // Only a window whose visibility differs is touched, so repeated calls cause no needless
        // messages.
        if (shown != want) WinShowWindow(hwnd, want);
    }
}

// ------------------------------------------------------------- layout

void placePart(HWND hwnd, const RECTL* r) {
    if (!hwnd) return;
    // No rectangle, or an empty one, means that the part has no place in the current layout, so it
    // is hidden rather than moved.
    if (!r || isEmpty(*r)) {
        if (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_VISIBLE) WinShowWindow(hwnd, FALSE);
        return;
    }
    WinSetWindowPos(hwnd, 0, r->xLeft, r->yBottom, r->xRight - r->xLeft, r->yTop - r->yBottom,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW);
    // Repainted even when it did not move, since the selection it shows may have changed.
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// The flag is kept in the part's own state, not in the window style, and a repaint follows only
// when it changes.
void setButtonEnabled(HWND hwnd, bool enabled) {
    if (!hwnd) return;
    if (auto* part = stateOf<NotebookPart>(hwnd); part && part->enabled != enabled) {
        part->enabled = enabled;
        WinInvalidateRect(hwnd, nullptr, FALSE);
    }
}

// Recomputes everything that depends on size, style, font, pages or selection: it gathers the
// input, runs layoutNotebook, stores the result, then places tabs, buttons and page windows. Call
// it after changing any of these. It can run page and owner code through the window moves and
// BKN_NEWPAGESIZE.
void relayout(Notebook& nb, bool ensureSelectedShown) {
    if (nb.destroying) return;
    if (!nb.fontKnown) measureFont(nb);
    RECTL win{};
    WinQueryWindowRect(nb.hwnd, &win);
    const Selection sel = selectionOf(nb);
    NotebookLayoutInput in;
    in.style = style(nb);
    in.cx = win.xRight;
    in.cy = win.yTop;
    in.metrics = nb.metrics;
    in.majors = sel.majors.size();
    in.minors = sel.minors.size();
    in.majorSelected = sel.major;
    in.minorSelected = sel.minor;
    in.majorFirst = nb.majorFirst;
    in.minorFirst = nb.minorFirst;
    in.ensureSelectedShown = ensureSelectedShown;
    // Kept to tell below whether the page area changed.
    const RECTL oldPage = nb.layout.pageWindow;
    // A negative layoutCx means that no layout was made yet; the first one does not report a new
    // page size.
    const bool hadLayout = nb.layoutCx >= 0;
    nb.layout = layoutNotebook(in);
    nb.layoutCx = win.xRight;
    nb.layoutCy = win.yTop;
    // The layout decides which tab really comes first, as it may have moved the strip to fit or to
    // show the selected tab. Its choice is the starting point of the next run.
    nb.majorFirst = nb.layout.majorStrip.first;
    nb.minorFirst = nb.layout.minorStrip.first;
    nb.selectedMajorId = sel.major == npos ? 0 : nb.model.at(sel.majors[sel.major]).id;

    // Entry j of this list belongs to majorTabs[j] of the layout, and likewise for the minor tabs;
    // notebookTabRect relies on the pairing.
    nb.shownMajors.clear();
    for (size_t j = 0; j < nb.layout.majorStrip.count; ++j)
        nb.shownMajors.push_back(nb.model.at(sel.majors[nb.majorFirst + j]).id);
    nb.shownMinors.clear();
    for (size_t j = 0; j < nb.layout.minorStrip.count; ++j)
        nb.shownMinors.push_back(nb.model.at(sel.minors[nb.minorFirst + j]).id);

    for (auto& [id, hwndTab] : nb.tabWindows) {
        // Stays null for a tab that is scrolled out or belongs to another section, and placePart
        // then hides its window.
        const RECTL* r = nullptr;
        for (size_t j = 0; j < nb.shownMajors.size(); ++j)
            if (nb.shownMajors[j] == id) r = &nb.layout.majorTabs[j];
        for (size_t j = 0; j < nb.shownMinors.size(); ++j)
            if (nb.shownMinors[j] == id) r = &nb.layout.minorTabs[j];
        placePart(hwndTab, r);
    }
    const NotebookLayout& l = nb.layout;
    // In the order in which createNotebook made the buttons; the indexes below depend on it too.
    const RECTL* rects[6] = {&l.backButton,        &l.forwardButton,  &l.majorArrowBack,
                             &l.majorArrowForward, &l.minorArrowBack, &l.minorArrowForward};
    for (int i = 0; i < 6; ++i) placePart(nb.buttons[i], rects[i]);
    const ULONG top = nb.model.top();
    setButtonEnabled(nb.buttons[0], top ? nb.model.prevPage(top) != 0 : false);
    // With no page on top, forward is enabled as soon as the book has a page.
    setButtonEnabled(nb.buttons[1], top ? nb.model.nextPage(top) != 0 : !nb.model.empty());
    setButtonEnabled(nb.buttons[2], nb.majorFirst > 0);
    // More tabs follow when the shown range ends early: first 2 with 3 shown reaches 5, so a sixth
    // tab enables the arrow.
    setButtonEnabled(nb.buttons[3], nb.majorFirst + l.majorStrip.count < sel.majors.size());
    setButtonEnabled(nb.buttons[4], nb.minorFirst > 0);
    setButtonEnabled(nb.buttons[5], nb.minorFirst + l.minorStrip.count < sel.minors.size());

    if (!sameRect(oldPage, l.pageWindow)) {
        for (auto [hwnd, top] : pageWindows(nb)) {
            (void)top;
            // Each placement may run page code that changes the book, hence the lookup by handle
            // for every window.
            if (const NotebookPage* p = pageOfWindow(nb, hwnd)) placePageWindow(nb, *p, false);
        }
        if (hadLayout) notifyOwner(nb, BKN_NEWPAGESIZE, MPFROMHWND(nb.hwnd));
    }
    WinInvalidateRect(nb.hwnd, nullptr, FALSE);
}

void invalidateTabs(const Notebook& nb) {
    for (const auto& [id, hwndTab] : nb.tabWindows) WinInvalidateRect(hwndTab, nullptr, FALSE);
}

// ------------------------------------------------------------- pages

BOOL setPageWindow(Notebook& nb, ULONG pageId, HWND hwnd) {
    NotebookPage* p = nb.model.find(pageId);
    if (!p) return fail(PMERR_INVALID_PARAMETERS);
    if (hwnd && !WinIsWindow(0, hwnd)) return fail(PMERR_INVALID_HWND);
    // The former window is hidden, not destroyed; it stays with the application.
    if (pageWindowAlive(*p) && p->window != hwnd) WinShowWindow(p->window, FALSE);
    p->window = hwnd;
    // An explicitly set window, or a null one, cancels a dialog still waiting for the first turn.
    p->dialogPending = false;
    if (!hwnd) return TRUE;
    // The page rectangle is in the book's coordinates, so the window has to be a child of the book
    // before it is placed.
    if (WinQueryWindow(hwnd, QW_PARENT) != nb.hwnd) WinSetParent(hwnd, nb.hwnd, TRUE);
    // Placing needs a page rectangle, which does not exist before the first layout.
    if (nb.layoutCx < 0) relayout(nb, true);
    // Forced, so that a new page window gets its position message even when it happens to have the
    // right size already.
    placePageWindow(nb, *p, true);
    // placing may have run the page's code; look the page up again
    showPageWindows(nb);
    return TRUE;
}

// A page set up with BKM_SETPAGEINFO to get its dialog on the first turn.
void loadPendingDialog(Notebook& nb, ULONG pageId) {
    NotebookPage* p = nb.model.find(pageId);
    if (!p || !p->dialogPending || pageWindowAlive(*p)) return;
    // Cleared before the dialog is created: its procedure runs during creation and may turn pages,
    // which would lead back here. A failed creation is therefore not retried.
    p->dialogPending = false;
    HWND dlg = p->dlgTemplate
                   ? WinCreateDlg(nb.hwnd, nb.hwnd, p->dlgProc, p->dlgTemplate, p->dlgParams)
                   : WinLoadDlg(nb.hwnd, nb.hwnd, p->dlgProc, p->dlgModule, p->dlgId, p->dlgParams);
    // Goes by id rather than through p, because the creation may have changed the page list.
    if (dlg) setPageWindow(nb, pageId, dlg);
}

HWND makeTabWindow(Notebook& nb, const NotebookPage& p) {
    return createPartWindow(nb, p.major() ? PartKind::MajorTab : PartKind::MinorTab, p.id,
                            p.tabText.c_str());
}

void dropTabWindow(Notebook& nb, ULONG pageId) {
    auto it = nb.tabWindows.find(pageId);
    if (it == nb.tabWindows.end()) return;
    HWND hwnd = it->second;
    // Taken out of the map first, so that code run by the destruction does not find the dying
    // handle.
    nb.tabWindows.erase(it);
    WinDestroyWindow(hwnd);
}

MRESULT deletePages(Notebook& nb, ULONG pageId, USHORT what) {
    const ULONG oldTop = nb.model.top();
    // The removed pages come back as copies. Their data, bitmap and window are still needed for
    // the notifications, when the model no longer knows them.
    std::vector<NotebookPage> gone = nb.model.remove(pageId, what);
    if (gone.empty()) return failed(PMERR_INVALID_PARAMETERS);
    const ULONG newTop = nb.model.top();
    for (const NotebookPage& p : gone) {
        dropTabWindow(nb, p.id);
        if (pageWindowAlive(p)) WinShowWindow(p.window, FALSE);
    }
    // The owner hears of the deletions only after every tab is gone and every page window hidden.
    // A window that no longer exists is reported as 0.
    for (const NotebookPage& p : gone) {
        DELETENOTIFY dn{nb.hwnd, pageWindowAlive(p) ? p.window : 0, p.data, p.tabBitmap};
        notifyOwner(nb, BKN_PAGEDELETED, &dn);
    }
    if (newTop != oldTop && newTop) {
        // the page on top went: the next one comes up as a turn from nothing
        nb.model.setTop(0);
        // With the top cleared, turnToPage does not stop early at "already on top", and its
        // notifications carry 0 as the old page. If the owner refuses this turn, no page is on
        // top.
        turnToPage(nb, newTop);
    } else {
        relayout(nb, true);
        showPageWindows(nb);
    }
    return MRFROMSHORT(TRUE);
}

// A null pString asks for the length alone, without the terminator. Otherwise at most textLen - 1
// characters are copied: "Settings" with textLen 5 gives "Sett" and the answer 4.
MRESULT queryText(const std::string* text, PBOOKTEXT bt) {
    if (!text || !bt) return invalidAnswer();
    if (!bt->pString) return MRFROMLONG(text->size());
    if (bt->textLen == 0) return MRFROMLONG(0);
    const size_t n = std::min<size_t>(text->size(), bt->textLen - 1);
    std::memcpy(bt->pString, text->data(), n);
    bt->pString[n] = 0;
    return MRFROMLONG(n);
}

// Cuts to cb - 1 characters and always terminates what it writes; without a buffer or room it
// writes nothing.
void copyOut(const std::string& text, PSZ out, ULONG cb) {
    if (!out || cb == 0) return;
    const size_t n = std::min<size_t>(text.size(), cb - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

MRESULT setPageInfo(Notebook& nb, ULONG pageId, const PAGEINFO* pi) {
    NotebookPage* p = nb.model.find(pageId);
    if (!p || !pi) return failed(PMERR_INVALID_PARAMETERS);
    // Only the fields whose flag is set are read; the rest of the page stays as it was.
    const ULONG fl = pi->fl;
    if (fl & BFA_PAGEDATA) p->data = pi->ulPageData;
    if (fl & BFA_STATUSLINE) p->statusText = pi->pszStatusLine ? pi->pszStatusLine : "";
    // The text is ignored when the page has no major tab. A page holds a single tab text and a
    // single bitmap, and its kind decides which of the two field pairs applies.
    if ((fl & BFA_MAJORTABTEXT) && p->major()) p->tabText = pi->pszMajorTab ? pi->pszMajorTab : "";
    if ((fl & BFA_MINORTABTEXT) && p->minor()) p->tabText = pi->pszMinorTab ? pi->pszMinorTab : "";
    if ((fl & BFA_MAJORTABBITMAP) && p->major()) p->tabBitmap = pi->hbmMajorTab;
    if ((fl & BFA_MINORTABBITMAP) && p->minor()) p->tabBitmap = pi->hbmMinorTab;
    // The tab window has its own copy of the text, which has to follow the page's.
    if (auto it = nb.tabWindows.find(pageId); it != nb.tabWindows.end()) {
        WinSetWindowText(it->second, p->tabText.c_str());
        WinInvalidateRect(it->second, nullptr, FALSE);
    }
    // The dialog sources take precedence: when one of them is set, BFA_PAGEFROMHWND is not looked
    // at.
    if (fl & (BFA_PAGEFROMDLGRES | BFA_PAGEFROMDLGTEMPLATE)) {
        p->dlgProc = pi->pfnPageDlgProc;
        p->dlgId = pi->idPageDlg;
        p->dlgModule = pi->hmodPageDlg;
        p->dlgParams = pi->pPageDlgCreateParams;
        // A null template makes loadPendingDialog load the dialog from the module by its id.
        p->dlgTemplate = (fl & BFA_PAGEFROMDLGTEMPLATE) ? pi->pdlgtPage : nullptr;
        p->dialogPending = true;
        // The dialog is created at once on request or when the page is already on top, as no turn
        // would come to trigger it. Otherwise it waits for the first turn.
        if (pi->bLoadDlg || nb.model.top() == pageId) loadPendingDialog(nb, pageId);
    } else if (fl & BFA_PAGEFROMHWND) {
        setPageWindow(nb, pageId, pi->hwndPage);
    }
    WinInvalidateRect(nb.hwnd, nullptr, FALSE);
    return MRFROMSHORT(TRUE);
}

MRESULT queryPageInfo(const Notebook& nb, ULONG pageId, PAGEINFO* pi) {
    const NotebookPage* p = nb.model.find(pageId);
    if (!p || !pi) return failed(PMERR_INVALID_PARAMETERS);
    const ULONG fl = pi->fl;
    if (fl & BFA_PAGEDATA) pi->ulPageData = p->data;
    if (fl & BFA_PAGEFROMHWND) pi->hwndPage = pageWindowAlive(*p) ? p->window : 0;
    if (fl & BFA_PAGEFROMDLGRES) {
        pi->pfnPageDlgProc = p->dlgProc;
        pi->idPageDlg = p->dlgId;
        pi->hmodPageDlg = p->dlgModule;
        pi->pPageDlgCreateParams = p->dlgParams;
    }
    if (fl & BFA_STATUSLINE) {
        copyOut(p->statusText, pi->pszStatusLine, pi->cbStatusLine);
        // Without a buffer the caller gets the size it needs, terminator included: 9 for
        // "Settings". The tab texts below work the same way.
        if (!pi->pszStatusLine) pi->cbStatusLine = static_cast<ULONG>(p->statusText.size() + 1);
    }
    if ((fl & BFA_MAJORTABTEXT) && p->major()) {
        copyOut(p->tabText, pi->pszMajorTab, pi->cbMajorTab);
        if (!pi->pszMajorTab) pi->cbMajorTab = static_cast<ULONG>(p->tabText.size() + 1);
    }
    if ((fl & BFA_MINORTABTEXT) && p->minor()) {
        copyOut(p->tabText, pi->pszMinorTab, pi->cbMinorTab);
        if (!pi->pszMinorTab) pi->cbMinorTab = static_cast<ULONG>(p->tabText.size() + 1);
    }
    // A page without a major tab answers 0 here, even if it holds a bitmap for its minor tab.
    if (fl & BFA_MAJORTABBITMAP) pi->hbmMajorTab = p->major() ? p->tabBitmap : 0;
    if (fl & BFA_MINORTABBITMAP) pi->hbmMinorTab = p->minor() ? p->tabBitmap : 0;
    return MRFROMSHORT(TRUE);
}

MRESULT setColors(Notebook& nb, LONG value, ULONG which) {
    struct Entry {
        // Every colour can be set under two codes, one for an index and one for an RGB value; both
        // lead to the same field.
        ULONG index, rgb;
        NotebookColor Notebook::*field;
    };
    static const Entry entries[] = {
        {BKA_BACKGROUNDPAGECOLORINDEX, BKA_BACKGROUNDPAGECOLOR, &Notebook::pageBg},
        {BKA_BACKGROUNDMAJORCOLORINDEX, BKA_BACKGROUNDMAJORCOLOR, &Notebook::majorBg},
        {BKA_BACKGROUNDMINORCOLORINDEX, BKA_BACKGROUNDMINORCOLOR, &Notebook::minorBg},
        {BKA_FOREGROUNDMAJORCOLORINDEX, BKA_FOREGROUNDMAJORCOLOR, &Notebook::majorFg},
        {BKA_FOREGROUNDMINORCOLORINDEX, BKA_FOREGROUNDMINORCOLOR, &Notebook::minorFg},
    };
    for (const Entry& e : entries) {
        if (which != e.index && which != e.rgb) continue;
        const bool isIndex = which == e.index;
        // Only index values are checked: they must lie in the system colour range or in the CLR_*
        // range. RGB values are stored as given.
        if (isIndex && !((value >= SYSCLR_SHADOWHILITEBGND && value <= SYSCLR_HELPHILITE) ||
                         (value >= CLR_BLACK - 1 && value <= CLR_PALEGRAY)))
            return failed(PMERR_PARAMETER_OUT_OF_RANGE);
        nb.*e.field = NotebookColor{true, isIndex, value};
        WinInvalidateRect(nb.hwnd, nullptr, TRUE);
        return MRFROMSHORT(TRUE);
    }
    return failed(PMERR_INVALID_PARAMETERS);
}

MRESULT setDimensions(Notebook& nb, MPARAM mp1, ULONG which) {
    // The halves are read as signed, so 0xffff is -1 and is refused along with 0.
    const SHORT cx = static_cast<SHORT>(SHORT1FROMMP(mp1));
    const SHORT cy = static_cast<SHORT>(SHORT2FROMMP(mp1));
    if (cx <= 0 || cy <= 0) return failed(PMERR_PARAMETER_OUT_OF_RANGE);
    SIZEL* target = nullptr;
    if (which == BKA_MAJORTAB)
        target = &nb.metrics.majorTab;
    else if (which == BKA_MINORTAB)
        target = &nb.metrics.minorTab;
    else if (which == BKA_PAGEBUTTON)
        target = &nb.metrics.pageButton;
    if (!target) return failed(PMERR_INVALID_PARAMETERS);
    *target = SIZEL{cx, cy};
    // The tab and button sizes feed the layout, so the page area may move too and the owner may
    // get BKN_NEWPAGESIZE.
    relayout(nb, true);
    invalidateTabs(nb);
    return MRFROMSHORT(TRUE);
}

MRESULT calcPageRect(Notebook& nb, PRECTL r, bool pageFromBook) {
    if (!r) return failed(PMERR_INVALID_PARAMETERS);
    // The insets come from the metrics, which need the font height; the message may arrive before
    // any layout.
    if (!nb.fontKnown) measureFont(nb);
    const PageInsets in = pageInsets(style(nb), nb.metrics);
    if (pageFromBook) {
        r->xLeft += in.left;
        r->yBottom += in.bottom;
        // Uses the left edge already moved, so the result is empty at worst, not inverted: 0 to 10
        // with insets 8 and 6 gives 8 to 8.
        r->xRight = std::max(r->xLeft, r->xRight - in.right);
        r->yTop = std::max(r->yBottom, r->yTop - in.top);
    } else {
        // The other way round: grows a page rectangle to the book that would hold it.
        r->xLeft -= in.left;
        r->yBottom -= in.bottom;
        r->xRight += in.right;
        r->yTop += in.top;
    }
    return MRFROMSHORT(TRUE);
}

// ------------------------------------------------------------- keyboard

bool turnMajor(Notebook& nb, int delta) {
    // The result tells whether the key is used up, not whether a page was turned; only a book
    // without major tabs gives false.
    const Selection s = selectionOf(nb);
    if (s.majors.empty()) return false;
    const size_t top = nb.model.indexOf(nb.model.top());
    size_t target;
    if (s.major == npos) {
        // With no major tab selected, going forward starts at the first and going back at the
        // last.
        target = delta > 0 ? 0 : s.majors.size() - 1;
    } else if (delta < 0 && top != s.majors[s.major]) {
        target = s.major;  // from inside a section back to its major page
    } else {
        const long next = static_cast<long>(s.major) + delta;
        // The strip does not wrap; at either end the key is taken and nothing happens.
        if (next < 0 || next >= static_cast<long>(s.majors.size())) return true;
        target = static_cast<size_t>(next);
    }
    turnToPage(nb, nb.model.at(s.majors[target]).id);
    return true;
}

bool turnMinor(Notebook& nb, int delta) {
    const Selection s = selectionOf(nb);
    if (s.minors.empty()) return false;
    size_t target;
    if (s.minor == npos) {
        // No minor page is on top, so there is none to go back to; forward starts at the first.
        if (delta < 0) return true;
        target = 0;
    } else if (delta < 0 && s.minor == 0) {
        // Going back from the first minor page leads to the major page that heads the section, if
        // there is one.
        if (s.major != npos) turnToPage(nb, nb.model.at(s.majors[s.major]).id);
        return true;
    } else {
        const long next = static_cast<long>(s.minor) + delta;
        if (next >= static_cast<long>(s.minors.size())) return true;
        target = static_cast<size_t>(next);
    }
    turnToPage(nb, nb.model.at(s.minors[target]).id);
    return true;
}

bool focusIntoPage(Notebook& nb, bool last) {
    const NotebookPage* p = nb.model.find(nb.model.top());
    if (!p || !pageWindowAlive(*p)) return false;
    // False from here on means that the page is not there or has nothing to tab to; the key then
    // goes on to the default handling.
    HWND item = WinEnumDlgItem(p->window, 0, last ? EDI_LASTTABITEM : EDI_FIRSTTABITEM);
    if (!item) return false;
    WinSetFocus(HWND_DESKTOP, item);
    return true;
}

bool focusInPage(const Notebook& nb) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (!focus) return false;
    // Looks through every page, not just the one on top, and counts the page window itself as well
    // as its descendants.
    for (const NotebookPage& p : nb.model.pages())
        if (pageWindowAlive(p) && (focus == p.window || WinIsChild(focus, p.window))) return true;
    return false;
}

ULONG mnemonicPage(const Notebook& nb, char key) {
    const size_t n = nb.model.size();
    const size_t top = nb.model.indexOf(nb.model.top());
    // The search starts after the page on top and wraps round to it last, so that repeating a key
    // steps through tabs sharing a mnemonic. With 4 pages and index 2 on top the order is 3, 0, 1,
    // 2.
    const size_t start = top == npos ? 0 : top + 1;
    for (size_t k = 0; k < n; ++k) {
        const NotebookPage& p = nb.model.at((start + k) % n);
        if (p.hasTab() && mnemonicKey(p.tabText) == key) return p.id;
    }
    return 0;
}

// A turn asked for from inside a page: the keyboard stays in the pages.
void turnFromPage(Notebook& nb, ULONG to) {
    // When the turn is refused, the focus stays where it is.
    if (!to || !turnToPage(nb, to)) return;
    // A page without a tab stop cannot take the keyboard, so the book itself gets it.
    if (!focusIntoPage(nb, false)) WinSetFocus(HWND_DESKTOP, nb.hwnd);
}

// Keys the page on top did not use: Alt+PgDn and Alt+PgUp turn the page,
// Alt and a tab's mnemonic turn to that tab, Alt+Up and the end of the
// page's tab order bring the focus to the tabs.
bool onPageChar(Notebook& nb, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    // Key releases and Ctrl combinations are not the book's business while a page has the focus.
    if (fs & (KC_KEYUP | KC_CTRL)) return false;
    const bool alt = (fs & KC_ALT) != 0;
    const USHORT ch = SHORT1FROMMP(mp2);
    const USHORT vk = SHORT2FROMMP(mp2);
    const ULONG top = nb.model.top();
    if (fs & KC_VIRTUALKEY) {
        switch (vk) {
        case VK_TAB:
        case VK_BACKTAB:
            // Alt+Tab is left to others.
            if (alt) return false;
            WinSetFocus(HWND_DESKTOP, nb.hwnd);
            return true;
        case VK_UP:
            if (!alt) return false;
            WinSetFocus(HWND_DESKTOP, nb.hwnd);
            return true;
        case VK_PAGEDOWN:
        case VK_PAGEUP:
            if (!alt || !top) return false;
            // At either end the neighbour is 0, turnFromPage does nothing, and the key still
            // counts as used.
            turnFromPage(nb, vk == VK_PAGEDOWN ? nb.model.nextPage(top) : nb.model.prevPage(top));
            return true;
        default: break;
        }
    }
    // Only with Alt here, as plain characters belong to the page's controls. Codes of 0x100 and
    // above do not fit a single-byte mnemonic.
    if (!alt || !(fs & KC_CHAR) || ch <= ' ' || ch >= 0x100) return false;
    const ULONG to = mnemonicPage(nb, static_cast<char>(std::tolower(ch)));
    if (!to) return false;
    turnFromPage(nb, to);
    return true;
}

// Keys while the notebook itself has the focus (its tabs show it).
bool onChar(Notebook& nb, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    if (fs & KC_KEYUP) return false;
    const USHORT ch = SHORT1FROMMP(mp2);
    const USHORT vk = SHORT2FROMMP(mp2);
    // Without transposition Up and Down walk the major tabs and Left and Right the minor ones; a
    // transposed layout swaps the pairs.
    const bool vertical = !nb.layout.orient.transpose;
    const ULONG top = nb.model.top();
    if (fs & KC_VIRTUALKEY) {
        if (vk == VK_DOWN && (fs & KC_ALT)) return focusIntoPage(nb, false);
        switch (vk) {
        case VK_PAGEDOWN: {
            // With no page on top yet, PgDn opens the first one, while PgUp below does nothing.
            const ULONG to = top ? nb.model.nextPage(top) : nb.model.query(0, BKA_FIRST, 0);
            if (to) turnToPage(nb, to);
            return true;
        }
        case VK_PAGEUP: {
            const ULONG to = top ? nb.model.prevPage(top) : 0;
            if (to) turnToPage(nb, to);
            return true;
        }
        case VK_HOME:
        case VK_END: {
            const ULONG to = nb.model.query(0, vk == VK_HOME ? BKA_FIRST : BKA_LAST, 0);
            if (to) turnToPage(nb, to);
            return true;
        }
        case VK_UP: return vertical ? turnMajor(nb, -1) : turnMinor(nb, -1);
        case VK_DOWN: return vertical ? turnMajor(nb, 1) : turnMinor(nb, 1);
        case VK_LEFT: return vertical ? turnMinor(nb, -1) : turnMajor(nb, -1);
        case VK_RIGHT: return vertical ? turnMinor(nb, 1) : turnMajor(nb, 1);
        case VK_TAB: return focusIntoPage(nb, false);
        case VK_BACKTAB: return focusIntoPage(nb, true);
        case VK_ENTER:
        case VK_NEWLINE: return focusIntoPage(nb, false);
        default: break;
        }
    }
    // Alt is not needed here, unlike in onPageChar, because the focus is on the book and nothing
    // else wants the character.
    if ((fs & KC_CHAR) && !(fs & KC_CTRL) && ch > ' ' && ch < 0x100) {
        const ULONG to = mnemonicPage(nb, static_cast<char>(std::tolower(ch)));
        if (to) turnToPage(nb, to);
        return to != 0;
    }
    return false;
}

// ------------------------------------------------------------- messages

Notebook* createNotebook(HWND hwnd) {
    // The window owns this object from attachState on; notebookProc gives it up in WM_DESTROY.
    auto* nb = new Notebook;
    nb->hwnd = hwnd;
    attachState(hwnd, nb);
    // The order fixes the indexes of nb.buttons that relayout uses when it places and enables
    // them.
    static const struct {
        PartKind kind;
        const char* text;
    } buttons[6] = {
        {PartKind::PageBack, "Previous page"},
        {PartKind::PageForward, "Next page"},
        {PartKind::MajorScrollBack, "Previous tabs"},
        {PartKind::MajorScrollForward, "Next tabs"},
        {PartKind::MinorScrollBack, "Previous minor tabs"},
        {PartKind::MinorScrollForward, "Next minor tabs"},
    };
    for (int i = 0; i < 6; ++i)
        nb->buttons[i] = createPartWindow(*nb, buttons[i].kind, 0, buttons[i].text);
    measureFont(*nb);
    // Default sizes follow the font: a height of 16 gives h = 25, tabs of 64 by 25 and page
    // buttons of 18 by 18. They are set once here; a later font change measures the height anew
    // but keeps these sizes until BKM_SETDIMENSIONS.
    const LONG h = nb->metrics.fontHeight + 9;
    nb->metrics.majorTab = SIZEL{std::max<LONG>(40, 8 * nb->metrics.fontHeight / 2), h};
    nb->metrics.minorTab = nb->metrics.majorTab;
    nb->metrics.pageButton = SIZEL{(3 * h) / 4, (3 * h) / 4};
    return nb;
}

MRESULT bookMessage(Notebook& nb, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const ULONG pageId = LONGFROMMP(mp1);
    switch (msg) {
    case BKM_INSERTPAGE: {
        const ULONG id = nb.model.insert(pageId, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        if (!id) return failed(PMERR_INVALID_PARAMETERS);
        const NotebookPage* p = nb.model.find(id);
        // The tab window has to exist before relayout, which gives it its place. Inserting does
        // not turn to the page.
        if (p->hasTab()) nb.tabWindows[id] = makeTabWindow(nb, *p);
        relayout(nb, true);
        return MRFROMLONG(id);
    }
    case BKM_DELETEPAGE: return deletePages(nb, pageId, SHORT1FROMMP(mp2));
    case BKM_TURNTOPAGE: return MRFROMSHORT(turnToPage(nb, pageId));
    case BKM_INVALIDATETABS: invalidateTabs(nb); return MRFROMSHORT(TRUE);
    case BKM_QUERYPAGECOUNT: {
        const ULONG n = nb.model.count(pageId, SHORT1FROMMP(mp2));
        // The model's error value is translated, so that the caller can tell a bad request from a
        // plain result.
        return n == NotebookModel::kInvalid ? invalidAnswer() : MRFROMLONG(n);
    }
    case BKM_QUERYPAGEID: {
        const ULONG id = nb.model.query(pageId, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        return id == NotebookModel::kInvalid ? invalidAnswer() : MRFROMLONG(id);
    }
    case BKM_QUERYPAGEDATA: {
        const NotebookPage* p = nb.model.find(pageId);
        return p ? reinterpret_cast<MRESULT>(p->data) : invalidAnswer();
    }
    case BKM_SETPAGEDATA: {
        NotebookPage* p = nb.model.find(pageId);
        if (!p) return failed(PMERR_INVALID_PARAMETERS);
        // The value is stored uninterpreted and handed back by BKM_QUERYPAGEDATA and in
        // BKN_PAGEDELETED.
        p->data = reinterpret_cast<uintptr_t>(mp2);
        return MRFROMSHORT(TRUE);
    }
    case BKM_QUERYPAGEWINDOWHWND: {
        const NotebookPage* p = nb.model.find(pageId);
        if (!p) return invalidAnswer();
        return MRFROMLONG(pageWindowAlive(*p) ? p->window : 0);
    }
    case BKM_SETPAGEWINDOWHWND: return MRFROMSHORT(setPageWindow(nb, pageId, HWNDFROMMP(mp2)));
    case BKM_QUERYTABBITMAP: {
        const NotebookPage* p = nb.model.find(pageId);
        return p ? MRFROMLONG(p->tabBitmap) : invalidAnswer();
    }
    case BKM_SETTABBITMAP: {
        NotebookPage* p = nb.model.find(pageId);
        // Refused for a page without a tab, as the bitmap would have nowhere to show.
        if (!p || !p->hasTab()) return failed(PMERR_INVALID_PARAMETERS);
        p->tabBitmap = static_cast<HBITMAP>(LONGFROMMP(mp2));
        if (auto it = nb.tabWindows.find(pageId); it != nb.tabWindows.end())
            WinInvalidateRect(it->second, nullptr, FALSE);
        return MRFROMSHORT(TRUE);
    }
    case BKM_QUERYTABTEXT: {
        const NotebookPage* p = nb.model.find(pageId);
        return queryText(p ? &p->tabText : nullptr, static_cast<PBOOKTEXT>(PVOIDFROMMP(mp2)));
    }
    case BKM_QUERYSTATUSLINETEXT: {
        const NotebookPage* p = nb.model.find(pageId);
        return queryText(p ? &p->statusText : nullptr, static_cast<PBOOKTEXT>(PVOIDFROMMP(mp2)));
    }
    case BKM_SETTABTEXT: {
        NotebookPage* p = nb.model.find(pageId);
        if (!p || !p->hasTab()) return failed(PMERR_INVALID_PARAMETERS);
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        p->tabText = text ? text : "";
        if (auto it = nb.tabWindows.find(pageId); it != nb.tabWindows.end()) {
            WinSetWindowText(it->second, p->tabText.c_str());
            WinInvalidateRect(it->second, nullptr, FALSE);
        }
        return MRFROMSHORT(TRUE);
    }
    case BKM_SETSTATUSLINETEXT: {
        NotebookPage* p = nb.model.find(pageId);
        if (!p) return failed(PMERR_INVALID_PARAMETERS);
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        p->statusText = text ? text : "";
        // The status line belongs to the page on top; the text of another page appears when the
        // book turns to it.
        if (pageId == nb.model.top()) {
            RECTL r = nb.layout.status;
            WinInvalidateRect(nb.hwnd, &r, FALSE);
        }
        return MRFROMSHORT(TRUE);
    }
    case BKM_SETDIMENSIONS: return setDimensions(nb, mp1, SHORT1FROMMP(mp2));
    case BKM_SETNOTEBOOKCOLORS:
        return setColors(nb, static_cast<LONG>(LONGFROMMP(mp1)), LONGFROMMP(mp2));
    case BKM_QUERYPAGESTYLE: {
        const NotebookPage* p = nb.model.find(pageId);
        return p ? MRFROMSHORT(p->style) : invalidAnswer();
    }
    case BKM_CALCPAGERECT:
        return calcPageRect(nb, static_cast<PRECTL>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2) != 0);
    case BKM_SETPAGEINFO:
        return setPageInfo(nb, pageId, static_cast<const PAGEINFO*>(PVOIDFROMMP(mp2)));
    case BKM_QUERYPAGEINFO:
        return queryPageInfo(nb, pageId, static_cast<PAGEINFO*>(PVOIDFROMMP(mp2)));
    default: break;
    }
    return nullptr;
}

MRESULT notebookProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        createNotebook(hwnd);
        return MRFROMSHORT(FALSE);
    }
    Notebook* nb = stateOf<Notebook>(hwnd);
    // No state is attached before WM_CREATE or after WM_DESTROY, though messages still arrive
    // then.
    if (!nb) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    if (msg >= BKM_CALCPAGERECT && msg <= BKM_QUERYPAGEINFO) return bookMessage(*nb, msg, mp1, mp2);
    switch (msg) {
    case WM_DESTROY:
        // Set before the state goes, so that a relayout set off while the child windows disappear
        // returns at once.
        nb->destroying = true;
        destroyState<Notebook>(hwnd);
        return nullptr;
    case WM_SIZE: relayout(*nb, true); return nullptr;
    case WM_PAINT: {
        RECTL win{};
        WinQueryWindowRect(hwnd, &win);
        // Brings a layout made for another size up to date before painting from it.
        if (win.xRight != nb->layoutCx || win.yTop != nb->layoutCy) relayout(*nb, true);
        if (PaintScope scope(hwnd); scope) paintNotebook(*nb, scope.hps());
        return nullptr;
    }
    case WM_PRESPARAMCHANGED:
        if (LONGFROMMP(mp1) == PP_FONTNAMESIZE) {
            // Makes relayout measure again instead of using the former font's height.
            nb->fontKnown = false;
            relayout(*nb, true);
        }
        WinInvalidateRect(hwnd, nullptr, FALSE);
        invalidateTabs(*nb);
        return nullptr;
    case WM_SYSCOLORCHANGE: WinInvalidateRect(hwnd, nullptr, TRUE); return nullptr;
    case WM_SETFOCUS:
        nb->hasFocus = SHORT1FROMMP(mp2) != 0;
        invalidateTabs(*nb);
        return nullptr;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: WinSetFocus(HWND_DESKTOP, hwnd); return MRFROMSHORT(TRUE);
    case WM_CHAR:
        // the notebook's own keys, or those a page passed on
        if (WinQueryFocus(HWND_DESKTOP) == hwnd ? onChar(*nb, mp1, mp2)
                                                : focusInPage(*nb) && onPageChar(*nb, mp1, mp2))
            return MRFROMSHORT(TRUE);
        // Keys that neither handler used go on to the default procedure.
        break;
    case WM_QUERYDLGCODE: return MRFROMLONG(0);
    case WM_HELP: notifyOwner(*nb, BKN_HELP, MPFROMLONG(nb->model.top())); return nullptr;
    default: break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

Notebook* notebookOf(HWND hwndBook) {
    if (!hwndBook) return nullptr;
    char cls[16] = {};
    // The class is checked first because stateOf takes the type on trust: another control's window
    // words would be read as a Notebook.
    if (WinQueryClassName(hwndBook, sizeof cls, cls) <= 0 || std::strcmp(cls, WC_NOTEBOOK) != 0)
        return nullptr;
    return stateOf<Notebook>(hwndBook);
}

bool isSelectedTab(const Notebook& nb, const NotebookPart& part) {
    // The major tab of the current section counts as selected even while one of its minor pages is
    // on top, so two tabs can be selected together.
    if (part.kind == PartKind::MajorTab) return part.pageId == nb.selectedMajorId;
    if (part.kind == PartKind::MinorTab) return part.pageId == nb.model.top();
    return false;
}

bool showsFocus(const Notebook& nb, const NotebookPart& part) {
    if (!nb.hasFocus || !isSelectedTab(nb, part)) return false;
    // the minor tab carries the focus while its page is on top
    const NotebookPage* top = nb.model.find(nb.model.top());
    if (!top) return false;
    // With a minor page on top both its tab and its section's major tab are selected, and this
    // leaves the focus mark to the minor one. For other pages the major tab carries it.
    return part.kind == PartKind::MinorTab ? top->minor() : !top->minor();
}

// Asks the owner first, then switches the model, lays out, swaps the page windows, creates a
// waiting dialog and reports the finished turn. Page and owner code can run at several of these
// points, so pages are looked up again by id.
BOOL turnToPage(Notebook& nb, ULONG pageId) {
    if (!nb.model.find(pageId)) {
        os2::pm::setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    const ULONG old = nb.model.top();
    // Turning to the page already on top succeeds without telling the owner.
    if (pageId == old) return TRUE;
    PAGESELECTNOTIFY pending{nb.hwnd, old, pageId};
    notifyOwner(nb, BKN_PAGESELECTEDPENDING, &pending);
    if (pending.ulPageIdNew == 0) return FALSE;  // the owner stopped the turn
    if (!nb.model.find(pageId)) return FALSE;    // the page went meanwhile
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    const NotebookPage* before = nb.model.find(old);
    // Noted before the old page is hidden; afterwards it could no longer be told reliably that the
    // focus was there.
    const bool focusOnOldPage = before && pageWindowAlive(*before) && focus &&
                                (focus == before->window || WinIsChild(focus, before->window));
    nb.model.setTop(pageId);
    // Runs after setTop, because the selection, the minor strip and the button states all follow
    // from the page on top.
    relayout(nb, true);
    // relayout places page windows only when the page area changed, so the new page is checked on
    // its own.
    if (const NotebookPage* p = nb.model.find(pageId)) placePageWindow(nb, *p, false);
    showPageWindows(nb);
    // The old page is hidden by now and should not keep the keyboard; turnFromPage may move it on
    // into the new page.
    if (focusOnOldPage) WinSetFocus(HWND_DESKTOP, nb.hwnd);
    invalidateTabs(nb);
    // Waits until the layout is current, since setPageWindow sizes the dialog to the page.
    loadPendingDialog(nb, pageId);
    if (nb.model.top() != pageId) return TRUE;  // a page's code turned on meanwhile
    PAGESELECTNOTIFY done{nb.hwnd, old, pageId};
    notifyOwner(nb, BKN_PAGESELECTED, &done);
    return TRUE;
}

void scrollStrip(Notebook& nb, bool major, int delta) {
    size_t& first = major ? nb.majorFirst : nb.minorFirst;
    if (delta < 0 && first == 0) return;
    // Only the sign of delta counts, one tab per call. There is no upper check here: relayout
    // stores the first tab the layout settles on.
    first = delta < 0 ? first - 1 : first + 1;
    // False, or the layout would scroll straight back to the selected tab.
    relayout(nb, false);
}

void registerNotebookClass() {
    // Tabs, buttons and page windows are children of the book, and CS_CLIPCHILDREN keeps its own
    // painting off them.
    WinRegisterClass(0, WC_NOTEBOOK, notebookProc, CS_CLIPCHILDREN | CS_SIZEREDRAW | CS_SYNCPAINT,
                     kWindowData);
    registerNotebookPartClass();
}

bool notebookTabRect(HWND hwndBook, ULONG pageId, RECTL* rect) {
    const Notebook* nb = notebookOf(hwndBook);
    if (!nb || !rect) return false;
    // Only tabs currently in a strip have a rectangle; one that is scrolled out or in another
    // section gives false and leaves rect untouched.
    for (size_t j = 0; j < nb->shownMajors.size(); ++j)
        if (nb->shownMajors[j] == pageId) return *rect = nb->layout.majorTabs[j], true;
    for (size_t j = 0; j < nb->shownMinors.size(); ++j)
        if (nb->shownMinors[j] == pageId) return *rect = nb->layout.minorTabs[j], true;
    return false;
}

bool notebookPageButtonRect(HWND hwndBook, bool forward, RECTL* rect) {
    const Notebook* nb = notebookOf(hwndBook);
    if (!nb || !rect) return false;
    *rect = forward ? nb->layout.forwardButton : nb->layout.backButton;
    // An empty rectangle means that the button has no place in this layout; rect is written in
    // that case too.
    return !isEmpty(*rect);
}

bool notebookScrollArrowRect(HWND hwndBook, bool major, bool forward, RECTL* rect) {
    const Notebook* nb = notebookOf(hwndBook);
    if (!nb || !rect) return false;
    const NotebookLayout& l = nb->layout;
    *rect = major ? (forward ? l.majorArrowForward : l.majorArrowBack)
                  : (forward ? l.minorArrowForward : l.minorArrowBack);
    return !isEmpty(*rect);
}

std::vector<ULONG> notebookShownTabs(HWND hwndBook, bool major) {
    const Notebook* nb = notebookOf(hwndBook);
    if (!nb) return {};
    // Page ids in strip order, as of the last layout.
    return major ? nb->shownMajors : nb->shownMinors;
}

bool notebookLayoutOf(HWND hwndBook, NotebookLayout* layout) {
    const Notebook* nb = notebookOf(hwndBook);
    // Hands out a copy, which does not follow later changes to the book.
    if (!nb || !layout) return false;
    *layout = nb->layout;
    return true;
}

}  // namespace os2::controls
