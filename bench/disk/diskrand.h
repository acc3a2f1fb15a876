/* The runtime's pseudo-random generator as the disk tests use it: numbers
 * from 0 to 32767, the same sequence for the same seed on every machine
 * (the generator of the C standard's example). */
#ifndef KORVEX_DISKRAND_H
#define KORVEX_DISKRAND_H

#define RAND15_MAX 32767

/* the generator starts as if seeded with 1 */
void srand15(unsigned int uSeed);
int rand15(void);

#endif
