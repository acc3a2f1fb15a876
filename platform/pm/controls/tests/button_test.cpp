// Buttons by mouse and keyboard: notifications, commands and check states.
#include "controls_fixture.h"

namespace controls_test {
namespace {

// One message seen by the owner. For WM_CONTROL the code is the notification and pointer stays 0;
// for WM_COMMAND they are the command's source and whether the pointer caused it.
struct Note {
    ULONG msg;
    USHORT id;
    USHORT code;
    USHORT pointer;
};

// Global because the window procedure has no access to the fixture; SetUp empties it so that tests
// do not see each other's messages.
std::vector<Note> gNotes;

MRESULT EXPENTRY ownerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL) gNotes.push_back({msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), 0});
    if (msg == WM_COMMAND)
        gNotes.push_back({msg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)});
    // Recording does not consume the message; the default handling still takes place.
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class ButtonTest : public ControlsTest {
protected:
    void SetUp() override {
        gNotes.clear();
        WinRegisterClass(pm_.hab, "ButtonTestOwner", ownerProc, CS_CLIPCHILDREN, 0);
        owner_ = keep(WinCreateWindow(HWND_DESKTOP, "ButtonTestOwner", "", WS_VISIBLE, 100, 100,
                                      300, 200, 0, HWND_TOP, 1, nullptr, nullptr));
        ASSERT_TRUE(owner_);
    }

    HWND button(ULONG style, const char* text, ULONG id, LONG y) {
        // HWND_BOTTOM puts each new button behind the earlier ones, so the sibling order is the
        // order of creation. The radio group test relies on that for its groups and indexes.
        return WinCreateWindow(owner_, WC_BUTTON, text, style | WS_VISIBLE, 10, y, 120, 20, owner_,
                               HWND_BOTTOM, id, nullptr, nullptr);
    }

    // Counts exact matches only, so a double click notification is not mistaken for a click.
    size_t count(ULONG msg, USHORT id, USHORT code) {
        size_t n = 0;
        for (const Note& k : gNotes)
            if (k.msg == msg && k.id == id && k.code == code) ++n;
        return n;
    }

    ULONG checkOf(HWND b) { return SHORT1FROMMR(WinSendMsg(b, BM_QUERYCHECK, MPVOID, MPVOID)); }

    HWND owner_ = 0;
};

TEST_F(ButtonTest, ClicksToggleACheckBoxAndNotifyTheOwner) {
    HWND cb = button(BS_AUTOCHECKBOX, "All", 30, 150);
    ASSERT_TRUE(cb);
    settle();
    // An auto check box changes its own state, so after the owner is notified the check is tested
    // without the owner having set anything.
    click(cb);
    ASSERT_TRUE(pumpUntil([&] { return count(WM_CONTROL, 30, BN_CLICKED) == 1; }));
    EXPECT_EQ(checkOf(cb), 1u);
    pumpFor(600);  // not a double click
    click(cb);
    ASSERT_TRUE(pumpUntil([&] { return count(WM_CONTROL, 30, BN_CLICKED) == 2; }));
    EXPECT_EQ(checkOf(cb), 0u);
}

TEST_F(ButtonTest, ReleasingOutsideIsNoClick) {
    HWND cb = button(BS_AUTOCHECKBOX, "All", 30, 150);
    settle();
    POINTL c = centre(cb);
    press(c.x, c.y);
    // The capture shows that the press has arrived; the highlight is tested only after that.
    pumpUntil([&] { return WinQueryCapture(HWND_DESKTOP) == cb; });
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(cb, BM_QUERYHILITE, MPVOID, MPVOID)));
    // The button is 120 pels wide, so 200 pels right of its centre is well outside it.
    release(c.x + 200, c.y);
    pumpUntil([&] { return WinQueryCapture(HWND_DESKTOP) != cb; });
    settle();
    EXPECT_EQ(count(WM_CONTROL, 30, BN_CLICKED), 0u);
    EXPECT_EQ(checkOf(cb), 0u);
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(cb, BM_QUERYHILITE, MPVOID, MPVOID)));
}

TEST_F(ButtonTest, RadioClicksCheckOneButtonOfTheGroup) {
    HWND r1 = button(BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "idle", 40, 150);
    HWND r2 = button(BS_AUTORADIOBUTTON, "regular", 41, 120);
    HWND r3 = button(BS_AUTORADIOBUTTON, "time-crit", 42, 90);
    HWND other = button(BS_AUTORADIOBUTTON | WS_GROUP, "other group", 43, 60);
    // Checked before the first group is touched, so that a change leaking over the WS_GROUP border
    // would show.
    WinSendMsg(other, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    WinSendMsg(r1, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    settle();
    click(r3);
    ASSERT_TRUE(pumpUntil([&] { return count(WM_CONTROL, 42, BN_CLICKED) == 1; }));
    EXPECT_EQ(checkOf(r1), 0u);
    EXPECT_EQ(checkOf(r2), 0u);
    EXPECT_EQ(checkOf(r3), 1u);
    EXPECT_EQ(checkOf(other), 1u);  // another group keeps its check
    // The index counts from 0 within the group, so the third button is 2, although r1 was asked.
    // The cast to SHORT turns 0xffff into the -1 expected below when none is checked.
    EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendMsg(r1, BM_QUERYCHECKINDEX, MPVOID, MPVOID))), 2);
    // Checking one by message also clears the others, without a notification.
    WinSendMsg(r2, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    EXPECT_EQ(checkOf(r2), 1u);
    EXPECT_EQ(checkOf(r3), 0u);
    EXPECT_EQ(checkOf(other), 1u);
    EXPECT_EQ(count(WM_CONTROL, 41, BN_CLICKED), 0u);
    WinSendMsg(r2, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
    EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendMsg(r1, BM_QUERYCHECKINDEX, MPVOID, MPVOID))), -1);
}

