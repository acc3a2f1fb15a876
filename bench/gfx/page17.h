/* DIVE benchmark page (dialog 17000): bandwidth, rotation, tilt and frames
 * per second of the frame buffer, one row each. Full build only. */
#ifndef KORVEX_PAGE17_H
#define KORVEX_PAGE17_H

#include "bench/common/benchpage.h"

#define ID_PAGE17        17000
#define ID_CNR_PAGE17    17001
#define ID_LOG_PAGE17    17002
#define ID_CALC_PAGE17   17003
#define ID_STATUS_PAGE17 17004
#define ID_RB1_PAGE17    17010 /* Dive BW; 17011 FPS, 17012 rot, 17013 tilt */
#define ID_ALL_PAGE17    17020
#define DIVE_TESTS       4

#define DIVE_MEMORY_REFUSED "Not enough Video Memory to run test. Required: 4mb"

/* in run order: bandwidth, rotation, tilt, FPS; aidDiveRadio[i] selects
 * aDiveTests[i] */
extern const BENCHTEST aDiveTests[DIVE_TESTS];
extern const ULONG aidDiveRadio[DIVE_TESTS];
extern const BENCHPAGE bpDive;

extern PBENCHRECORD pusrrec17, pusrrecA_17;
extern HWND hwndST1_NBS17, hwndRB1_NBS17, hwndRB2_NBS17, hwndRB3_NBS17, hwndRB4_NBS17,
    hwndAC1_NBS17;

void Page17Function(void *pArg);

/* Calc: the video memory check first, then the page's Calc. */
BOOL DiveCalc(HWND hwndPage);

#endif
