// Dialogs from compiled templates: placement, fonts, WM_INITDLG, the
// keyboard interface, modal loops and the item helpers.
#include "controls_fixture.h"

#include <atomic>
#include <cstring>

namespace controls_test {
namespace {

// One message as recordingProc saw it. What code and extra hold depends on msg, so entries are
// compared together with their message.
struct Seen {
    ULONG msg;
    USHORT id;
    USHORT code;  // notification code or command source
    ULONG extra;  // mp1 of WM_INITDLG / the pointer flag of WM_COMMAND
};

std::vector<Seen> gSeen;
PVOID gInitParams = nullptr;
BOOL gInitResult = FALSE;

// The dialog procedure shared by these tests. It notes the messages of interest and leaves the
// behaviour to the default procedure, so that a command still dismisses the dialog as usual.
MRESULT EXPENTRY recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        gSeen.push_back({msg, 0, 0, LONGFROMMP(mp1)});
        gInitParams = mp2;
        // TRUE tells the dialog that the procedure has dealt with the focus itself; FALSE lets it
        // go to the first tab stop.
        return MRFROMLONG(gInitResult);
    case WM_CONTROL: gSeen.push_back({msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), 0}); return MRVOID;
    case WM_COMMAND:
        gSeen.push_back({msg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)});
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default: return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

// Counts since SetUp, not since the last key, so a test that repeats an action has to expect the
// running total.
size_t countOf(ULONG msg, USHORT id, USHORT code) {
    size_t n = 0;
    for (const Seen& s : gSeen)
        if (s.msg == msg && s.id == id && s.code == code) ++n;
    return n;
}

class DialogTest : public ControlsTest {
protected:
    // WM_INITDLG arrives while the dialog is being loaded, so a test that wants another
    // gInitResult has to set it after this and before calling load.
    void SetUp() override {
        gSeen.clear();
        gInitParams = nullptr;
        gInitResult = FALSE;
    }

    HWND load(ULONG id, PVOID params = nullptr) {
        // keep registers the dialog for destruction in TearDown, which goes through the windows in
        // reverse order of creation.
        return keep(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, recordingProc, 0, id, params));
    }

    HWND item(HWND dlg, ULONG id) { return WinWindowFromID(dlg, id); }
    HWND focus() { return WinQueryFocus(HWND_DESKTOP); }
    ULONG check(HWND dlg, ULONG id) {
        return SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, MPVOID, MPVOID));
    }
};

TEST_F(DialogTest, ControlsSitAtTheirDialogUnitPositions) {
    int params = 42;
    HWND dlg = load(100, &params);
    ASSERT_TRUE(dlg);
    struct Case {
        ULONG id;
        LONG x, y, cx, cy;
    } cases[] = {{101, 5, 100, 40, 8},
                 {102, 5, 85, 40, 10},
                 {110, 60, 85, 40, 10},
                 {121, 50, 5, 30, 10},
                 {50, 130, 60, 40, 40}};
    for (const Case& c : cases) {
        // The size is mapped like a point. That gives the right extent because the mapping scales
        // from the origin. TRUE selects the direction from dialog units to pels.
        POINTL pts[2] = {{c.x, c.y}, {c.cx, c.cy}};
        ASSERT_TRUE(WinMapDlgPoints(HWND_DESKTOP, pts, 2, TRUE));
        SWP swp{};
        ASSERT_TRUE(WinQueryWindowPos(item(dlg, c.id), &swp)) << c.id;
        EXPECT_EQ(swp.x, pts[0].x) << c.id;
        EXPECT_EQ(swp.y, pts[0].y) << c.id;
        EXPECT_EQ(swp.cx, pts[1].x) << c.id;
        EXPECT_EQ(swp.cy, pts[1].y) << c.id;
    }
    POINTL frame[2] = {{10, 20}, {200, 120}};
    WinMapDlgPoints(HWND_DESKTOP, frame, 2, TRUE);
    SWP swp{};
    WinQueryWindowPos(dlg, &swp);
    EXPECT_EQ(swp.x, frame[0].x);
    EXPECT_EQ(swp.cx, frame[1].x);
    EXPECT_EQ(swp.cy, frame[1].y);
    EXPECT_TRUE(WinIsWindowVisible(dlg));
    EXPECT_TRUE(WinWindowFromID(dlg, FID_TITLEBAR));
    char title[32] = {};
    WinQueryWindowText(WinWindowFromID(dlg, FID_TITLEBAR), sizeof title, title);
    EXPECT_STREQ(title, "Test dialog");
}