TEST_F(ButtonTest, DoubleClickSendsBnDblclicked) {
    HWND r1 = button(BS_AUTORADIOBUTTON | WS_GROUP, "idle", 40, 150);
    settle();
    click(r1);
    // No pause here, unlike the check box test, so that the second click falls within the double
    // click time. It is then reported as BN_DBLCLICKED in place of a second BN_CLICKED.
    click(r1);
    ASSERT_TRUE(pumpUntil([&] { return count(WM_CONTROL, 40, BN_DBLCLICKED) == 1; }));
    EXPECT_EQ(count(WM_CONTROL, 40, BN_CLICKED), 1u);
    EXPECT_EQ(checkOf(r1), 1u);
}

TEST_F(ButtonTest, PushButtonPostsACommandWithItsSource) {
    HWND pb = button(BS_PUSHBUTTON, "Calc", 13003, 150);
    settle();
    click(pb);
    ASSERT_TRUE(pumpUntil([&] { return count(WM_COMMAND, 13003, CMDSRC_PUSHBUTTON) == 1; }));
    // Tells a real click from BM_CLICK below: both post the same id and source, and only this flag
    // differs.
    EXPECT_EQ(gNotes.back().pointer, TRUE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), pb);
    // BM_CLICK is no pointer click.
    WinSendMsg(pb, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
    ASSERT_TRUE(pumpUntil([&] { return count(WM_COMMAND, 13003, CMDSRC_PUSHBUTTON) == 2; }));
    EXPECT_EQ(gNotes.back().pointer, FALSE);
}

TEST_F(ButtonTest, DisabledButtonsIgnoreTheMouse) {
    // The two buttons are disabled in different ways, one by its style at creation and one by
    // WinEnableWindow afterwards.
    HWND pb = button(BS_PUSHBUTTON | WS_DISABLED, "Calc", 13003, 150);
    HWND cb = button(BS_AUTOCHECKBOX, "All", 30, 100);
    WinEnableWindow(cb, FALSE);
    settle();
    click(pb);
    pumpFor(600);
    click(cb);
    // Nothing is expected to arrive, so there is no condition to wait for; the queue is drained
    // before the list is checked for being empty.
    settle();
    EXPECT_TRUE(gNotes.empty());
    EXPECT_EQ(checkOf(cb), 0u);
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButton) {
    HWND cb = button(BS_AUTOCHECKBOX, "All", 30, 150);
    HWND three = button(BS_AUTO3STATE, "Three", 31, 120);
    WinSetFocus(HWND_DESKTOP, cb);
    key(VK_SPACE, ' ');
    ASSERT_TRUE(pumpUntil([&] { return checkOf(cb) == 1; }));
    EXPECT_EQ(count(WM_CONTROL, 30, BN_CLICKED), 1u);
    WinSetFocus(HWND_DESKTOP, three);
    // Three presses go through the whole cycle of a three-state button, 0 to 1 to 2 and back to 0.
    // Each state is awaited before the next key is sent.
    for (ULONG expected : {1u, 2u, 0u}) {
        key(VK_SPACE, ' ');
        ASSERT_TRUE(pumpUntil([&] { return checkOf(three) == expected; })) << expected;
    }
}

TEST_F(ButtonTest, SetCheckAnswersThePreviousState) {
    HWND cb = button(BS_CHECKBOX, "Manual", 32, 150);
    // The answer is the state before the call: 0 when the box is first checked, then 1 when it is
    // cleared again.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(cb, BM_SETCHECK, MPFROMSHORT(1), MPVOID)), 0u);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(cb, BM_SETCHECK, MPFROMSHORT(0), MPVOID)), 1u);
    // A plain check box only reports its click; the owner sets the state.
    settle();
    click(cb);
    ASSERT_TRUE(pumpUntil([&] { return count(WM_CONTROL, 32, BN_CLICKED) == 1; }));
    EXPECT_EQ(checkOf(cb), 0u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(cb, WM_QUERYDLGCODE, MPVOID, MPVOID)),
              ULONG(DLGC_BUTTON | DLGC_CHECKBOX));
}

}  // namespace
}  // namespace controls_test
