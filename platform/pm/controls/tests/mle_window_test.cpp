// The multi-line entry field as a window: the messages the explanation pages
// send, scrolling by keys, bars and the wheel, selection by keys and mouse,
// the clipboard, read-only behaviour, the font and what it paints.
#include "gpi/desktop_surface.h"
#include "pm/controls/mle.h"
#include "pm/host_services.h"
#include "pm/pm_host.h"

#include <os2/os2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using os2::controls::MleView;
using os2::controls::queryMleView;

// ownerProc matches this id in the low half of mp1, so only the field's own notifications reach
// gNotes.
constexpr ULONG kMleId = 50002;
// The field starts read-only, as MLS_READONLY blocks typing but not messages: import, delete and
// window text still change it. Tests of typing must first send MLM_SETREADONLY with FALSE.
constexpr ULONG kMleStyle = WS_VISIBLE | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL | MLS_READONLY;

// Global because a window procedure is a plain function with no way to the fixture; SetUp empties
// both lists so that no test sees the notes of another.
std::vector<USHORT> gNotes;  // MLN_* codes the owner got
std::vector<USHORT> gChars;  // virtual keys of WM_CHAR that reached the owner

// Stands in for the application that owns the field. Returning TRUE for WM_CHAR says the key was
// dealt with, so it goes no further; other messages get the default handling.
MRESULT EXPENTRY ownerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == kMleId) {
        gNotes.push_back(SHORT2FROMMP(mp1));
        return 0;
    }
    // Releases are skipped, since key() injects a press and a release and each keystroke should be
    // recorded once. The code comes from the high half of mp2 for a virtual key and from the low
    // half for a character.
    if (msg == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP)) {
        gChars.push_back((SHORT1FROMMP(mp1) & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2)
                                                             : SHORT1FROMMP(mp2));
        return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// "line 000 ...", one hundred of them, CR LF; line 50 runs on for 300 bytes.
std::string sampleText() {
    std::string t;
    for (int i = 0; i < 100; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "line %03d text", i);
        t += buf;
        if (i == 50) t += std::string(300, 'w');
        t += "\r\n";
    }
    return t;
}

// The field counts a line end as one LF, so its text, offsets and lengths are compared with this
// form, while import, export and the clipboard use CR LF.
std::string lfForm(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out += c;
    return out;
}

// The expected rows, columns and scroll steps below hold only for cells of 8 by 16, so changing
// the size here means changing kLine, kChar and the numbers in the tests.
FATTRS monospaced8x16() {
    FATTRS fa{};
    fa.usRecordLength = sizeof fa;
    std::strcpy(fa.szFacename, "System Monospaced");
    fa.lMaxBaselineExt = 16;
    fa.lAveCharWidth = 8;
    fa.usCodePage = 850;
    fa.fsFontUse = FATTR_FONTUSE_NOMIX;
    return fa;
}

uint32_t pixelAt(LONG x, LONG y) {
    auto& d = os2::gpi::desktop();
    std::lock_guard lock(d.mutex());
    // Window coordinates count y from the bottom, the pixel rows are stored from the top, hence
    // the flip: y = 0 is row height - 1. The mask drops the top byte so that only the colour is
    // compared.
    return d.pixels()[size_t(d.height() - 1 - y) * size_t(d.stride()) + size_t(x)] & 0xffffff;
}

class MleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "MleTestOwner", ownerProc, 0, 0);
        owner = WinCreateWindow(HWND_DESKTOP, "MleTestOwner", "", WS_VISIBLE, 0, 0, 600, 400, 0,
                                HWND_TOP, 1, nullptr, nullptr);
        mle = WinCreateWindow(owner, WC_MLE, "", kMleStyle, 10, 10, 400, 200, owner, HWND_TOP,
                              kMleId, nullptr, nullptr);
        ASSERT_NE(mle, 0u);
        FATTRS fa = monospaced8x16();
        // Set before any test runs, since the geometry constants depend on this font.
        ASSERT_TRUE(LONGFROMMR(WinSendMsg(mle, MLM_SETFONT, MPFROMP(&fa), nullptr)));
        WinSetActiveWindow(HWND_DESKTOP, owner);
        // Cleared last, so that notes sent while the windows are set up do not count as a test's
        // own.
        gNotes.clear();
        gChars.clear();
    }
    void TearDown() override {
        // Destroying the owner takes its child, the field, with it. The queue must outlive the
        // windows, and the anchor block the queue.
        WinDestroyWindow(owner);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    void pump() {
        QMSG q;
        // The cap of 10000 messages keeps a window that keeps asking for work, such as endless
        // repainting, from hanging the test.
        for (int i = 0; i < 10000 && WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE); ++i)
            WinDispatchMsg(hab, &q);
    }

    // The pages' way: the buffer, then one import at insertion point 0.
    LONG import(const std::string& text) {
        // The field must know the buffer before MLM_IMPORT can read from it. The message parameter
        // takes a plain pointer, hence the cast.
        WinSendMsg(mle, MLM_SETIMPORTEXPORT, MPFROMP(const_cast<char*>(text.data())),
                   MPFROMLONG(text.size()));
        IPT ipt = 0;
        // The insertion point goes by address: it says where to insert and comes back moved past
        // the text. lastIpt keeps it for the test to check.
        LONG n = LONGFROMMR(WinSendMsg(mle, MLM_IMPORT, MPFROMP(&ipt), MPFROMLONG(text.size())));
        lastIpt = ipt;
        pump();
        return n;
    }

    MleView view() {
        MleView v;
        EXPECT_TRUE(queryMleView(mle, &v));
        return v;
    }

    // Pass vk = 0 with ch for a character key, or a virtual key with ch = 0; mods takes KC_SHIFT
    // or KC_CTRL.
    void key(USHORT vk, USHORT ch = 0, USHORT mods = 0) {
        os2::pm::injectKey(vk, ch, mods, true);
        os2::pm::injectKey(vk, ch, mods, false);
        pump();
    }

    // The injected mouse events take desktop coordinates, while the tests think in those of the
    // field.
    POINTL onDesktop(LONG x, LONG y) {
        POINTL p{x, y};
        WinMapWindowPoints(mle, HWND_DESKTOP, &p, 1);
        return p;
    }

    void click(LONG x, LONG y, bool twice = false) {
        const POINTL p = onDesktop(x, y);
        os2::pm::injectMouseMove(p.x, p.y);
        // For a double click both pairs are injected before pump(), so no handling time comes
        // between them.
        for (int i = 0; i < (twice ? 2 : 1); ++i) {
            os2::pm::injectMouseButton(os2::pm::MouseButton::Left, true, p.x, p.y);
            os2::pm::injectMouseButton(os2::pm::MouseButton::Left, false, p.x, p.y);
        }
        pump();
    }

    void drag(LONG x0, LONG y0, LONG x1, LONG y1) {
        const POINTL a = onDesktop(x0, y0), b = onDesktop(x1, y1);
        os2::pm::injectMouseMove(a.x, a.y);
        os2::pm::injectMouseButton(os2::pm::MouseButton::Left, true, a.x, a.y);
        // Pumped after each step, so that the field has handled the press before the pointer
        // moves, and the move before the release.
        pump();
        os2::pm::injectMouseMove(b.x, b.y);
        pump();
        os2::pm::injectMouseButton(os2::pm::MouseButton::Left, false, b.x, b.y);
        pump();
    }

    HAB hab = 0;
    HMQ hmq = 0;
    HWND owner = 0, mle = 0;
    IPT lastIpt = -1;
};

// The geometry of a 400 x 200 field: text area from (4, 20) to (380, 196),
// lines of 16: 11 whole lines; 8-pel characters.
constexpr LONG kTextLeft = 4, kTextTop = 196, kLine = 16, kChar = 8;
// The middle of a row, counted from the top of the view and not of the text. Since y grows
// upwards, rows subtract: row 2 is 196 - 32 - 8 = 156.
LONG lineY(int visibleRow) { return kTextTop - visibleRow * kLine - kLine / 2; }
// One pel inside the cell, so the nearest character boundary is the cell's left edge: column 5 is
// x = 45, 41 pels into the text, which rounds to the boundary at 40.
LONG colX(int column) { return kTextLeft + column * kChar + 1; }

