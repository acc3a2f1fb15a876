// The MLM_* messages of a multi-line entry field, the window text, and the
// view it gives the automation driver.
#include "pm/controls/mle.h"
#include "pm/controls/mle_state.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace os2::controls {

namespace {

// A negative insertion point stands for the cursor. Other values pass through without being held
// to the text length.
size_t iptOrCursor(const MleState& s, MPARAM mp) {
    const LONG ipt = LONGFROMMP(mp);
    return ipt < 0 ? s.cursor : static_cast<size_t>(ipt);
}

// Inserts bytes of the import buffer at *pipt and moves *pipt past what was added, so that a
// caller can import a long text in pieces. The two counts differ: the result is in buffer bytes,
// while *pipt advances by bytes of the LF-form text.
MRESULT importMessage(MleState& s, MPARAM mp1, MPARAM mp2) {
    auto* pipt = static_cast<PIPT>(PVOIDFROMMP(mp1));
    if (!pipt || !s.importBuffer) return MRFROMLONG(0);
    // Never reads beyond the size given with MLM_SETIMPORTEXPORT, whatever count the caller
    // passes.
    const ULONG count = std::min<ULONG>(LONGFROMMP(mp2), s.importSize);
    const std::string bytes = importText(std::string_view(s.importBuffer, count), s.format);
    const size_t at =
        *pipt < 0 ? s.cursor : std::min<size_t>(static_cast<size_t>(*pipt), s.text.length());
    const size_t added = replaceRange(s, at, at, bytes);
    *pipt = static_cast<IPT>(at + added);
    return MRFROMLONG(count);
}

// Writes text from *pipt on into the buffer, then advances *pipt by the text bytes taken and
// lowers *pcb by the bytes written. A caller repeats the message with the same *pipt to get the
// next piece.
MRESULT exportMessage(MleState& s, MPARAM mp1, MPARAM mp2) {
    auto* pipt = static_cast<PIPT>(PVOIDFROMMP(mp1));
    auto* pcb = static_cast<PULONG>(PVOIDFROMMP(mp2));
    if (!pipt || !pcb || !s.importBuffer || *pipt < 0) return MRFROMLONG(0);
    // Whole characters only: a line end is exported whole or not at all.
    const std::string_view all = s.text.text();
    size_t at = std::min<size_t>(static_cast<size_t>(*pipt), all.size());
    const ULONG room = std::min(*pcb, s.importSize);
    std::string out;
    while (at < all.size()) {
        // Converting one byte at a time shows how much room it needs. For "a", LF, "b" with room
        // for 2 in MLFIE_CFTEXT, the "a" fits but CR LF would make 3, so the loop stops with *pipt
        // at the LF.
        const std::string one = exportText(all.substr(at, 1), s.format);
        if (out.size() + one.size() > room) break;
        out += one;
        ++at;
    }
    // No NUL is added; the returned length tells where the bytes end.
    std::memcpy(s.importBuffer, out.data(), out.size());
    *pipt = static_cast<IPT>(at);
    *pcb -= static_cast<ULONG>(out.size());
    return MRFROMLONG(out.size());
}

}  // namespace

// Text and length are both given in the current export format, so line ends count as two bytes
// unless it is MLFIE_NOTRANS. WPM_TEXT takes precedence over WPM_CCHTEXT when both are set.
MRESULT queryWindowParams(MleState& s, WNDPARAMS* wp) {
    if (!wp) return MRFROMSHORT(FALSE);
    const std::string text = exportText(s.text.text(), s.format);
    if (wp->fsStatus & WPM_TEXT) {
        if (wp->pszText && wp->cchText > 0) {
            // One byte is kept for the NUL: a cchText of 5 takes 4 bytes of "hello", and cchText
            // then becomes 4. The test for zero above keeps this subtraction from wrapping.
            const size_t n = std::min<size_t>(text.size(), wp->cchText - 1);
            std::memcpy(wp->pszText, text.data(), n);
            wp->pszText[n] = 0;
            wp->cchText = static_cast<ULONG>(n);
        }
    } else if (wp->fsStatus & WPM_CCHTEXT) {
        wp->cchText = static_cast<ULONG>(text.size());
    }
    if (wp->fsStatus & WPM_CBPRESPARAMS) wp->cbPresParams = 0;
    if (wp->fsStatus & WPM_CBCTLDATA) wp->cbCtlData = 0;
    return MRFROMSHORT(TRUE);
}

