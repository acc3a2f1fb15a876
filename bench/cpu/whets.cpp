/* Whetstone in single precision: every value, the array and the constants
 * are 32-bit floats; the library functions are the double ones. */
#define WHET_REAL    float
#define WHET_PASS    whets
#define WHET_RESULTS awrWhets
#include "bench/cpu/whetpass.h"

WHETRESULT awrWhets[WHET_MODULES + 1];
