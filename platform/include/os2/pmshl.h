/* Profile services: named blocks of data stored per application and key. */
#ifndef KORVEX_PMSHL_H
#define KORVEX_PMSHL_H

#include <os2/os2def.h>

#define HINI_PROFILE       ((HINI)0)
#define HINI_USERPROFILE   ((HINI)-1)
#define HINI_SYSTEMPROFILE ((HINI)-2)
#define HINI_USER          HINI_USERPROFILE
#define HINI_SYSTEM        HINI_SYSTEMPROFILE

OS2_BEGIN_DECLS

/* The user profile is user.ini, the system profile system.ini, in
 * $KORVEX_CONFIG_DIR, else $XDG_CONFIG_HOME/korvex, else ~/.config/korvex.
 * HINI_PROFILE reads the user profile, then the system one; it writes the
 * user profile. */

/* *pulBufferLength in: the buffer's size; out: the bytes copied. When the
 * stored data is larger than the buffer the call fails, copies nothing and
 * sets *pulBufferLength to the stored size. pszApp NULL lists the
 * applications, pszKey NULL the keys of pszApp (names NUL-ended, NUL at
 * the end). */
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                         PULONG pulBufferLength);
/* pData NULL deletes the key; pszKey NULL deletes the application. */
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen);
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);

/* Strings are stored with their NUL. Returns the length copied, NUL included. */
ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax);
BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);
LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault);

/* A profile file of its own; a relative name is taken from the current
 * directory. NULLHANDLE when it cannot be opened. */
HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);
BOOL PrfCloseProfile(HINI hini);

/* The file names of the user and the system profile (host paths). In:
 * the sizes of the two buffers; out: the lengths of the names, NUL
 * included. When a buffer is missing or too small the call fails and
 * copies nothing. */
typedef struct _PRFPROFILE {
    ULONG cchUserName;
    PSZ pszUserName;
    ULONG cchSysName;
    PSZ pszSysName;
} PRFPROFILE, *PPRFPROFILE;

BOOL PrfQueryProfile(HAB hab, PPRFPROFILE pPrfProfile);

OS2_END_DECLS

#endif
