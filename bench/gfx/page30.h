/* Monitor page (dialog 30000): the colour wheel and the five full-screen
 * test pictures. */
#ifndef KORVEX_PAGE30_H
#define KORVEX_PAGE30_H

#define ID_PAGE30          30000
#define ID_CLRWHEEL_PAGE30 30001
#define ID_TESTPIC_PAGE30  30002
#define ID_MOIRE_PAGE30    30003
#define ID_WHITE_PAGE30    30004
#define ID_PUMP_PAGE30     30005
#define ID_LINES_PAGE30    30006
#define ID_STATUS_PAGE30   30011
#define ID_WHEEL_PAGE30    1 /* every wheel the page makes */

#define WHEEL_STYLE    0x0038 /* the control's own style bits */
#define WHEEL_X        50
#define WHEEL_Y        50
#define WHEEL_CX       200
#define WHEEL_CY       200
#define WHEEL_PAUSE_MS 3000

#endif