TEST_F(DialogTest, FontsComeFromTheTemplate) {
    HWND dlg = load(100);
    ASSERT_TRUE(dlg);
    char font[32] = {};
    // QPF_NOINHERIT limits the query to the window's own parameters; a length of 0 means that it
    // has none.
    ASSERT_GT(WinQueryPresParam(dlg, PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, QPF_NOINHERIT),
              0u);
    EXPECT_STREQ(font, "8.Helv");
    ASSERT_GT(WinQueryPresParam(item(dlg, 102), PP_FONTNAMESIZE, 0, nullptr, sizeof font, font,
                                QPF_NOINHERIT),
              0u);
    EXPECT_STREQ(font, "10.Helv");
    // The label has none of its own and inherits the dialog's.
    EXPECT_EQ(WinQueryPresParam(item(dlg, 101), PP_FONTNAMESIZE, 0, nullptr, sizeof font, font,
                                QPF_NOINHERIT),
              0u);
    ASSERT_GT(WinQueryPresParam(item(dlg, 101), PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, 0),
              0u);
    EXPECT_STREQ(font, "8.Helv");
}

TEST_F(DialogTest, InitDialogGetsTheCreationDataAndTheFocusGoesToTheFirstTabStop) {
    int params = 7;
    HWND dlg = load(100, &params);
    ASSERT_TRUE(dlg);
    // No message has been pumped yet, so this also shows that WM_INITDLG is sent from within the
    // load call, and once.
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].msg, ULONG(WM_INITDLG));
    // mp1 carries the window that is about to get the focus, here the first tab stop.
    EXPECT_EQ(gSeen[0].extra, item(dlg, 102));
    EXPECT_EQ(gInitParams, &params);
    EXPECT_EQ(focus(), item(dlg, 102));
}

TEST_F(DialogTest, InitDialogReturningTrueKeepsTheFocusWhereItWas) {
    gInitResult = TRUE;
    // Read before loading, since it is the value that the load must not change.
    HWND before = focus();
    HWND dlg = load(100);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(focus(), before);
}

TEST_F(DialogTest, TabAndBacktabVisitTheTabStopsInOrder) {
    HWND dlg = load(100);
    ASSERT_TRUE(dlg);
    // 122 is disabled and left out; the radio group is one stop.
    const ULONG forward[] = {110, 120, 121, 102, 110};
    // The focus starts on 102, so the fourth step closes the circle and the fifth shows that the
    // order repeats.
    for (ULONG id : forward) {
        key(VK_TAB);
        // Input is injected asynchronously, so the focus is awaited; if it never gets there the
        // wait ends after three seconds and the test stops.
        ASSERT_TRUE(pumpUntil([&] { return focus() == item(dlg, id); })) << "tab to " << id;
    }
    // Starts on 110, where the forward pass ended, and goes once round the other way.
    const ULONG back[] = {102, 121, 120, 110};
    for (ULONG id : back) {
        key(VK_BACKTAB, 0, KC_SHIFT);
        ASSERT_TRUE(pumpUntil([&] { return focus() == item(dlg, id); })) << "backtab to " << id;
    }
}