TEST_F(MleWindow, ImportDeleteAndLengthAsThePagesUseThem) {
    const std::string text = sampleText();
    const std::string lf = lfForm(text);
    EXPECT_EQ(import(text), LONG(text.size()));
    EXPECT_EQ(lastIpt, IPT(lf.size()));  // the insertion point moves past the text
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, nullptr, nullptr)), LONG(lf.size()));
    // One more than the hundred lines, for the empty line after the last CR LF.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_QUERYLINECOUNT, nullptr, nullptr)), 101);
    EXPECT_EQ(LONGFROMMR(
                  WinSendMsg(mle, MLM_QUERYFORMATTEXTLENGTH, MPFROMLONG(0), MPFROMLONG(lf.size()))),
              LONG(text.size()));
    EXPECT_EQ(view().text, lf);
    // The view stays at the top; the caret where it was.
    EXPECT_EQ(view().topLine, 0u);
    EXPECT_EQ(view().cursor, 0u);
    ASSERT_FALSE(gNotes.empty());
    EXPECT_EQ(gNotes.back(), MLN_CHANGE);

    // Emptied as the pages do, then the same text again: shown once.
    const LONG length = LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, nullptr, nullptr));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(length))), length);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, nullptr, nullptr)), 0);
    // The range still asks for 1700 bytes, but an empty field has none to delete and answers 0.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(length))), 0);
    import(text);
    EXPECT_EQ(view().text, lf);
}

TEST_F(MleWindow, LinesCharactersAndExportAnswerInLfAndCrLfForm) {
    import("ab\r\ncde\r\n\r\nf");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_QUERYLINECOUNT, nullptr, nullptr)), 4);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_CHARFROMLINE, MPFROMLONG(1), nullptr)), 3);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_CHARFROMLINE, MPFROMLONG(9), nullptr)), -1);
    // In LF form the text is "ab", LF at 2, "cde" from 3, LF at 6, LF at 7, "f" at 8. Offset 7 is
    // therefore the empty third line, number 2.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_LINEFROMCHAR, MPFROMLONG(7), nullptr)), 2);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_QUERYLINELENGTH, MPFROMLONG(4), nullptr)), 3);
    char out[32] = {};
    WinSendMsg(mle, MLM_SETIMPORTEXPORT, MPFROMP(out), MPFROMLONG(sizeof out));
    IPT from = 0;
    ULONG room = 6;  // "ab\r\ncd": the line end goes whole
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_EXPORT, MPFROMP(&from), MPFROMP(&room))), 6);
    EXPECT_EQ(std::string(out, 6), "ab\r\ncd");
    // Six bytes were written but the insertion point moved by five, because CR LF counts as one in
    // the field.
    EXPECT_EQ(from, 5);
    EXPECT_EQ(room, 0u);
    char text[64] = {};
    EXPECT_EQ(WinQueryWindowText(mle, sizeof text, text), 12);
    EXPECT_STREQ(text, "ab\r\ncde\r\n\r\nf");
    WinSetWindowText(mle, "new\ntext");
    EXPECT_EQ(view().text, "new\ntext");
}

TEST_F(MleWindow, TheFontOfSetFontIsTheOneDrawnAndAnswered) {
    MleView v = view();
    EXPECT_EQ(v.fontFace, "System Monospaced");
    EXPECT_EQ(v.fontWidth, 8);
    EXPECT_EQ(v.fontHeight, 16);
    FATTRS got{};
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(mle, MLM_QUERYFONT, MPFROMP(&got), nullptr)));
    EXPECT_STREQ(got.szFacename, "System Monospaced");
    EXPECT_EQ(got.lMaxBaselineExt, 16);
    // 11 lines of 16 in the 176-pel text area
    import(sampleText());
    EXPECT_EQ(view().fullLines, 11u);
}

