/* Control Program event semaphores and asynchronous timers. */
#ifndef KORVEX_BSESEM_H
#define KORVEX_BSESEM_H

#include <os2/os2def.h>

typedef LHANDLE HSEM;
typedef HTIMER* PHTIMER;

#define DC_SEM_SHARED        0x01
#define SEM_INDEFINITE_WAIT  ((ULONG)-1)
#define SEM_IMMEDIATE_RETURN 0

OS2_BEGIN_DECLS

/* Semaphores live in this process. pszName NULL gives an unnamed semaphore,
 * shared with DC_SEM_SHARED, else private; a name ("\SEM32\...", any case)
 * makes it shared and lets DosOpenEventSem find it. fState TRUE creates it
 * posted (post count 1). Handles are never used twice. */
APIRET DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL fState);
/* By name, or (pszName NULL) by the handle in *phev of a shared semaphore. */
APIRET DosOpenEventSem(PCSZ pszName, PHEV phev);
/* ERROR_SEM_BUSY while a thread waits on it. */
APIRET DosCloseEventSem(HEV hev);
/* ERROR_ALREADY_POSTED when it was posted already (the count still goes up),
 * ERROR_TOO_MANY_POSTS at 65535. */
APIRET DosPostEventSem(HEV hev);
/* *pulPostCt: the count before the reset; ERROR_ALREADY_RESET when it was 0. */
APIRET DosResetEventSem(HEV hev, PULONG pulPostCt);
APIRET DosQueryEventSem(HEV hev, PULONG pulPostCt);
/* ulTimeout in ms on the platform clock, SEM_INDEFINITE_WAIT or
 * SEM_IMMEDIATE_RETURN; ERROR_TIMEOUT when it passes. */
APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout);

/* Posts the shared event semaphore hsem once, msec ms from now on the platform
 * clock (ERROR_TS_SEMHANDLE for a private or unknown semaphore). */
APIRET DosAsyncTimer(ULONG msec, HSEM hsem, PHTIMER phtimer);
/* The same every msec ms until stopped. */
APIRET DosStartTimer(ULONG msec, HSEM hsem, PHTIMER phtimer);
/* ERROR_TS_HANDLE for an unknown timer or a one-shot timer that has fired. */
APIRET DosStopTimer(HTIMER htimer);

OS2_END_DECLS

#endif
