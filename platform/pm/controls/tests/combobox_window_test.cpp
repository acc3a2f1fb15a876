// The combo box as a window in a dialog: the list box and entry field
// messages with the notifications they cause, in order; the keyboard on the
// closed box and in the open list; the mouse on the button, the items and
// the scroll bar; the list drawn over the dialog as a window of its own; and
// a worker thread's queries answered by the box's own thread.
#include "controls_fixture.h"
#include "gpi/desktop_surface.h"
#include "pm/controls/combobox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace controls_test;
using os2::controls::comboListWindow;

constexpr ULONG kList = 502, kEntry = 503;  // CBS_DROPDOWNLIST, CBS_DROPDOWN

std::vector<std::pair<USHORT, USHORT>> gNotes;  // WM_CONTROL: id, code

MRESULT EXPENTRY recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL) {
        gNotes.emplace_back(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
        return MRVOID;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

uint32_t pixelAt(LONG x, LONG y) {
    auto& d = os2::gpi::desktop();
    std::lock_guard lock(d.mutex());
    return d.pixels()[size_t(d.height() - 1 - y) * size_t(d.stride()) + size_t(x)] & 0xffffff;
}

class ComboBoxTest : public ControlsTest {
protected:
    void SetUp() override {
        dlg = keep(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, recordingProc, 0, 500, nullptr));
        ASSERT_NE(dlg, 0u);
        list = WinWindowFromID(dlg, kList);
        entry = WinWindowFromID(dlg, kEntry);
        ASSERT_NE(list, 0u);
        ASSERT_NE(entry, 0u);
        settle();
        gNotes.clear();
    }

    MRESULT send(ULONG id, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
        return WinSendDlgItemMsg(dlg, id, msg, mp1, mp2);
    }
    void fill(ULONG id, int n) {
        for (int i = 0; i < n; ++i) {
            const std::string t =
                n <= 24 ? std::string(1, char('C' + i)) + ":" : "item " + std::to_string(i);
            send(id, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t.c_str()));
        }
        gNotes.clear();
    }
    LONG selection(ULONG id) {
        return SHORT(SHORT1FROMMR(send(id, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))));
    }
    std::string text(HWND hwnd) {
        char sz[64] = "";
        WinQueryWindowText(hwnd, sizeof sz, sz);
        return sz;
    }
    void keyDown(USHORT vk, USHORT mods = 0) {
        key(vk, 0, mods);
        settle();
    }
    void typeChar(char c) {
        key(0, USHORT(c), 0);
        settle();
    }
    os2::controls::ComboLayout layoutOf(HWND combo) {
        return os2::controls::comboLayout(*os2::controls::comboOf(combo));
    }
    // The middle of item index of the open list, on the desktop.
    POINTL itemPoint(HWND combo, LONG index) {
        const auto l = layoutOf(combo);
        const LONG top = SHORT(SHORT1FROMMR(WinSendMsg(combo, LM_QUERYTOPINDEX, nullptr, nullptr)));
        const RECTL r = os2::controls::comboItemRect(l, top, index);
        return POINTL{l.list.xLeft + (r.xLeft + r.xRight) / 2,
                      l.list.yBottom + (r.yBottom + r.yTop) / 2};
    }
    POINTL buttonPoint(HWND combo) {
        const auto l = layoutOf(combo);
        const RECTL d = desktopRect(combo);
        return POINTL{d.xLeft + (l.button.xLeft + l.button.xRight) / 2,
                      d.yBottom + (l.button.yBottom + l.button.yTop) / 2};
    }

    using Notes = std::vector<std::pair<USHORT, USHORT>>;
    HWND dlg = 0, list = 0, entry = 0;
};