TEST_F(DialogTest, ArrowKeysMoveTheCheckWithinTheRadioGroup) {
    HWND dlg = load(100);
    ASSERT_TRUE(dlg);
    WinSetFocus(HWND_DESKTOP, item(dlg, 110));
    struct Step {
        USHORT vk;
        // The third step wraps from the last button to the first and the fourth wraps back. Right
        // acts like Down.
        ULONG focusId;
    } steps[] = {{VK_DOWN, 111}, {VK_DOWN, 112}, {VK_DOWN, 110}, {VK_UP, 112}, {VK_RIGHT, 110}};
    for (const Step& s : steps) {
        key(s.vk);
        ASSERT_TRUE(pumpUntil([&] { return focus() == item(dlg, s.focusId); })) << s.focusId;
        for (ULONG id : {110, 111, 112}) EXPECT_EQ(check(dlg, id), id == s.focusId ? 1u : 0u) << id;
    }
    // The steps reach 112 twice, once going down and once wrapping up, and each arrival counts as
    // a click.
    EXPECT_EQ(countOf(WM_CONTROL, 112, BN_CLICKED), 2u);
    // An index within the group, where 110 is the first button. The cast to SHORT keeps a result
    // of -1, for no checked button, from looking like 65535.
    EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendDlgItemMsg(dlg, 110, BM_QUERYCHECKINDEX, MPVOID, MPVOID))),
              0);
    // Tab leaves the group and comes back to its checked button.
    WinSendDlgItemMsg(dlg, 111, BM_CLICK, MPVOID, MPVOID);
    key(VK_TAB);
    ASSERT_TRUE(pumpUntil([&] { return focus() == item(dlg, 120); }));
    key(VK_BACKTAB, 0, KC_SHIFT);
    ASSERT_TRUE(pumpUntil([&] { return focus() == item(dlg, 111); }));
}

TEST_F(DialogTest, EnterPressesTheDefaultOrFocusedButtonAndEscapeCancels) {
    HWND dlg = load(100);
    ASSERT_TRUE(dlg);
    // 102 is not a push button, so Enter has to go to the default button 121. With the focus on
    // 120 below, that button takes it instead.
    WinSetFocus(HWND_DESKTOP, item(dlg, 102));
    key(VK_NEWLINE);
    ASSERT_TRUE(pumpUntil([&] { return countOf(WM_COMMAND, 121, CMDSRC_PUSHBUTTON) == 1; }));
    WinSetFocus(HWND_DESKTOP, item(dlg, 120));
    key(VK_NEWLINE);
    ASSERT_TRUE(pumpUntil([&] { return countOf(WM_COMMAND, 120, CMDSRC_PUSHBUTTON) == 1; }));
    key(VK_ESC);
    // Escape has no button behind it, so the command source is CMDSRC_OTHER and not
    // CMDSRC_PUSHBUTTON.
    ASSERT_TRUE(pumpUntil([&] { return countOf(WM_COMMAND, DID_CANCEL, CMDSRC_OTHER) == 1; }));
    // A top-level dialog is dismissed by DID_CANCEL: hidden, not destroyed.
    EXPECT_TRUE(WinIsWindow(0, dlg));
    EXPECT_FALSE(WinIsWindowVisible(dlg));
}

TEST_F(DialogTest, MnemonicsPressButtonsAndLabelsFocusTheNextItem) {
    HWND dlg = load(100);
    ASSERT_TRUE(dlg);
    // The focus is first put elsewhere, so that its arrival on 102 can be seen.
    WinSetFocus(HWND_DESKTOP, item(dlg, 121));
    key(0, 'a', KC_ALT);
    ASSERT_TRUE(pumpUntil([&] { return check(dlg, 102) == 1; }));
    EXPECT_EQ(focus(), item(dlg, 102));
    key(0, 'l', KC_ALT);
    ASSERT_TRUE(pumpUntil([&] { return countOf(WM_COMMAND, 120, CMDSRC_PUSHBUTTON) == 1; }));
    WinSetFocus(HWND_DESKTOP, item(dlg, 121));
    key(0, 'n', KC_ALT);
    ASSERT_TRUE(pumpUntil([&] { return focus() == item(dlg, 102); }));
    // The box was checked by the first mnemonic; a second click would have cleared it to 0.
    EXPECT_EQ(check(dlg, 102), 1u);  // moving there does not click it
}