// Scroll values come from the layout and are therefore the clamped ones. Everything but the font
// is filled in before the presentation space is asked for, so it stands even when there is none.
void fillView(MleState& s, MleView* v) {
    MleLayout l = layoutOf(s);
    v->text = std::string(s.text.text());
    v->lineCount = s.text.lineCount();
    v->topLine = l.topLine;
    v->fullLines = l.fullLines;
    v->maxTopLine = l.maxTopLine;
    v->xOffset = l.xOffset;
    v->maxXOffset = l.maxXOffset;
    v->anchor = s.anchor;
    v->cursor = s.cursor;
    v->readOnly = s.readOnly;
    v->hasFocus = s.hasFocus;
    HPS hps = WinGetPS(s.hwnd);
    if (!hps) return;
    selectMleFont(s, hps);
    FONTMETRICS fm{};
    if (GpiQueryFontMetrics(hps, sizeof fm, &fm)) {
        v->fontFace = fm.szFacename;
        v->fontWidth = fm.lAveCharWidth;
        v->fontHeight = fm.lMaxBaselineExt;
    }
    // The font is released while hps still exists, as it was selected into that space.
    releaseMleFont(s, hps);
    WinReleasePS(hps);
}

namespace {

using Answer = std::optional<MRESULT>;

// The text: the import and export buffer, import, export, delete, insert, lengths.
Answer textMessage(MleState& s, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // An empty answer means the message is not one of this group, and mleMessage goes on to the
    // next; a handled message gives a value even when it fails.
    switch (msg) {
    case MLM_SETIMPORTEXPORT:
        // The pointer alone is kept, so the caller's buffer must stay valid for as long as import
        // and export use it. A null pointer unsets it, and both then return 0.
        s.importBuffer = static_cast<char*>(PVOIDFROMMP(mp1));
        s.importSize = LONGFROMMP(mp2);
        return MRFROMLONG(s.importBuffer != nullptr);
    case MLM_QUERYIMPORTEXPORT:
        if (auto* pp = static_cast<PVOID*>(PVOIDFROMMP(mp1))) *pp = s.importBuffer;
        if (auto* pcb = static_cast<PULONG>(PVOIDFROMMP(mp2))) *pcb = s.importSize;
        return MRFROMLONG(TRUE);
    case MLM_IMPORT: return importMessage(s, mp1, mp2);
    case MLM_EXPORT: return exportMessage(s, mp1, mp2);
    case MLM_FORMAT:
        // An unknown format is refused and the previous one stays in force.
        if (LONGFROMMP(mp1) > MLFIE_WINFMT) return MRFROMLONG(FALSE);
        s.format = LONGFROMMP(mp1);
        return MRFROMLONG(TRUE);
    case MLM_DELETE: {
        // Start and count are held to the text, the count against what is left after the start. A
        // start past the end therefore deletes nothing and returns 0.
        const size_t from = std::min<size_t>(static_cast<ULONG>(LONGFROMMP(mp1)), s.text.length());
        const size_t count = std::min<size_t>(LONGFROMMP(mp2), s.text.length() - from);
        replaceRange(s, from, from + count, {});
        return MRFROMLONG(count);
    }
    case MLM_INSERT: {
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp1));
        if (!text) return MRFROMLONG(0);
        // The insertion replaces the selection, whichever way round anchor and cursor lie, and
        // leaves an empty selection just after the new bytes.
        const size_t a = std::min(s.anchor, s.cursor);
        const size_t added =
            replaceRange(s, a, std::max(s.anchor, s.cursor), importText(text, s.format));
        setSelection(s, a + added, a + added);
        return MRFROMLONG(added);
    }
    case MLM_QUERYTEXTLENGTH: return MRFROMLONG(s.text.length());
    // Start and count are in LF-form bytes, the answer in export bytes: "a", LF, "b" counts as 4
    // unless the format is MLFIE_NOTRANS.
    case MLM_QUERYFORMATTEXTLENGTH: {
        const size_t from = std::min<size_t>(static_cast<ULONG>(LONGFROMMP(mp1)), s.text.length());
        const size_t count = std::min<size_t>(LONGFROMMP(mp2), s.text.length() - from);
        return MRFROMLONG(exportLength(s.text.text().substr(from, count), s.format));
    }
    default: return std::nullopt;
    }
}