TEST_F(ComboBoxTest, ListMessagesAndTheirNotifications) {
    fill(kList, 4);  // C: D: E: F:
    EXPECT_EQ(LONGFROMMR(send(kList, LM_QUERYITEMCOUNT)), 4u);
    EXPECT_EQ(selection(kList), LIT_NONE);  // nothing preselected
    EXPECT_EQ(text(list), "");

    EXPECT_TRUE(LONGFROMMR(send(kList, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE))));
    EXPECT_EQ(gNotes, (Notes{{kList, CBN_LBSELECT}, {kList, CBN_EFCHANGE}}));
    EXPECT_EQ(selection(kList), 2);
    EXPECT_EQ(SHORT(SHORT1FROMMR(send(kList, LM_QUERYSELECTION, MPFROMSHORT(2)))), LIT_NONE);
    EXPECT_EQ(text(list), "E:");  // the field shows the selected item

    // the page's 3-byte buffer, and one too small
    char sz[3] = "xx";
    EXPECT_EQ(LONGFROMMR(send(kList, LM_QUERYITEMTEXT, MPFROM2SHORT(2, sizeof sz), MPFROMP(sz))),
              2u);
    EXPECT_STREQ(sz, "E:");
    EXPECT_EQ(LONGFROMMR(send(kList, LM_QUERYITEMTEXT, MPFROM2SHORT(3, 2), MPFROMP(sz))), 1u);
    EXPECT_STREQ(sz, "F");
    EXPECT_EQ(LONGFROMMR(send(kList, LM_QUERYITEMTEXT, MPFROM2SHORT(9, sizeof sz), MPFROMP(sz))),
              0u);
    EXPECT_STREQ(sz, "");
    EXPECT_EQ(LONGFROMMR(send(kList, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(0))), 2u);
    EXPECT_EQ(SHORT(SHORT1FROMMR(
                  send(kList, LM_SEARCHSTRING, MPFROM2SHORT(LSS_PREFIX, LIT_FIRST), MPFROMP("f")))),
              3);

    gNotes.clear();
    EXPECT_TRUE(LONGFROMMR(
        send(kList, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE))));  // again: no change
    EXPECT_FALSE(LONGFROMMR(send(kList, LM_SELECTITEM, MPFROMSHORT(7), MPFROMSHORT(TRUE))));
    EXPECT_EQ(gNotes, Notes{});
    EXPECT_EQ(SHORT(SHORT1FROMMR(send(kList, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP("A:")))), 0);
    EXPECT_EQ(selection(kList), 3);  // E: moved down one
    EXPECT_EQ(LONGFROMMR(send(kList, LM_DELETEITEM, MPFROMSHORT(3))), 4u);
    EXPECT_EQ(selection(kList), LIT_NONE);
    EXPECT_EQ(text(list), "");  // a drop-down list shows no selection
    EXPECT_EQ(gNotes, (Notes{{kList, CBN_EFCHANGE}}));

    EXPECT_TRUE(LONGFROMMR(send(kList, LM_DELETEALL)));
    EXPECT_EQ(LONGFROMMR(send(kList, LM_QUERYITEMCOUNT)), 0u);
}

TEST_F(ComboBoxTest, TheEntryFieldOfADropDownBox) {
    fill(kEntry, 3);
    WinSetFocus(HWND_DESKTOP, entry);
    settle();
    for (char c : std::string("ab")) typeChar(c);
    EXPECT_EQ(text(entry), "ab");
    keyDown(VK_BACKSPACE);
    keyDown(VK_LEFT);
    typeChar('x');
    EXPECT_EQ(text(entry), "xa");
    EXPECT_EQ(gNotes, (Notes{{kEntry, CBN_EFCHANGE},
                             {kEntry, CBN_EFCHANGE},
                             {kEntry, CBN_EFCHANGE},
                             {kEntry, CBN_EFCHANGE}}));
    EXPECT_TRUE(LONGFROMMR(send(kEntry, EM_QUERYCHANGED)));
    EXPECT_FALSE(LONGFROMMR(send(kEntry, EM_QUERYCHANGED)));
    EXPECT_EQ(selection(kEntry), LIT_NONE);  // typing selects nothing

    send(kEntry, EM_SETTEXTLIMIT, MPFROMSHORT(3));
    keyDown(VK_END);
    typeChar('1');
    typeChar('2');  // beyond the limit
    EXPECT_EQ(text(entry), "xa1");
    EXPECT_EQ(LONGFROMMR(send(kEntry, EM_QUERYSEL)), LONGFROMMR(MRFROM2SHORT(3, 3)));

    // the arrows choose an item and put its text in the field
    gNotes.clear();
    keyDown(VK_DOWN);
    EXPECT_EQ(selection(kEntry), 0);
    EXPECT_EQ(text(entry), "C:");
    EXPECT_EQ(gNotes, (Notes{{kEntry, CBN_LBSELECT}, {kEntry, CBN_EFCHANGE}}));
    // the program's text goes to the field and leaves the selection
    EXPECT_TRUE(WinSetWindowText(entry, "Q:"));
    EXPECT_EQ(text(entry), "Q:");
    EXPECT_EQ(selection(kEntry), 0);
    // the list's clearing leaves a drop-down box's text
    send(kEntry, LM_DELETEALL);
    EXPECT_EQ(text(entry), "Q:");
}

