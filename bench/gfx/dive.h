/* The DIVE video benchmarks: frame-buffer bandwidth, a frames-per-second
 * figure and two software animations of the screen image, each drawn by a
 * thread of its own straight into the frame buffer behind a full-screen
 * window. Full build only. */
#ifndef KORVEX_DIVE_BENCH_H
#define KORVEX_DIVE_BENCH_H

#include <os2/os2.h>
#include <os2/dive.h>

#define DIVE_CAPS_LENGTH   56 /* ulStructLen: the record's size */
#define DIVE_REQUIRED_MB   4
#define DIVE_PAINT_STACK   64000
#define DIVE_ID_WINDOW     8000
#define DIVE_CLASS         "KorvEX dive"
#define DIVE_TITLE         "KorvEx dive"
#define DIVE_FIRST_COUNT   10
#define DIVE_FINAL_SECONDS 10.0 /* bandwidth and FPS: a run this long is final */
#define DIVE_SHORT_SECONDS 0.1  /* shorter: count x 100 (warm-up: x 10) */
#define DIVE_AIM_SECONDS   11.0
#define DIVE_WARM_SECONDS  1.0 /* rotation and tilt warm-up */
#define DIVE_WARM_AIM      1.1
#define DIVE_ROT_STEP      0.35 /* radians per second's worth of frames */
#define DIVE_TILT_FRAMES   40
#define DIVE_TILT_SHIFT    20 /* lines and pixels at the edges */

/* a count of frames; 64 bits, so that x 100 cannot overflow */
typedef long long DIVECOUNT;

static_assert(sizeof(DIVE_CAPS) == DIVE_CAPS_LENGTH, "the DIVE_CAPS record is 56 bytes");

extern HWND hwndDive, hwndDiveFrame;
extern HAB bkHab;
extern TID tidDive;
extern DIVE_CAPS DiveCaps;
extern PBYTE pbFrameBuffer;
extern double dive_result;

/* the entry points: each runs its test in the DIVE window */
double zel_dive_bw(void);   /* bytes per second */
double zel_dive_ms12(void); /* the FPS row's figure: bytes per second too */
double zel_dive_rot(void);  /* frames per second */
double zel_dive_tilt(void); /* frames per second */

/* the window host */
ULONG dive_RunWindow(PFNTHREAD pfnPaint);
void dive_CloseWindow(void);
MRESULT EXPENTRY dive_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* TRUE when the adapter has at least lRequiredMB of video memory (OEMHLP$);
 * a failed open or IOCtl shows its message box and gives FALSE */
BOOL bCheckVideoMemory(LONG lRequiredMB);

/* the drawing routines */
void paint_videobw(ULONG ulArg);
void paint_ms12(ULONG ulArg);
void paint_rot(ULONG ulArg);
void paint_tilt(ULONG ulArg);

/* ---- pieces of the drawing routines, on any frame buffer ---- */

/* Renders llCount frames of a test. */
typedef void (*PFNDIVERUN)(DIVECOUNT llCount);

/* k of scroll frame llFrame on ulLines scan lines: 1 ... ulLines - 1, then
 * 1 again (0 on a screen of one line) */
ULONG dive_scroll_lines(DIVECOUNT llFrame, ULONG ulLines);
/* Scroll frame llFrame: the saved image moved down k lines, wrapped. */
void dive_scroll_frame(PBYTE pbDst, const BYTE *pbSaved, ULONG ulLines, ULONG ulScanBytes,
                       DIVECOUNT llFrame);

/* Bandwidth and FPS: timed runs from DIVE_FIRST_COUNT frames on until one
 * lasts DIVE_FINAL_SECONDS; the final count, its seconds in *pdSeconds. */
DIVECOUNT dive_calibrate(PFNDIVERUN pfnRun, double *pdSeconds);
/* Rotation and tilt: timed runs until one lasts DIVE_WARM_SECONDS. */
DIVECOUNT dive_warm_up(PFNDIVERUN pfnRun, double *pdSeconds);
/* the rotation's frames per unit of DIVE_ROT_STEP: frames / seconds of
 * the warm-up, truncated, and at least 1 */
DIVECOUNT dive_rot_rate(DIVECOUNT llFrames, double dSeconds);

/* Rotation frame at angle a: the saved image squeezed to 2h lines round
 * the middle (upside down where cos a < 0), blank above and below. */
void dive_rot_frame(PBYTE pbDst, const BYTE *pbSaved, ULONG ulLines, ULONG ulScanBytes, double a);

/* One tilt frame in place: left columns up, right ones down, upper lines
 * right, lower ones left, by up to DIVE_TILT_SHIFT at the edges, on
 * ulColumns x ulLines pixels of ulPixelBytes bytes. */
void dive_tilt_frame(PBYTE pb, ULONG ulColumns, ULONG ulLines, ULONG ulPixelBytes,
                     ULONG ulScanBytes);

#endif
