/* The Workplace Shell's class registry: the classes registered with it and
 * the modules that implement them. */
#ifndef KORVEX_PMWP_H
#define KORVEX_PMWP_H

#include <os2/os2def.h>

/* One class of the list WinEnumObjectClasses fills. The nodes and the
 * strings they point at all lie in the caller's buffer. */
typedef struct _OBJCLASS {
    struct _OBJCLASS* pNext; /* NULL after the last class */
    PSZ pszClassName;
    PSZ pszModName;
} OBJCLASS, *POBJCLASS;

/* errors (WinGetLastError) */
#define WPERR_INVALID_CLASS    0x1701
#define WPERR_BUFFER_TOO_SMALL 0x1705
#define WPERR_INVALID_MODULE   0x170b
#define WPERR_INI_FILE_WRITE   0x1712

OS2_BEGIN_DECLS

/* With pObjClass NULL, *pulSize is set to the bytes the list needs. With a
 * buffer of *pulSize bytes the list is written into it; a buffer too small
 * fails (WPERR_BUFFER_TOO_SMALL) and *pulSize tells the size needed. */
BOOL WinEnumObjectClasses(POBJCLASS pObjClass, PULONG pulSize);
BOOL WinRegisterObjectClass(PCSZ pszClassName, PCSZ pszModName);
/* Removes the class (the name as registered, case counts) and only it. */
BOOL WinDeregisterObjectClass(PCSZ pszClassName);

OS2_END_DECLS

#endif