// Lines, the first one shown, the selection and the clipboard.
Answer lineMessage(MleState& s, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Taken before any case runs, so cut and clear can still report the length of a selection they
    // have just removed.
    const size_t selFrom = std::min(s.anchor, s.cursor), selTo = std::max(s.anchor, s.cursor);
    switch (msg) {
    case MLM_QUERYLINECOUNT: return MRFROMLONG(s.text.lineCount());
    case MLM_CHARFROMLINE: {
        const LONG line = LONGFROMMP(mp1);
        // A negative line asks for the cursor's line; a line past the last one answers -1.
        const size_t l = line < 0 ? s.text.lineOf(s.cursor) : static_cast<size_t>(line);
        if (l >= s.text.lineCount()) return MRFROMLONG(-1);
        return MRFROMLONG(s.text.lineStart(l));
    }
    case MLM_LINEFROMCHAR: return MRFROMLONG(s.text.lineOf(iptOrCursor(s, mp1)));
    case MLM_QUERYLINELENGTH: {
        const size_t l = s.text.lineOf(iptOrCursor(s, mp1));
        // The LF that ends the line is not counted.
        return MRFROMLONG(s.text.lineEnd(l) - s.text.lineStart(l));
    }
    // Asks the layout for its clamped top line instead of the stored scroll position.
    case MLM_QUERYFIRSTCHAR: return MRFROMLONG(s.text.lineStart(layoutOf(s).topLine));
    case MLM_SETFIRSTCHAR:
        scrollTo(s, static_cast<long long>(s.text.lineOf(iptOrCursor(s, mp1))), s.xOffset);
        return MRFROMLONG(TRUE);
    case MLM_SETSEL:
        // Either end may be negative to mean the cursor, and both are worked out before the
        // selection changes.
        setSelection(s, iptOrCursor(s, mp1), iptOrCursor(s, mp2));
        showCursor(s);
        return MRFROMLONG(TRUE);
    case MLM_QUERYSEL:
        switch (SHORT1FROMMP(mp1)) {
        // Each offset gets 16 bits here; the single-value queries below return theirs as a LONG.
        case MLFQS_MINMAXSEL: return MRFROM2SHORT(selFrom, selTo);
        case MLFQS_MINSEL: return MRFROMLONG(selFrom);
        case MLFQS_MAXSEL: return MRFROMLONG(selTo);
        case MLFQS_ANCHORSEL: return MRFROMLONG(s.anchor);
        case MLFQS_CURSORSEL: return MRFROMLONG(s.cursor);
        default: return MRFROMLONG(-1);
        }
    // With a null buffer this just asks for the length. A real one must hold the returned length
    // plus one byte for the NUL.
    case MLM_QUERYSELTEXT: {
        char* out = static_cast<char*>(PVOIDFROMMP(mp1));
        const std::string text = exportText(selectedText(s), s.format);
        if (out) {
            std::memcpy(out, text.data(), text.size());
            out[text.size()] = 0;
        }
        return MRFROMLONG(text.size());
    }
    case MLM_COPY:
        // The count is in MLFIE_CFTEXT form whatever the import and export format is.
        return MRFROMLONG(copySelection(s) ? exportLength(selectedText(s), MLFIE_CFTEXT) : 0);
    case MLM_CUT:
        // The text is removed only after the copy has succeeded, so a failed copy loses nothing.
        if (s.readOnly || !copySelection(s)) return MRFROMLONG(0);
        clearSelection(s);
        return MRFROMLONG(selTo - selFrom);
    case MLM_CLEAR:
        if (s.readOnly) return MRFROMLONG(0);
        clearSelection(s);
        return MRFROMLONG(selTo - selFrom);
    case MLM_PASTE:
        if (!s.readOnly) paste(s);
        return MRFROMLONG(0);
    default: return std::nullopt;
    }
}