TEST_F(ComboBoxTest, KeysOfTheClosedBox) {
    fill(kList, 4);
    WinSetFocus(HWND_DESKTOP, list);
    settle();
    struct Step {
        USHORT vk;
        char ch;
        LONG selected;
    } steps[] = {
        {VK_DOWN, 0, 0}, {VK_DOWN, 0, 1}, {VK_UP, 0, 0}, {VK_UP, 0, 0},       {VK_END, 0, 3},
        {VK_HOME, 0, 0}, {0, 'e', 2},     {0, 'c', 0},   {VK_PAGEDOWN, 0, 3},
    };
    for (const Step& s : steps) {
        if (s.vk)
            keyDown(s.vk);
        else
            typeChar(s.ch);
        EXPECT_EQ(selection(kList), s.selected) << s.vk << " " << s.ch;
    }
    EXPECT_EQ(text(list), "F:");
    EXPECT_EQ(comboListWindow(list), 0u);  // none of these opened the list
    // Tab goes on to the next item of the dialog
    keyDown(VK_TAB);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), entry);
}

TEST_F(ComboBoxTest, KeysOfTheOpenList) {
    fill(kList, 4);
    send(kList, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));  // D:
    WinSetFocus(HWND_DESKTOP, list);
    settle();
    gNotes.clear();

    keyDown(VK_DOWN, KC_ALT);
    HWND drop = comboListWindow(list);
    ASSERT_NE(drop, 0u);
    EXPECT_TRUE(WinIsWindowVisible(drop));
    EXPECT_EQ(WinQueryWindow(drop, QW_PARENT),
              WinQueryDesktopWindow(0, 0));  // not clipped by the dialog
    EXPECT_EQ(WinQueryWindow(drop, QW_OWNER), list);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), drop);
    EXPECT_TRUE(LONGFROMMR(send(kList, CBM_ISLISTSHOWING)));
    keyDown(VK_DOWN);
    keyDown(VK_DOWN);
    EXPECT_EQ(selection(kList), 1);  // the highlight moves, the selection waits
    keyDown(VK_ENTER);
    EXPECT_EQ(comboListWindow(list), 0u);
    EXPECT_FALSE(WinIsWindow(0, drop));
    EXPECT_EQ(selection(kList), 3);
    EXPECT_EQ(text(list), "F:");
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), list);
    EXPECT_EQ(gNotes, (Notes{{kList, CBN_SHOWLIST},
                             {kList, CBN_LBSELECT},
                             {kList, CBN_EFCHANGE},
                             {kList, CBN_ENTER}}));

    // F4 opens; Esc closes it unchanged, and the dialog stays
    gNotes.clear();
    keyDown(VK_F4);
    ASSERT_NE(comboListWindow(list), 0u);
    keyDown(VK_HOME);
    keyDown(VK_ESC);
    EXPECT_EQ(comboListWindow(list), 0u);
    EXPECT_EQ(selection(kList), 3);
    EXPECT_TRUE(WinIsWindowVisible(dlg));
    EXPECT_EQ(gNotes, (Notes{{kList, CBN_SHOWLIST}}));

    // a letter moves the highlight, Alt+Up chooses it
    keyDown(VK_F4);
    typeChar('d');
    keyDown(VK_UP, KC_ALT);
    EXPECT_EQ(selection(kList), 1);
    // Tab closes the list and goes on
    keyDown(VK_F4);
    keyDown(VK_TAB);
    EXPECT_EQ(comboListWindow(list), 0u);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), entry);
}

TEST_F(ComboBoxTest, TheMouseOnTheButtonAndTheItems) {
    fill(kList, 4);
    POINTL b = buttonPoint(list);
    click(b.x, b.y);
    settle();
    ASSERT_NE(comboListWindow(list), 0u);  // the release of the opening press leaves it open
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), comboListWindow(list));
    POINTL e = itemPoint(list, 2);
    click(e.x, e.y);
    settle();
    EXPECT_EQ(comboListWindow(list), 0u);
    EXPECT_EQ(selection(kList), 2);
    EXPECT_EQ(gNotes, (Notes{{kList, CBN_SHOWLIST},
                             {kList, CBN_LBSELECT},
                             {kList, CBN_EFCHANGE},
                             {kList, CBN_ENTER}}));

    // pressed on the button, dragged to an item, let go there
    press(b.x, b.y);
    settle();
    POINTL d = itemPoint(list, 1);
    os2::pm::injectMouseMove(d.x, d.y);
    release(d.x, d.y);
    settle();
    EXPECT_EQ(selection(kList), 1);
    EXPECT_EQ(comboListWindow(list), 0u);

    // a click outside closes it unchanged; a second click on the button too
    click(b.x, b.y);
    settle();
    ASSERT_NE(comboListWindow(list), 0u);
    const RECTL dr = desktopRect(dlg);
    click(dr.xRight - 5, dr.yBottom + 5);
    settle();
    EXPECT_EQ(comboListWindow(list), 0u);
    click(b.x, b.y);
    settle();
    click(b.x, b.y);
    settle();
    EXPECT_EQ(comboListWindow(list), 0u);
    EXPECT_EQ(selection(kList), 1);
}

