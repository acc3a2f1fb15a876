/* One generator for the disk module and the file-system page; each is run
 * by one disk worker at a time (the disk pages' busy rule), so its state
 * needs no lock. */
#include "bench/disk/diskrand.h"

static unsigned long ulNext = 1;

void srand15(unsigned int uSeed)
{
    ulNext = uSeed;
}

int rand15(void)
{
    ulNext = (ulNext * 1103515245UL + 12345UL) & 0xFFFFFFFFUL;
    return (int)((ulNext / 65536UL) % 32768UL);
}