TEST_F(MleWindow, KeysMoveTheCaretAndTheViewFollows) {
    import(sampleText());
    WinSetFocus(HWND_DESKTOP, mle);
    pump();
    EXPECT_TRUE(view().hasFocus);
    key(VK_END, 0, KC_CTRL);
    MleView v = view();
    EXPECT_EQ(v.cursor, v.text.size());
    EXPECT_EQ(v.topLine, v.maxTopLine);  // scrolled to its end
    EXPECT_EQ(v.maxTopLine, 101u - 11u);
    key(VK_HOME, 0, KC_CTRL);
    EXPECT_EQ(view().cursor, 0u);
    EXPECT_EQ(view().topLine, 0u);
    key(VK_PAGEDOWN);
    EXPECT_EQ(view().topLine, 11u);
    // The caret moves down by the same eleven lines as the view, 11 * 14 = 154.
    EXPECT_EQ(view().cursor, 11u * 14u);  // "line 011 text" starts there
    key(VK_DOWN);
    key(VK_RIGHT);
    key(VK_RIGHT);
    EXPECT_EQ(view().cursor, 12u * 14u + 2u);
    // Down and up keep the column through a shorter line.
    for (int i = 0; i < 38; ++i) key(VK_DOWN);
    key(VK_END);  // line 50, long: the view scrolls right
    v = view();
    EXPECT_GT(v.xOffset, 0);
    EXPECT_EQ(v.xOffset, v.maxXOffset);
    key(VK_DOWN);
    EXPECT_EQ(view().cursor - 51u * 14u - 300u, 13u);  // the end of line 51
    key(VK_HOME);
    EXPECT_EQ(view().xOffset, 0);
}

TEST_F(MleWindow, SelectingByKeysAndCopyingToTheClipboard) {
    import(sampleText());
    WinSetFocus(HWND_DESKTOP, mle);
    key(VK_END, 0, KC_SHIFT);
    MleView v = view();
    EXPECT_EQ(v.anchor, 0u);
    EXPECT_EQ(v.cursor, 13u);
    key(VK_INSERT, 0, KC_CTRL);
    EXPECT_EQ(os2::pm::hostServices().clipboardText(), "line 000 text");
    key(VK_DOWN, 0, KC_SHIFT);
    key(0, 'c', KC_CTRL);
    EXPECT_EQ(os2::pm::hostServices().clipboardText(), "line 000 text\r\nline 001 text");
    key(0, '/', KC_CTRL);  // all
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MAXSEL), nullptr)),
              LONG(lfForm(sampleText()).size()));
    WinSendMsg(mle, MLM_COPY, nullptr, nullptr);
    EXPECT_EQ(os2::pm::hostServices().clipboardText(), sampleText());
    key(0, '\\', KC_CTRL);  // none
    EXPECT_EQ(view().anchor, view().cursor);
}

TEST_F(MleWindow, TheMouseSetsTheCaretAndSelects) {
    import(sampleText());
    drag(colX(5), lineY(2), colX(3), lineY(4));
    MleView v = view();
    EXPECT_TRUE(v.hasFocus);
    // The anchor stays where the button went down, 2 * 14 + 5 = 33, and the cursor follows the
    // pointer to 4 * 14 + 3 = 59.
    EXPECT_EQ(v.anchor, 2u * 14u + 5u);
    EXPECT_EQ(v.cursor, 4u * 14u + 3u);
    click(colX(1), lineY(7));
    EXPECT_EQ(view().anchor, 7u * 14u + 1u);
    EXPECT_EQ(view().cursor, 7u * 14u + 1u);
    click(colX(6), lineY(3), true);  // a double click takes the word "003"
    v = view();
    EXPECT_EQ(v.anchor, 3u * 14u + 5u);
    EXPECT_EQ(v.cursor, 3u * 14u + 8u);
}