TEST_F(ComboBoxTest, AListThatScrolls) {
    fill(kList, 20);
    send(kList, LM_SELECTITEM, MPFROMSHORT(15), MPFROMSHORT(TRUE));
    WinSetFocus(HWND_DESKTOP, list);
    keyDown(VK_DOWN, KC_ALT);
    ASSERT_NE(comboListWindow(list), 0u);
    const auto l = layoutOf(list);
    ASSERT_TRUE(l.scrolls);
    ASSERT_EQ(l.rows, 8u);
    auto top = [&] { return SHORT(SHORT1FROMMR(send(kList, LM_QUERYTOPINDEX))); };
    EXPECT_EQ(top(), 8);  // the selected item is shown: rows 8 .. 15
    gNotes.clear();
    const RECTL up = l.lineUp;
    click(l.list.xLeft + (up.xLeft + up.xRight) / 2, l.list.yBottom + (up.yBottom + up.yTop) / 2);
    settle();
    EXPECT_EQ(top(), 7);
    EXPECT_EQ(gNotes, (Notes{{kList, CBN_LBSCROLL}}));
    // the thumb dragged to the bottom of the track
    const RECTL thumb = os2::controls::comboThumb(l, 20, 7);
    const LONG x = l.list.xLeft + (thumb.xLeft + thumb.xRight) / 2;
    press(x, l.list.yBottom + (thumb.yBottom + thumb.yTop) / 2);
    settle();
    os2::pm::injectMouseMove(x, l.list.yBottom + l.track.yBottom - 20);
    release(x, l.list.yBottom + l.track.yBottom - 20);
    settle();
    EXPECT_EQ(top(), 12);
    ASSERT_NE(comboListWindow(list), 0u);  // still open
    keyDown(VK_HOME);
    EXPECT_EQ(top(), 0);
    keyDown(VK_END);
    EXPECT_EQ(top(), 12);
    keyDown(VK_ESC);
}

TEST_F(ComboBoxTest, TheListIsDrawnOverTheDialog) {
    fill(kList, 20);
    WinSetFocus(HWND_DESKTOP, list);
    keyDown(VK_DOWN, KC_ALT);
    keyDown(VK_DOWN);  // item 0 highlighted
    HWND drop = comboListWindow(list);
    ASSERT_NE(drop, 0u);
    const RECTL box = desktopRect(list), dr = desktopRect(drop);
    // it reaches beyond the combo box's window
    EXPECT_TRUE(dr.yTop > box.yTop || dr.yBottom < box.yBottom);
    const auto l = layoutOf(list);
    const RECTL first = os2::controls::comboItemRect(l, 0, 0);
    EXPECT_EQ(pixelAt(dr.xLeft + first.xRight - 3, dr.yBottom + first.yBottom + 1),
              uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0)));
    const RECTL second = os2::controls::comboItemRect(l, 0, 1);
    EXPECT_EQ(pixelAt(dr.xLeft + second.xRight - 3, dr.yBottom + second.yBottom + 1),
              uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ENTRYFIELD, 0)));
    keyDown(VK_ESC);
}

TEST_F(ComboBoxTest, AWorkerThreadAsksTheBoxsThread) {
    fill(kList, 4);
    send(kList, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
    LONG got = -2;
    char sz[3] = "";
    std::thread worker([&] {
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        got = SHORT(SHORT1FROMMR(
            WinSendDlgItemMsg(dlg, kList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
        WinSendDlgItemMsg(dlg, kList, LM_QUERYITEMTEXT, MPFROM2SHORT(got, sizeof sz), MPFROMP(sz));
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    });
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        worker.join();
        done = true;
    });
    pumpUntil([&] { return done.load(); });
    watcher.join();
    EXPECT_EQ(got, 2);
    EXPECT_STREQ(sz, "E:");
}

}  // namespace
