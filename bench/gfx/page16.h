/* Memory benchmark page (dialog 16000): copy, read and write over nine
 * block sizes, one row per size in millions of bytes per second. */
#ifndef KORVEX_PAGE16_H
#define KORVEX_PAGE16_H

#include "bench/common/benchpage.h"

#define ID_PAGE16        16000
#define ID_CNR_PAGE16    16001
#define ID_LOG_PAGE16    16002
#define ID_CALC_PAGE16   16003
#define ID_STATUS_PAGE16 16004
#define ID_RB1_PAGE16    16010
#define ID_ALL_PAGE16    16020
#define MEM_KINDS        3

/* One kind of test: the row name's format (with the size in kB) and the
 * routine, which takes the size in bytes and returns bytes per second. */
typedef struct _MEMTEST {
    PCSZ pszNameFormat;
    double (*pfnRun)(LONG lSize);
} MEMTEST;

extern const MEMTEST aMemTests[MEM_KINDS];
/* ids, texts and state of the page for Calc, Log and the container's
 * place; the page's own worker runs its tests */
extern const BENCHPAGE bpMem;

extern PBENCHRECORD pusrrec16, pusrrecA_16;
extern HWND hwndST1_NBS16, hwndRB1_NBS16, hwndRB2_NBS16, hwndRB3_NBS16, hwndAC1_NBS16;

void Page16Function(void *pArg);

#endif
