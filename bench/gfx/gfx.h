/* The graphics benchmark engine: eight drawing tests, each drawn for at
 * least ten seconds into a test window of its own by a drawing thread. */
#ifndef KORVEX_GFX_H
#define KORVEX_GFX_H

#include <os2/os2.h>

#define GFX_CX            640 /* the drawing area, (0,0)-(640,460) */
#define GFX_CY            460
#define GFX_FIRST_COUNT   100
#define GFX_FINAL_SECONDS 10.0 /* a run at least this long is final */
#define GFX_SHORT_SECONDS 0.1  /* a run shorter than this: count x 100 */
#define GFX_AIM_SECONDS   11.0 /* what a rescaled run is sized for */
#define GFX_SETTLE_MS     200
#define GFX_PAINT_STACK   64000
#define GFX_ID_TESTWINDOW 8000
#define GFX_CLASS         "KorvEx"

/* pixels counted per iteration */
#define GFX_LINE_PIXELS 458
#define GFX_BOX_PIXELS  (458 * 638)
#define GFX_BLIT_SIDE   303
#define GFX_BLIT_PIXELS (GFX_BLIT_SIDE * GFX_BLIT_SIDE)
#define GFX_CIRCUIT     988 /* transfers once round the window */

#define GFX_TEXT        "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0123456789-+!@#$%^&*()"
#define GFX_TEXT_LENGTH 74

/* a count of iterations; 64 bits, so that x 100 cannot overflow */
typedef long long GFXCOUNT;

extern HWND hwndTest;
extern HWND hwndTestFrame;
extern HAB habTest;
extern HMQ hmqTest;
extern TID tidPaint;
extern double gfx_result;

/* the entry points: each runs its test in its own window and returns
 * pixels per second */
double zel_gfx_dlines(void);
double zel_gfx_hlines(void);
double zel_gfx_vlines(void);
double zel_gfx_textrender(void);
double zel_gfx_patrect(void);
double zel_gfx_fillrect(void);
double zel_gfx_bitblitss(void);
double zel_gfx_bitblitms(void);

/* the test window host */
ULONG run_test_window(PFNTHREAD pfnPaint);
void close_test_window(void);
MRESULT EXPENTRY test_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* the drawing routines: threads that draw into hwndTest, leave their rate
 * in gfx_result and post WM_QUIT to hwndTest */
void paint_dlines(ULONG ulArg);
void paint_hlines(ULONG ulArg);
void paint_vlines(ULONG ulArg);
void paint_text(ULONG ulArg);
void paint_patrect(ULONG ulArg);
void paint_fillrect(ULONG ulArg);
void paint_bitblitss(ULONG ulArg);
void paint_bitblitms(ULONG ulArg);

/* The user closed a test window, or the text test has no font: the program
 * ends with exit code 1, its settings saved first as on a normal close. */
void gfx_end_program(void);

/* ---- pieces of the drawing routines ---- */

/* Draws llCount iterations of a test. */
typedef void (*PFNGFXRUN)(HPS hps, GFXCOUNT llCount);

/* The count of the run after one of llCount iterations that lasted dSeconds
 * (not final): x 100 under GFX_SHORT_SECONDS, else sized for
 * GFX_AIM_SECONDS, truncated. */
GFXCOUNT gfx_next_count(GFXCOUNT llCount, double dSeconds);

/* Timed runs from GFX_FIRST_COUNT on until one lasts GFX_FINAL_SECONDS:
 * pfnBefore (if any) before each run, outside its timed span. Returns the
 * final run's count; its seconds go to *pdSeconds. */
GFXCOUNT gfx_calibrate(HPS hps, PFNGFXRUN pfnRun, PFNGFXRUN pfnBefore, double *pdSeconds);

/* The colour interval of the line and box tests: count / 10 of the latest
 * run, 10 before the first. */
extern LONG lGfxColorInterval;

/* After one iteration: when *pk has reached lInterval, the next colour
 * (CLR_BLUE, CLR_RED, CLR_PINK, CLR_GREEN, CLR_CYAN, CLR_YELLOW by *pn),
 * *pn + 1 and *pk back to 0; otherwise 0 (no change) and *pk + 1. */
LONG gfx_cycle_color(LONG *pk, LONG *pn, LONG lInterval);

/* The block transfer llIndex (from 0) of a timed run: its target's and, for
 * screen to screen, its source's lower-left corner. */
void gfx_blit_path(GFXCOUNT llIndex, PPOINTL pptlTarget, PPOINTL pptlSource);

/* llCount iterations of the box tests from the current position (1, 1):
 * a box to (638, 458) and one back to (1, 1), each over the whole area */
void gfx_run_boxes(HPS hps, GFXCOUNT llCount);

/* Where string i of a text run is drawn with a font of lH rows: *plOffset
 * (0 at the start of the run) first moves on by lH + 3 and wraps at
 * 460 - 3 lH; the string goes that far below y = 460 - 2 lH. */
void gfx_text_position(GFXCOUNT llIndex, LONG *plOffset, LONG lH, PPOINTL pptl);

#endif