TEST_F(MleWindow, BarsAndTheWheelScroll) {
    import(sampleText());
    // the down arrow at the bottom of the vertical bar (x 382..398, y 18..34)
    click(390, 26);
    EXPECT_EQ(view().topLine, 1u);
    const POINTL p = onDesktop(200, 100);
    os2::pm::injectMouseWheel(p.x, p.y, -1);
    pump();
    EXPECT_EQ(view().topLine, 4u);  // three lines a notch
    os2::pm::injectMouseWheel(p.x, p.y, 2);
    pump();
    EXPECT_EQ(view().topLine, 0u);
    // The thumb dragged to the bottom of the track: the end.
    drag(390, 180, 390, 20);
    // The track is 148 long (y 34 to 182) and the thumb 148 * 11 / 101 = 16, leaving 132 pels of
    // room. The drag of 160 goes beyond that and is held at the last position.
    EXPECT_EQ(view().topLine, view().maxTopLine);
    // At least one note each for the arrow, the two turns of the wheel and the drag.
    EXPECT_GE(std::count(gNotes.begin(), gNotes.end(), MLN_VSCROLL), 4);
    // The right arrow of the horizontal bar (x 366..382, y 2..18).
    click(372, 10);
    EXPECT_EQ(view().xOffset, 8);
}

TEST_F(MleWindow, ReadOnlyPassesTypingOnAndEditableTakesIt) {
    import("abc");
    WinSetFocus(HWND_DESKTOP, mle);
    key(VK_END);
    key(0, 'x');
    key(VK_TAB);
    key(VK_BACKSPACE);
    EXPECT_EQ(view().text, "abc");
    // Exactly these three: VK_END was used by the field itself and did not reach the owner.
    EXPECT_EQ(gChars, (std::vector<USHORT>{'x', VK_TAB, VK_BACKSPACE}));
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(mle, MLM_SETREADONLY, MPFROMLONG(FALSE), nullptr)));
    key(0, 'x');
    key(VK_NEWLINE);
    key(0, 'y');
    key(VK_LEFT);
    key(VK_BACKSPACE);
    // The text goes "abcx", "abcx" with a line end, then "y" on the new line. Left puts the caret
    // before "y", and backspace removes the line end, joining the lines.
    EXPECT_EQ(view().text, "abcxy");
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(mle, MLM_QUERYCHANGED, nullptr, nullptr)));
}

TEST_F(MleWindow, PaintsTheTextTheSelectionAndTheCaret) {
    const LONG hilite = WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0) & 0xffffff;
    const LONG ink = WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0) & 0xffffff;
    // Counts pels of one colour in the first 13 columns of a row, 104 * 16 = 1664 in all.
    auto count = [&](LONG color, LONG row) {
        int n = 0;
        for (LONG x = kTextLeft; x < kTextLeft + 13 * kChar; ++x) {
            const LONG top = kTextTop - row * kLine;
            for (LONG y = top - kLine; y < top; ++y) {
                const POINTL p = onDesktop(x, y);
                n += LONG(pixelAt(p.x, p.y)) == color;
            }
        }
        return n;
    };
    pump();
    EXPECT_EQ(count(ink, 0), 0);
    import(sampleText());
    EXPECT_GT(count(ink, 0), 50);  // "line 000 text" in black
    EXPECT_EQ(count(hilite, 0), 0);
    WinSendMsg(mle, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(13));
    pump();
    // More than half, 832 pels, and not all, since the letters cover part of the background.
    EXPECT_GT(count(hilite, 0), 13 * kChar * kLine / 2);
    EXPECT_EQ(count(hilite, 1), 0);
    // The caret: a bar at the cursor when the field has the focus.
    WinSendMsg(mle, MLM_SETSEL, MPFROMLONG(14 + 3), MPFROMLONG(14 + 3));
    WinSetFocus(HWND_DESKTOP, mle);
    pump();
    const POINTL caret = onDesktop(kTextLeft + 3 * kChar, lineY(1));
    EXPECT_EQ(LONG(pixelAt(caret.x, caret.y)), ink);
}

TEST_F(MleWindow, OtherThreadsAskForTheViewWithoutRacing) {
    import(sampleText());
    MleView seen;
    std::atomic<bool> done{false};
    std::thread asker([&] {
        queryMleView(mle, &seen);
        done = true;
    });
    // Serve the other thread's send while it waits.
    for (int i = 0; i < 400 && !done; ++i) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Joined before seen is read, as the other thread writes to it until then.
    asker.join();
    EXPECT_EQ(seen.lineCount, 101u);
    EXPECT_EQ(seen.text, lfForm(sampleText()));
    // The owner is not an entry field, so the query refuses it.
    EXPECT_FALSE(queryMleView(owner, &seen));
}

}  // namespace