// The font as FATTRS: the one set, else the PP_FONTNAMESIZE font described.
MRESULT queryFont(MleState& s, FATTRS* fa) {
    if (!fa) return MRFROMLONG(FALSE);
    if (s.font.attrs) {
        *fa = *s.font.attrs;
        return MRFROMLONG(TRUE);
    }
    HPS hps = WinGetPS(s.hwnd);
    if (!hps) return MRFROMLONG(FALSE);
    FONTMETRICS fm{};
    // The metrics describe the font selected at the time, so this has to come before the query. If
    // the query fails, fm stays zero and so do the fields copied from it.
    selectMleFont(s, hps);
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    releaseMleFont(s, hps);
    WinReleasePS(hps);
    *fa = FATTRS{};
    fa->usRecordLength = sizeof(FATTRS);
    fa->fsSelection = fm.fsSelection;
    fa->lMatch = fm.lMatch;
    std::memcpy(fa->szFacename, fm.szFacename, FACESIZE);
    fa->usCodePage = fm.usCodePage;
    fa->lMaxBaselineExt = fm.lMaxBaselineExt;
    fa->lAveCharWidth = fm.lAveCharWidth;
    return MRFROMLONG(TRUE);
}

// Settings: read-only, changed, limit, tab stops, wrapping, font, refresh.
Answer settingMessage(MleState& s, ULONG msg, MPARAM mp1) {
    // Sets a flag and returns its previous state, so a caller can put it back later.
    auto swap = [](bool& flag, MPARAM mp) {
        const bool was = flag;
        flag = LONGFROMMP(mp) != 0;
        return MRFROMLONG(was);
    };
    switch (msg) {
    case MLM_SETREADONLY: return swap(s.readOnly, mp1);
    case MLM_QUERYREADONLY: return MRFROMLONG(s.readOnly);
    case MLM_SETCHANGED: return swap(s.changed, mp1);
    case MLM_QUERYCHANGED: return MRFROMLONG(s.changed);
    case MLM_SETTEXTLIMIT: {
        const LONG limit = LONGFROMMP(mp1);
        // A limit below the present length is refused and the old one stays: with 5 bytes of text,
        // 4 fails and 5 is accepted. Any negative limit is stored as -1.
        if (limit >= 0 && static_cast<size_t>(limit) < s.text.length()) return MRFROMLONG(1);
        s.textLimit = limit < 0 ? -1 : limit;
        return MRFROMLONG(0);
    }
    case MLM_QUERYTEXTLIMIT: return MRFROMLONG(s.textLimit);
    case MLM_SETTABSTOP:
        if (LONGFROMMP(mp1) <= 0) return MRFROMLONG(FALSE);
        s.glyphs.tabStop = LONGFROMMP(mp1);
        s.tabStopSet = true;
        // Lines with tabs change width with the stop, so widths measured earlier no longer hold.
        s.widthsStale = true;
        invalidate(s);
        return MRFROMLONG(TRUE);
    case MLM_QUERYTABSTOP: ensureMeasured(s); return MRFROMLONG(s.glyphs.tabStop);
    case MLM_SETWRAP: return MRFROMLONG(LONGFROMMP(mp1) ? FALSE : TRUE);  // lines are never wrapped
    case MLM_QUERYWRAP: return MRFROMLONG(FALSE);
    case MLM_SETFONT: {
        const auto* fa = static_cast<const FATTRS*>(PVOIDFROMMP(mp1));
        if (!fa) return MRFROMLONG(FALSE);
        // Copied, so the caller's FATTRS need not outlive the message. Clearing metricsKnown marks
        // the measurements of the previous font as out of date.
        s.font.attrs = *fa;
        s.metricsKnown = false;
        invalidate(s);
        return MRFROMLONG(TRUE);
    }
    case MLM_QUERYFONT: return queryFont(s, static_cast<FATTRS*>(PVOIDFROMMP(mp1)));
    // Calls nest: two disables need two enables, and the one that brings the count to 0
    // invalidates. A surplus enable leaves the count at 0.
    case MLM_DISABLEREFRESH: ++s.refreshOff; return MRFROMLONG(TRUE);
    case MLM_ENABLEREFRESH:
        if (s.refreshOff > 0 && --s.refreshOff == 0) invalidate(s);
        return MRFROMLONG(TRUE);
    default: return std::nullopt;
    }
}

}  // namespace

// Offers the message to each group in turn until one answers.
MRESULT mleMessage(MleState& s, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (Answer a = textMessage(s, msg, mp1, mp2)) return *a;
    if (Answer a = lineMessage(s, msg, mp1, mp2)) return *a;
    if (Answer a = settingMessage(s, msg, mp1)) return *a;
    return MRFROMLONG(FALSE);  // undo (nothing is kept to undo), search
}

}  // namespace os2::controls
