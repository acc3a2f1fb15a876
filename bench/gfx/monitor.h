/* The monitor test pictures: five full-screen pictures for adjusting a
 * display, each drawn by a thread of its own into a window that covers the
 * desktop and stays until a key is pressed. */
#ifndef KORVEX_MONITOR_H
#define KORVEX_MONITOR_H

#include <os2/os2.h>

#define MONITOR_ID_WINDOW 9000
#define MONITOR_CLASS     "KorvEx"
#define MONITOR_STACK     64000
#define PUMP_CYCLES       20
#define PUMP_PAUSE_MS     300

extern HWND hwndMonitor;
extern HWND hwndMonitorFrame;
extern HAB habMonitor;
extern TID tidMonitor;

/* Each shows its picture and returns when a key has closed it. */
void monitor_TestPicture(void);
void monitor_TestMoire(void);
void monitor_TestWhite(void);
void monitor_TestPump(void);
void monitor_TestLines(void);

/* Shows the full-screen window, starts pfnPicture on a drawing thread and
 * runs the calling thread's messages until a key closes the picture. The
 * drawing thread has ended when it returns. */
void monitor_RunWindow(PFNTHREAD pfnPicture);
MRESULT EXPENTRY MonitorWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* The picture routines: drawing threads that draw once into hwndMonitor
 * and return. */
void TestPicture(ULONG ulArg);
void TestPictureMoire(ULONG ulArg);
void TestPictureWhite(ULONG ulArg);
void TestPicturePump(ULONG ulArg);
void TestPictureLines(ULONG ulArg);

/* Pump's pause between two flashes: TRUE when the picture has been closed
 * meanwhile (it then returns at once), so that nothing is drawn into a
 * window that is gone. */
BOOL monitor_PauseOrClosed(ULONG ulMs);

#endif
