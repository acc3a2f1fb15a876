// What the window manager tells its host: the main frame's title, the clipboard.
#include "host/host.h"
#include "pm/host_services.h"

#include <os2/os2.h>

#include <gtest/gtest.h>

TEST(HostServices, TheFirstFramesTitleReachesTheHostWindow) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(hmq);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_TASKLIST;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "", 0, 0, 0, &client);
    ASSERT_TRUE(frame);
    // The frame's text is code page 850; the host window's title UTF-8.
    WinSetWindowText(frame, "Pr\x81" "fger\x84t \x9a");
    EXPECT_EQ(os2::host::windowTitle(), "Pr\u00fc" "fger\u00e4t \u00dc");
    WinSetWindowText(frame, "KorvEX 1.31");
    EXPECT_EQ(os2::host::windowTitle(), "KorvEX 1.31");
    // A later top-level frame is not the main window.
    ULONG flags2 = FCF_TITLEBAR;
    HWND other = WinCreateStdWindow(HWND_DESKTOP, 0, &flags2, nullptr, "Other", 0, 0, 0, nullptr);
    ASSERT_TRUE(other);
    WinSetWindowText(other, "Other window");
    EXPECT_EQ(os2::host::windowTitle(), "KorvEX 1.31");
    WinDestroyWindow(other);
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

// The clipboard keeps the window manager's text as given and hands the
// display UTF-8 with LF line ends.
TEST(HostServices, ClipboardTextIsKeptAndGoesOutAsUtf8) {
    const std::string cp850 =
        "K\x81hler\r\nGr\xe1\xe1"
        "e \xc9\xcd\xbb\r\nend";
    os2::pm::hostServices().setClipboardText(cp850);
    EXPECT_EQ(os2::pm::hostServices().clipboardText(), cp850);
    EXPECT_EQ(os2::host::clipboardText(), cp850);
    EXPECT_EQ(os2::host::clipboardUtf8(cp850),
              "K\u00fchler\nGr\u00df\u00dfe \u2554\u2550\u2557\nend");
    EXPECT_EQ(os2::host::clipboardUtf8("a\rb\r\n"), "a\rb\n");  // only CR LF pairs change
}
