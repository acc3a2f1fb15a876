/* Resources of the executable: types and DosGetResource. */
#ifndef KORVEX_BSERES_H
#define KORVEX_BSERES_H

#include <os2/os2def.h>

/* resource types */
#define RT_POINTER      1
#define RT_BITMAP       2
#define RT_MENU         3
#define RT_DIALOG       4
#define RT_STRING       5
#define RT_FONTDIR      6
#define RT_FONT         7
#define RT_ACCELTABLE   8
#define RT_RCDATA       9
#define RT_MESSAGE      10
#define RT_DLGINCLUDE   11
#define RT_VKEYTBL      12
#define RT_KEYTBL       13
#define RT_CHARTBL      14
#define RT_DISPLAYINFO  15
#define RT_FKASHORT     16
#define RT_FKALONG      17
#define RT_HELPTABLE    18
#define RT_HELPSUBTABLE 19
#define RT_FDDIR        20
#define RT_FD           21

OS2_BEGIN_DECLS

/* hmod 0 (or any value) means the resources compiled into this executable.
 * *ppb points at read-only bytes that stay valid; DosFreeResource releases
 * the reference. Error: ERROR_INVALID_PARAMETER (87) for a null pointer,
 * ERROR_RESOURCE_NOT_FOUND (1812) for a missing resource. */
APIRET DosGetResource(HMODULE hmod, ULONG idType, ULONG idName, PPVOID ppb);
APIRET DosFreeResource(PVOID pb);
APIRET DosQueryResourceSize(HMODULE hmod, ULONG idType, ULONG idName, PULONG pcb);

OS2_END_DECLS

#endif
