/* Error codes of the window manager, as WinGetLastError returns them in its
 * low 16 bits. The high 16 bits carry the severity. */
#ifndef KORVEX_PMERR_H
#define KORVEX_PMERR_H

#include <os2/os2def.h>

/* severities (high word of an ERRORID) */
#define SEVERITY_NOERROR       0x0000
#define SEVERITY_WARNING       0x0004
#define SEVERITY_ERROR         0x0008
#define SEVERITY_SEVERE        0x000C
#define SEVERITY_UNRECOVERABLE 0x0010

#define PMERR_OK 0x0000

/* window manager */
#define PMERR_INVALID_HWND            0x1001
#define PMERR_INVALID_HMQ             0x1002
#define PMERR_PARAMETER_OUT_OF_RANGE  0x1003
#define PMERR_WINDOW_LOCK_UNDERFLOW   0x1004
#define PMERR_WINDOW_LOCK_OVERFLOW    0x1005
#define PMERR_BAD_WINDOW_LOCK_COUNT   0x1006
#define PMERR_WINDOW_NOT_LOCKED       0x1007
#define PMERR_INVALID_SELECTOR        0x1008
#define PMERR_CALL_FROM_WRONG_THREAD  0x1009
#define PMERR_RESOURCE_NOT_FOUND      0x100A
#define PMERR_INVALID_STRING_PARM     0x100B
#define PMERR_INVALID_HHEAP           0x100C
#define PMERR_INVALID_HEAP_POINTER    0x100D
#define PMERR_INVALID_HEAP_SIZE_PARM  0x100E
#define PMERR_INVALID_HEAP_SIZE       0x100F
#define PMERR_INVALID_HEAP_SIZE_WORD  0x1010
#define PMERR_HEAP_OUT_OF_MEMORY      0x1011
#define PMERR_HEAP_MAX_SIZE_REACHED   0x1012
#define PMERR_INVALID_HATOMTBL        0x1013
#define PMERR_INVALID_ATOM            0x1014
#define PMERR_INVALID_ATOM_NAME       0x1015
#define PMERR_INVALID_INTEGER_ATOM    0x1016
#define PMERR_ATOM_NAME_NOT_FOUND     0x1017
#define PMERR_QUEUE_TOO_LARGE         0x1018
#define PMERR_INVALID_FLAG            0x1019
#define PMERR_INVALID_HACCEL          0x101A
#define PMERR_INVALID_HPTR            0x101B
#define PMERR_INVALID_HENUM           0x101C
#define PMERR_INVALID_SRC_CODEPAGE    0x101D
#define PMERR_INVALID_DST_CODEPAGE    0x101E
#define PMERR_UNKNOWN_COMPONENT_ID    0x101F
#define PMERR_UNKNOWN_ERROR_CODE      0x1020
#define PMERR_SEVERITY_LEVELS         0x1021
#define PMERR_INVALID_RESOURCE_FORMAT 0x1034
#define PMERR_NO_MSG_QUEUE            0x1036
#define PMERR_QUEUE_FULL              0x1038

/* window manager, codes of this platform */
#define PMERR_INVALID_HAB              0x1050 /* no anchor block for this thread / bad HAB */
#define PMERR_CLASS_NOT_FOUND          0x1051 /* WinCreateWindow of an unregistered class */
#define PMERR_WINDOW_NOT_CREATED       0x1052 /* WM_CREATE refused the window */
#define PMERR_INVALID_PARAMETERS       0x1053 /* a NULL pointer or a bad combination */
#define PMERR_INVALID_WINDOW_WORD      0x1054 /* window-word index outside the window's data */
#define PMERR_PRESPARAM_NOT_FOUND      0x1055 /* WinQueryPresParam/WinRemovePresParam */
#define PMERR_INVALID_TIMER            0x1056 /* WinStopTimer of a timer that does not run */
#define PMERR_TOO_MANY_TIMERS          0x1057
#define PMERR_NOT_PAINTING             0x1058 /* WinEndPaint of a PS not from WinBeginPaint */
#define PMERR_WINDOW_DESTROYED         0x1059 /* the window died while a message was sent to it */
#define PMERR_INVALID_HPS_WIN          0x105A /* WinReleasePS of a PS not from WinGetPS */
#define PMERR_MSG_QUEUE_ALREADY_EXISTS 0x105B
#define PMERR_RECURSION_TOO_DEEP       0x105C /* window procedures nested until the stack ran short */

/* graphics engine codes the window manager may also report */
#ifndef PMERR_INV_HPS
#define PMERR_INV_HPS 0x207F
#endif
#ifndef PMERR_INSUFFICIENT_MEMORY
#define PMERR_INSUFFICIENT_MEMORY 0x203E
#endif

#endif
