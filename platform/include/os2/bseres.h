/* Resources of the executable: types and DosGetResource. */
#ifndef KORVEX_BSERES_H
#define KORVEX_BSERES_H

#include <os2/os2def.h>

/* resource types */
#ifndef RT_POINTER
#define RT_POINTER 1
#endif
#ifndef RT_BITMAP
#define RT_BITMAP 2
#endif
#ifndef RT_MENU
#define RT_MENU 3
#endif
#ifndef RT_DIALOG
#define RT_DIALOG 4
#endif
#ifndef RT_STRING
#define RT_STRING 5
#endif
#ifndef RT_FONTDIR
#define RT_FONTDIR 6
#endif
#ifndef RT_FONT
#define RT_FONT 7
#endif
#ifndef RT_ACCELTABLE
#define RT_ACCELTABLE 8
#endif
#ifndef RT_RCDATA
#define RT_RCDATA 9
#endif
#ifndef RT_MESSAGE
#define RT_MESSAGE 10
#endif
#ifndef RT_DLGINCLUDE
#define RT_DLGINCLUDE 11
#endif
#ifndef RT_VKEYTBL
#define RT_VKEYTBL 12
#endif
#ifndef RT_KEYTBL
#define RT_KEYTBL 13
#endif
#ifndef RT_CHARTBL
#define RT_CHARTBL 14
#endif
#ifndef RT_DISPLAYINFO
#define RT_DISPLAYINFO 15
#endif
#ifndef RT_FKASHORT
#define RT_FKASHORT 16
#endif
#ifndef RT_FKALONG
#define RT_FKALONG 17
#endif
#ifndef RT_HELPTABLE
#define RT_HELPTABLE 18
#endif
#ifndef RT_HELPSUBTABLE
#define RT_HELPSUBTABLE 19
#endif
#ifndef RT_FDDIR
#define RT_FDDIR 20
#endif
#ifndef RT_FD
#define RT_FD 21
#endif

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
