/* Graphic benchmark page (dialog 15000): the eight drawing tests, one row
 * each in millions of pixels per second. */
#ifndef KORVEX_PAGE15_H
#define KORVEX_PAGE15_H

#include "bench/common/benchpage.h"

#define ID_PAGE15        15000
#define ID_CNR_PAGE15    15001
#define ID_LOG_PAGE15    15002
#define ID_CALC_PAGE15   15003
#define ID_STATUS_PAGE15 15004
#define ID_RB1_PAGE15    15010
#define ID_ALL_PAGE15    15030
#define GFX_TESTS        8

extern const BENCHTEST aGfxTests[GFX_TESTS];
extern const BENCHPAGE bpGfx;

extern PBENCHRECORD pusrrec15, pusrrecA_15;
extern HWND hwndST1_NBS15, hwndAC1_NBS15;
extern HWND hwndRB1_NBS15, hwndRB2_NBS15, hwndRB3_NBS15, hwndRB4_NBS15, hwndRB5_NBS15,
    hwndRB6_NBS15, hwndRB7_NBS15, hwndRB8_NBS15;

void Page15Function(void *pArg);

#endif
