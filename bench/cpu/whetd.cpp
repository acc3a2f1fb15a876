/* Whetstone in double precision. */
#define WHET_REAL    double
#define WHET_PASS    whetd
#define WHET_RESULTS awrWhetd
#include "bench/cpu/whetpass.h"

WHETRESULT awrWhetd[WHET_MODULES + 1];
