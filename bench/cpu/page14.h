/* FPU benchmark page (dialog 14000): FLOPS, FFT, Linpack and Whetstone in
 * single and double precision. */
#ifndef KORVEX_PAGE14_H
#define KORVEX_PAGE14_H

#include "bench/common/benchpage.h"

#define ID_PAGE14        14000
#define ID_CNR_PAGE14    14001
#define ID_LOG_PAGE14    14002
#define ID_CALC_PAGE14   14003
#define ID_STATUS_PAGE14 14004
#define ID_RB1_PAGE14    14010
#define ID_ALL_PAGE14    14030
#define FPU_BUTTONS      4 /* "FLOPS", "FFT's", "Linpack", "Whetstones" */
#define FPU_TESTS        5

/* One row of the page: its texts, the radio button that selects it, and
 * the routine that runs its kernel and writes the value text. */
typedef struct _FPUTEST {
    PCSZ pszStatus;
    PCSZ pszName;
    PCSZ pszComment;
    ULONG iButton; /* 0 ... FPU_BUTTONS - 1 */
    void (*pfnRun)(PSZ pszValue, ULONG cbValue);
} FPUTEST;

extern const FPUTEST aFpuTests[FPU_TESTS];
/* ids, texts and state of the page for Calc, Log and the container's
 * place; the page's own worker runs its tests */
extern const BENCHPAGE bpFpu;

extern PBENCHRECORD pusrrec14, pusrrecA_14;

void Page14Function(void *pArg);

#endif
