/* Base types and macros of the KorvEX platform API.
 * Everything the program sees of the platform starts here. */
#ifndef KORVEX_OS2DEF_H
#define KORVEX_OS2DEF_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
/* Without C++ these three macros expand to nothing, so one header serves both languages. In C++
   they keep function names unmangled, which lets C and C++ objects link to each other. */
#define OS2_EXTERN_C    extern "C"
#define OS2_BEGIN_DECLS extern "C" {
#define OS2_END_DECLS   }
#else
#define OS2_EXTERN_C
#define OS2_BEGIN_DECLS
#define OS2_END_DECLS
#endif

#define APIENTRY
#define EXPENTRY
/* A macro for APIRET, so it is 32 bits wide whatever the name says. */
#define APIRET16 APIRET

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif
#ifndef NULLHANDLE
/* Naming LHANDLE above its typedef works because a macro body is looked up only where it is used. */
#define NULLHANDLE ((LHANDLE)0)
#endif

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
/* A 32-bit integer, the same type as ULONG, so C++ can't overload on the two. Test for non-zero,
   since a true value need not equal TRUE. */
typedef ULONG BOOL;
typedef ULONG APIRET;
typedef void VOID;

typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef USHORT* PUSHORT;
typedef SHORT* PSHORT;
typedef UCHAR* PUCHAR;
typedef BYTE* PBYTE;
typedef CHAR* PCHAR;
typedef BOOL* PBOOL;
typedef void* PVOID;
typedef PVOID* PPVOID;
typedef char* PSZ;
typedef const char* PCSZ;
typedef const char* PCCH;

/* Handles are our own numbers, never pointers. */
typedef ULONG LHANDLE;
/* The handle types are all one integer type; the compiler won't notice an HPS passed where an HWND
   is wanted. */
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HBITMAP;
typedef LHANDLE HPOINTER;
typedef LHANDLE HMODULE;
typedef LHANDLE HINI;
typedef LHANDLE HFILE;
typedef LHANDLE HQUEUE;
typedef LHANDLE HEV;
typedef LHANDLE HMTX;
typedef LHANDLE HTIMER;
typedef LHANDLE HPIPE;
typedef LHANDLE HSWITCH;
typedef LHANDLE HRGN;
typedef ULONG PID;
typedef ULONG TID;
typedef HWND* PHWND;
typedef HMODULE* PHMODULE;
typedef HFILE* PHFILE;
typedef HQUEUE* PHQUEUE;
typedef HEV* PHEV;
typedef PID* PPID;
typedef TID* PTID;

/* Message parameters carry pointers, so they are pointer sized. */
typedef void* MPARAM;
/* Pointer sized like MPARAM, so a window procedure can return an address without losing its upper
   half. */
typedef void* MRESULT;
typedef MPARAM* PMPARAM;

typedef MRESULT (*PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#define MPVOID         ((MPARAM)0)
#define MPFROMP(p)     ((MPARAM)(void*)(p))
/* Going through ULONG and uintptr_t zero-extends the 32-bit handle to pointer width. */
#define MPFROMHWND(h)  ((MPARAM)(uintptr_t)(ULONG)(h))
#define MPFROMCHAR(c)  ((MPARAM)(uintptr_t)(USHORT)(c))
/* The USHORT cast stops sign extension: -1 travels as 0xFFFF. A reader that wants the sign must
   cast SHORT1FROMMP to SHORT. */
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
/* The first value goes in the low half: MPFROM2SHORT(5, 4) is 0x00040005, which SHORT1FROMMP reads
   as 5 and SHORT2FROMMP as 4. */
#define MPFROM2SHORT(s1, s2) \
    ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
/* MPFROMSH2CH(0x1234, 0x56, 0x78) gives 0x78561234. Read it back with SHORT1FROMMP, CHAR3FROMMP
   and CHAR4FROMMP. */
#define MPFROMSH2CH(s, c1, c2)                                                 \
    ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s)) | (((ULONG)(UCHAR)(c1)) << 16) | \
                         (((ULONG)(UCHAR)(c2)) << 24)))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

/* The one unpacker that keeps full pointer width; LONGFROMMP on a 64-bit address would drop the
   upper half. */
#define PVOIDFROMMP(mp)  ((void*)(mp))
#define HWNDFROMMP(mp)   ((HWND)(ULONG)(uintptr_t)(mp))
#define CHAR1FROMMP(mp)  ((UCHAR)((uintptr_t)(mp)))
#define CHAR2FROMMP(mp)  ((UCHAR)((uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp)  ((UCHAR)((uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp)  ((UCHAR)((uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)(ULONG)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)((ULONG)(uintptr_t)(mp) >> 16))
/* Yields an unsigned value, so a packed -1 comes back as 0xFFFFFFFF until cast to LONG. */
#define LONGFROMMP(mp)   ((ULONG)(uintptr_t)(mp))

#define MRVOID         ((MRESULT)0)
#define MRFROMP(p)     ((MRESULT)(void*)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) \
    ((MRESULT)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define MRFROMLONG(l)    ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr)  ((void*)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(ULONG)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((ULONG)(uintptr_t)(mr) >> 16))
#define LONGFROMMR(mr)   ((ULONG)(uintptr_t)(mr))

/* The shift binds tighter than the OR, so only h moves up: MAKEULONG(5, 4) is 0x00040005. */
#define MAKEULONG(l, h)  ((ULONG)(((USHORT)(l)) | ((ULONG)((USHORT)(h))) << 16))
#define MAKELONG(l, h)   ((LONG)MAKEULONG(l, h))
#define MAKEUSHORT(l, h) (((USHORT)(l)) | ((USHORT)(h)) << 8)
#define LOUSHORT(l)      ((USHORT)((ULONG)(l)))
#define HIUSHORT(l)      ((USHORT)(((ULONG)(l) >> 16) & 0xffff))
#define LOUCHAR(w)       ((UCHAR)(w))
#define HIUCHAR(w)       ((UCHAR)(((USHORT)(w) >> 8) & 0xff))

/* The error is not masked, so it must fit in 16 bits or it spills into the severity.
   MAKEERRORID(8, 0x1001) is 0x00081001. */
#define MAKEERRORID(sev, error) ((ULONG)(((ULONG)(sev) << 16) | (error)))
#define ERRORIDERROR(errid)     (LOUSHORT(errid))
#define ERRORIDSEV(errid)       (HIUSHORT(errid))

typedef ULONG ERRORID;

typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

typedef struct _POINTS {
    SHORT x;
    SHORT y;
} POINTS, *PPOINTS;

/* Bottom comes before top, which matters to positional initialisers: left, bottom, right, top. */
typedef struct _RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
} RECTL, *PRECTL;

typedef struct _SIZEL {
    LONG cx;
    LONG cy;
} SIZEL, *PSIZEL;

/* RGB colour as stored in colour tables: blue, green, red bytes. */
typedef struct _RGB {
    BYTE bBlue;
    BYTE bGreen;
    BYTE bRed;
} RGB, *PRGB;

/* Four bytes per entry against three for RGB, so the two kinds of colour table can't be indexed
   through each other's type. On a little-endian machine an entry with fcOptions 0 reads as
   0x00RRGGBB. */
typedef struct _RGB2 {
    BYTE bBlue;
    BYTE bGreen;
    BYTE bRed;
    BYTE fcOptions;
} RGB2, *PRGB2;

/* Signed, because many colour indexes are negative. */
typedef LONG COLOR;

#endif
