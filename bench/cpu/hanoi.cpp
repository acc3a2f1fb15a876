/* Towers of Hanoi: trials with 16, 17, ... disks, each timed on its own, up
 * to 30 disks or the first trial of 30 seconds. */
#include "bench/cpu/cpukernels.h"

#include "bench/common/benchclock.h"

#define HANOI_FIRST_DISKS   16
#define HANOI_LAST_DISKS    30
#define HANOI_LONGEST_TRIAL 30.0

LONG alHanoiPeg[4];
LONG lHanoiMoves;
double adHanoiTime[3];
double dHanoiRate;
LONG lHanoiTrials;
LONG lHanoiTimedTrials;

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
    LONG lDisks;
    double dTrial;

    dHanoiRate = 0.0;
    lHanoiTrials = 0;
    lHanoiTimedTrials = 0;
    lDisks = HANOI_FIRST_DISKS - 1;
    do {
        lDisks++;
        lHanoiTrials++;
        alHanoiPeg[0] = 0;
        alHanoiPeg[1] = lDisks;
        alHanoiPeg[2] = 0;
        alHanoiPeg[3] = 0;
        lHanoiMoves = 0;
        sieve_time(adHanoiTime);
        hanoi_move(lDisks, 1, 3);
        sieve_time(adHanoiTime);
        dTrial = adHanoiTime[1];
        /* a trial shorter than one clock step reads 0 s and has no rate:
         * it is left out of the average */
        if (dTrial > 0.0) {
            dHanoiRate += (double)lHanoiMoves / dTrial * 0.000025;
            lHanoiTimedTrials++;
        }
    } while (lDisks < HANOI_LAST_DISKS && dTrial < HANOI_LONGEST_TRIAL);

    if (lHanoiTimedTrials == 0)
        return 0.0;
    return dHanoiRate / (double)lHanoiTimedTrials;
}