// An ordinary window that holds a child dialog; it takes Tab when told to.
bool gOwnerTakesTab = false;
// Counts the Tab and Backtab presses that the dialog handed up to its owner.
int gOwnerTabs = 0;
MRESULT EXPENTRY holderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The virtual key field of mp2 counts just when KC_VIRTUALKEY is set. Releases are left out,
    // or one key would be counted twice.
    if (msg == WM_CHAR && (SHORT1FROMMP(mp1) & KC_VIRTUALKEY) && !(SHORT1FROMMP(mp1) & KC_KEYUP) &&
        (SHORT2FROMMP(mp2) == VK_TAB || SHORT2FROMMP(mp2) == VK_BACKTAB)) {
        ++gOwnerTabs;
        if (gOwnerTakesTab) return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(DialogTest, ChildDialogLeavesTheEndOfItsTabOrderToItsOwner) {
    WinRegisterClass(pm_.hab, "DlgTestHolder", holderProc, 0, 0);
    for (bool takes : {false, true}) {
        SCOPED_TRACE(takes ? "the owner takes Tab" : "nobody above takes Tab");
        gOwnerTakesTab = takes;
        gOwnerTabs = 0;
        HWND holder = keep(WinCreateWindow(HWND_DESKTOP, "DlgTestHolder", "", WS_VISIBLE, 0, 0, 400,
                                           300, 0, HWND_TOP, 1, nullptr, nullptr));
        // Not registered with keep: the dialog is a child of holder and goes when that is
        // destroyed.
        HWND dlg = WinLoadDlg(holder, holder, recordingProc, 0, 400, nullptr);
        ASSERT_TRUE(dlg);
        WinSetFocus(HWND_DESKTOP, item(dlg, 402));
        key(VK_TAB);  // within the tab order: the dialog's own
        // A fixed time instead of a condition, because in the case where the owner takes the key
        // nothing in the focus changes that could be awaited.
        pumpFor(20);
        EXPECT_EQ(focus(), item(dlg, 403));
        EXPECT_EQ(gOwnerTabs, 0);
        key(VK_TAB);  // past the last stop: the owner's first
        pumpFor(20);
        EXPECT_EQ(gOwnerTabs, 1);
        // If the owner takes the key, the focus stays on the last stop 403; if not, the dialog
        // wraps round to its first, 401.
        EXPECT_EQ(focus(), item(dlg, takes ? 403 : 401));
        WinSetFocus(HWND_DESKTOP, item(dlg, 401));
        key(VK_BACKTAB, 0, KC_SHIFT);  // before the first
        pumpFor(20);
        EXPECT_EQ(gOwnerTabs, 2);
        // The mirror image: 401 keeps the focus when the owner takes the key, otherwise it wraps
        // to 403.
        EXPECT_EQ(focus(), item(dlg, takes ? 401 : 403));
    }
}

TEST_F(DialogTest, ModalDialogEndsWithTheKeyThatDismissedIt) {
    struct Case {
        USHORT vk;
        ULONG result;
    } cases[] = {{VK_NEWLINE, DID_OK}, {VK_ESC, DID_CANCEL}};
    for (const Case& c : cases) {
        std::atomic<bool> stop{false};
        // WinDlgBox does not return until the dialog is dismissed, so the key has to come from a
        // second thread.
        std::thread typist([&] {
            // Waits for the dialog, then types into it.
            for (int i = 0; i < 3000 && !stop; ++i) {
                if (findWindow("#1", "Modal")) {
                    key(c.vk);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        ULONG result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingProc, 0, 200, nullptr);
        // Ends the typist's polling if the dialog never appeared; it has to be set before join,
        // which would otherwise wait for the whole loop.
        stop = true;
        typist.join();
        EXPECT_EQ(result, c.result);
        // Unlike the dialog from WinLoadDlg, which is just hidden, the modal one has to be gone
        // once the call returns.
        EXPECT_FALSE(findWindow("#1", "Modal"));
    }
}

TEST_F(DialogTest, ItemTextHelpers) {
    HWND dlg = load(100);
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(WinSetDlgItemText(dlg, 130, "calculating"));
    char buf[32] = {};
    // The 11 characters of the word, without the terminator.
    EXPECT_EQ(WinQueryDlgItemText(dlg, 130, sizeof buf, buf), 11u);
    EXPECT_STREQ(buf, "calculating");
    EXPECT_EQ(WinQueryDlgItemTextLength(dlg, 130), 11);
    // -12 passes as the unsigned value 65524; the TRUE makes it signed again, so the item shows
    // -12.
    EXPECT_TRUE(WinSetDlgItemShort(dlg, 130, USHORT(-12), TRUE));
    SHORT v = 0;
    EXPECT_TRUE(WinQueryDlgItemShort(dlg, 130, &v, TRUE));
    EXPECT_EQ(v, -12);
    EXPECT_FALSE(WinQueryDlgItemShort(dlg, 130, &v, FALSE));  // negative is no unsigned short
    // Digits followed by something else are refused as a whole, not read as 12.
    WinSetDlgItemText(dlg, 130, "12x");
    EXPECT_FALSE(WinQueryDlgItemShort(dlg, 130, &v, TRUE));
    EXPECT_EQ(WinEnumDlgItem(dlg, 0, EDI_FIRSTTABITEM), item(dlg, 102));
    // Started from the middle button 111, so the first and the last of the group both differ from
    // the window passed in.
    EXPECT_EQ(WinEnumDlgItem(dlg, item(dlg, 111), EDI_FIRSTGROUPITEM), item(dlg, 110));
    EXPECT_EQ(WinEnumDlgItem(dlg, item(dlg, 111), EDI_LASTGROUPITEM), item(dlg, 112));
}

TEST_F(DialogTest, LoadFailuresSetTheLastError) {
    EXPECT_FALSE(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, recordingProc, 0, 999, nullptr));
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(pm_.hab)), PMERR_RESOURCE_NOT_FOUND);
    // Template 300 exists, but one of its window classes does not, so the load fails part of the
    // way through. That is why the window tree is searched for leftovers afterwards.
    EXPECT_FALSE(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, recordingProc, 0, 300, nullptr));
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(pm_.hab)), PMERR_CLASS_NOT_FOUND);
    // Nothing of the failed dialog is left.
    for (const auto& w : os2::pm::windowTree()) EXPECT_NE(w.id, 300u);
}

TEST(Resources, DosGetResourceReturnsTheBytesOfTheFile) {
    PVOID p = nullptr;
    ASSERT_EQ(DosGetResource(0, 1024, 7, &p), 0u);
    ULONG size = 0;
    ASSERT_EQ(DosQueryResourceSize(0, 1024, 7, &size), 0u);
    // 15 characters and a line end make 17, 8 more and a line end make 27.
    EXPECT_EQ(size, 27u);
    EXPECT_EQ(std::string(static_cast<const char*>(p), size), "REM \"Statement\"\r\nline two\r\n");
    // A terminator follows the data but is not part of the reported size, so text can be used as a
    // C string.
    EXPECT_EQ(static_cast<const char*>(p)[size], '\0');
    EXPECT_EQ(DosFreeResource(p), 0u);
    EXPECT_EQ(DosGetResource(0, 1024, 8, &p), ULONG(ERROR_RESOURCE_NOT_FOUND));
    EXPECT_EQ(DosGetResource(0, 1024, 7, nullptr), ULONG(ERROR_INVALID_PARAMETER));
    int local = 0;
    // An address that did not come from DosGetResource is refused with an error.
    EXPECT_EQ(DosFreeResource(&local), ULONG(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace controls_test
