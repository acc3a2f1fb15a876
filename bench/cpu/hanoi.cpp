/* Towers of Hanoi: trials with 16, 17, ... disks, each timed on its own, up
 * to 30 disks or the first trial of 30 seconds. */
#include "bench/cpu/cpukernels.h"

#include "bench/common/benchclock.h"
#include "bench/cpu/window.h"

#define HANOI_FIRST_DISKS   16
#define HANOI_LAST_DISKS    30
#define HANOI_LONGEST_TRIAL 30.0

LONG alHanoiPeg[4];
LONG lHanoiMoves;
double adHanoiTime[3];
double dHanoiRate;
LONG lHanoiTrials;
LONG lHanoiTimedTrials;
LONG alHanoiRepeats[HANOI_MOST_TRIALS];

/* lDisks moved from peg 1 to peg 3; the move counter counts this tower */
static void HanoiTower(LONG lDisks)
{
    alHanoiPeg[0] = 0;
    alHanoiPeg[1] = lDisks;
    alHanoiPeg[2] = 0;
    alHanoiPeg[3] = 0;
    lHanoiMoves = 0;
    hanoi_move(lDisks, 1, 3);
}

/* lRepeats towers of lDisks in one window: its seconds; the moves of all
 * of them go to *pllMoves */
static double HanoiWindow(LONG lDisks, LONG lRepeats, long long *pllMoves)
{
    LONG i;

    *pllMoves = 0;
    sieve_time(adHanoiTime);
    for (i = 0; i < lRepeats; i++) {
        HanoiTower(lDisks);
        *pllMoves += lHanoiMoves;
    }
    sieve_time(adHanoiTime);
    return adHanoiTime[1];
}

void hanoi_move(LONG n, LONG iFrom, LONG iTo)
{
    LONG iOther;

    if (n == 1) {
        alHanoiPeg[iFrom]--;
        alHanoiPeg[iTo]++;
        lHanoiMoves++;
        return;
    }
    iOther = 6 - iFrom - iTo;
    hanoi_move(n - 1, iFrom, iOther);
    hanoi_move(1, iFrom, iTo);
    hanoi_move(n - 1, iOther, iTo);
}

double zel_hanoi(void)
{
    LONG lDisks, lRepeats;
    long long llMoves;
    double dTrial, dWindow;

    dHanoiRate = 0.0;
    lHanoiTrials = 0;
    lHanoiTimedTrials = 0;
    lDisks = HANOI_FIRST_DISKS - 1;
    do {
        lDisks++;
        lHanoiTrials++;
        dTrial = HanoiWindow(lDisks, 1, &llMoves);
        dWindow = dTrial;
        lRepeats = WindowRepeatsOf(dTrial, HANOI_LEAST_SECONDS, HANOI_AIM_SECONDS);
        alHanoiRepeats[lHanoiTrials - 1] = lRepeats;
        if (lRepeats > 1)
            dWindow = HanoiWindow(lDisks, lRepeats, &llMoves);
        /* a trial shorter than one clock step reads 0 s and has no rate:
         * it is left out of the average */
        if (dWindow > 0.0) {
            dHanoiRate += (double)llMoves / dWindow * 0.000025;
            lHanoiTimedTrials++;
        }
    } while (lDisks < HANOI_LAST_DISKS && dTrial < HANOI_LONGEST_TRIAL);

    if (lHanoiTimedTrials == 0)
        return 0.0;
    return dHanoiRate / (double)lHanoiTimedTrials;
}
