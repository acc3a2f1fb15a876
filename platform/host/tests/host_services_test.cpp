// What the window manager tells its host: the main frame's title.
#include "host/host.h"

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
