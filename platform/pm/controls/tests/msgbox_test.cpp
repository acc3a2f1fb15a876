// WinMessageBox: answers by mouse and keyboard, modality, sent messages
// served while it is open, sizing to its text.
#include "controls_fixture.h"

#include <atomic>

namespace controls_test {
namespace {

std::atomic<int> gPings{0};

// Answers WM_USER with a value other than 0, so that a real reply can be told from a send that
// came back with nothing.
MRESULT EXPENTRY pingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER) {
        ++gPings;
        return MRFROMLONG(0x1234);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Another thread that waits for the box titled caption and then acts on it.
class BoxDriver {
public:
    // WinMessageBox doesn't return until the box is answered, so the driver has to be started
    // before the call. The action runs on the driver's thread. What it captures by reference must
    // be declared before the driver, so that it is still there when the destructor joins.
    template <class F>
    BoxDriver(const char* caption, F action)
        : thread_([this, caption, action] {
              // Looks about once a millisecond, up to 5000 times, and then gives up without
              // acting.
              for (int i = 0; i < 5000 && !stop_; ++i) {
                  HWND box = findWindow("#1", caption);
                  if (box) {
                      // The box can be found before it has finished opening, so it gets another 20
                      // ms before the action touches it.
                      std::this_thread::sleep_for(std::chrono::milliseconds(20));
                      action(box);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~BoxDriver() {
        // Set before the join, so that a driver whose box never came up ends at its next look and
        // doesn't use up its tries.
        stop_ = true;
        thread_.join();
    }

private:
    // Declared before thread_, because members are built in this order and the thread reads the
    // flag as soon as it starts.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

HWND buttonOf(HWND box, ULONG id) { return WinWindowFromID(box, id); }

class MessageBoxTest : public ControlsTest {};

TEST_F(MessageBoxTest, ReturnsTheButtonClicked) {
    struct Case {
        ULONG style;
        ULONG press;
    } cases[] = {{MB_OKCANCEL | MB_ICONQUESTION, MBID_CANCEL},
                 {MB_OKCANCEL | MB_ICONQUESTION, MBID_OK},
                 {MB_YESNO | MB_ICONEXCLAMATION, MBID_NO},
                 {MB_ENTER | MB_ERROR, MBID_ENTER}};
    for (const Case& c : cases) {
        // Each case has its own driver, joined at the end of the pass, so an old driver can't
        // answer the next box of the same title.
        BoxDriver driver("Question", [&](HWND box) { click(buttonOf(box, c.press)); });
        ULONG r = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Really?", "Question", 1, c.style);
        EXPECT_EQ(r, c.press);
    }
}

TEST_F(MessageBoxTest, KeyboardAnswersWithDefaultAndEscape) {
    // Enter takes the default button, the first one unless MB_DEFBUTTON2 moves it. Escape takes
    // Cancel where there is one, OK in a box with OK alone, and No in a Yes/No box.
    struct Case {
        ULONG style;
        USHORT vk;
        ULONG answer;
    } cases[] = {{MB_OKCANCEL, VK_NEWLINE, MBID_OK},
                 {MB_OKCANCEL | MB_DEFBUTTON2, VK_NEWLINE, MBID_CANCEL},
                 {MB_OKCANCEL, VK_ESC, MBID_CANCEL},
                 {MB_OK | MB_INFORMATION, VK_ESC, MBID_OK},
                 {MB_YESNO, VK_ESC, MBID_NO}};
    for (const Case& c : cases) {
        BoxDriver driver("Keys", [&](HWND) { key(c.vk); });
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Press a key", "Keys", 1, c.style),
                  c.answer);
    }
}

TEST_F(MessageBoxTest, ServesSentMessagesAndDisablesTheOwnerWhileOpen) {
    WinRegisterClass(pm_.hab, "PingTarget", pingProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    HWND client = 0;
    HWND owner = keep(WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "PingTarget", "Owner", 0,
                                         0, 0, &client));
    ASSERT_TRUE(owner);
    WinSetWindowPos(owner, HWND_TOP, 50, 50, 500, 400, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    gPings = 0;
    std::atomic<ULONG> answer{0};
    std::atomic<bool> ownerDisabled{false};
    // Created after the variables and windows it refers to, so it is joined before they go.
    BoxDriver driver("Busy", [&](HWND box) {
        // A worker with its own queue sends to a window of the busy thread.
        PmThread worker;
        // The window's thread is inside WinMessageBox at this point. The send can return only if
        // the box's own message loop also serves messages sent to other windows of its thread.
        answer = LONGFROMMR(WinSendMsg(client, WM_USER, MPVOID, MPVOID));
        ownerDisabled = !WinIsWindowEnabled(owner);
        // The box sits over the middle of its owner.
        SWP b{}, o{};
        WinQueryWindowPos(box, &b);
        WinQueryWindowPos(owner, &o);
        // A box off centre is reported by clearing the same flag. One pel is allowed because
        // halving an odd width or position rounds.
        if (std::abs((b.x + b.cx / 2) - (o.x + o.cx / 2)) > 1) ownerDisabled = false;
        // Comes last, since it closes the box and with it the state that was being looked at.
        click(buttonOf(box, MBID_OK));
    });
    ULONG r =
        WinMessageBox(HWND_DESKTOP, client, "A worker is running.", "Busy", 1, MB_OK | MB_MOVEABLE);
    EXPECT_EQ(r, ULONG(MBID_OK));
    EXPECT_EQ(answer.load(), 0x1234u);
    EXPECT_EQ(gPings.load(), 1);
    EXPECT_TRUE(ownerDisabled.load());
    EXPECT_TRUE(WinIsWindowEnabled(owner));
}

TEST_F(MessageBoxTest, LongTextWrapsAndTheBoxGrowsWithIt) {
    std::string longText;
    // Forty words make 270 characters, with blanks where the lines can break.
    for (int i = 0; i < 40; ++i) longText += "word" + std::to_string(i) + " ";
    SWP shortBox{}, longBox{};
    LONG shortTextHeight = 0, longTextHeight = 0;
    for (int pass = 0; pass < 2; ++pass) {
        SWP* out = pass ? &longBox : &shortBox;
        LONG* th = pass ? &longTextHeight : &shortTextHeight;
        // The driver's thread writes the sizes through out and th. They are read after the loop,
        // when the driver of each pass has been joined.
        BoxDriver driver("Sizes", [&](HWND box) {
            WinQueryWindowPos(box, out);
            SWP t{};
            WinQueryWindowPos(WinWindowFromID(box, 0x7f00), &t);
            *th = t.cy;
            key(VK_NEWLINE);
        });
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, pass ? longText.c_str() : "Short.", "Sizes", 1,
                      MB_OK);
    }
    RECTL desk;
    WinQueryWindowRect(HWND_DESKTOP, &desk);
    EXPECT_GT(longBox.cx, shortBox.cx);
    // The width is bounded by two thirds of the desktop and 100 pels more: on a desktop 1024 wide
    // that is 682 + 100 = 782.
    EXPECT_LE(longBox.cx, (desk.xRight * 2) / 3 + 100);
    EXPECT_GT(longTextHeight, 2 * shortTextHeight);  // several lines
    EXPECT_GT(longBox.cy, shortBox.cy);
    // Centred on the desktop.
    EXPECT_NEAR(shortBox.x + shortBox.cx / 2, desk.xRight / 2, 1);
}

TEST_F(MessageBoxTest, OnlyAMoveableBoxFollowsItsTitleBar) {
    struct Case {
        ULONG style;
        bool moves;
    } cases[] = {{MB_OK | MB_MOVEABLE, true}, {MB_OK, false}};
    for (const Case& c : cases) {
        // Starts at -1, which neither case expects, so a driver that never got to measure can't
        // pass for a box that stayed put.
        std::atomic<LONG> dx{-1};
        BoxDriver driver("Drag", [&](HWND box) {
            SWP before{}, after{};
            WinQueryWindowPos(box, &before);
            POINTL t = centre(WinWindowFromID(box, FID_TITLEBAR));
            press(t.x, t.y);
            os2::pm::injectMouseMove(t.x + 30, t.y);
            // The button comes up 10 pels beyond the last move. The expected 40 thus includes the
            // place of the release, not just the 30 of the move.
            release(t.x + 40, t.y);
            for (int i = 0; i < 300; ++i) {
                WinQueryWindowPos(box, &after);
                // A moveable box is watched until it moves, for at most 300 looks of 2 ms. For a
                // fixed box there is no event to wait for, so about 200 ms without a change are
                // taken as proof.
                if (after.x != before.x || (!c.moves && i > 100)) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            dx = after.x - before.x;
            click(buttonOf(box, MBID_OK));
        });
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Drag me", "Drag", 1, c.style),
                  ULONG(MBID_OK));
        EXPECT_EQ(dx.load(), c.moves ? 40 : 0);
    }
}

TEST_F(MessageBoxTest, WorksOnAThreadWithoutAQueue) {
    std::atomic<ULONG> r{0};
    BoxDriver driver("Worker", [&](HWND box) { click(buttonOf(box, MBID_OK)); });
    // This thread calls neither WinInitialize nor WinCreateMsgQueue, so WinMessageBox has to
    // manage without a queue of the caller's.
    std::thread t([&] {
        r = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "From a worker", "Worker", 1, MB_OK);
    });
    t.join();
    EXPECT_EQ(r.load(), ULONG(MBID_OK));
}

}  // namespace
}  // namespace controls_test
