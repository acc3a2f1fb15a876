/* Direct access to the screen's frame buffer: the screen's capabilities and,
 * per instance, the frame buffer itself. Linked into the full build only. */
#ifndef KORVEX_DIVE_H
#define KORVEX_DIVE_H

#include <os2/os2def.h>

typedef ULONG HDIVE, *PHDIVE;
typedef ULONG FOURCC;

#define DIVE_SUCCESS                 0x0000
#define DIVE_ERR_INSUFFICIENT_LENGTH 0x1004 /* ulFormatLength now tells what is needed */
#define DIVE_ERR_INVALID_PARAMETER   0x1010
#define DIVE_ERR_INVALID_INSTANCE    0x1011
#define DIVE_ERR_TOO_MANY_INSTANCES  0x1012
#define DIVE_ERR_ALREADY_ACQUIRED    0x1013 /* another instance holds the frame buffer */
#define DIVE_ERR_NOT_ACQUIRED        0x1014

/* DiveQueryCaps: the buffer asked about */
#define DIVE_BUFFER_SCREEN 1

/* 0x00RRGGBB in 32-bit words: B, G, R, 0 in memory */
#define FOURCC_BGR4 ((FOURCC)('B' | ('G' << 8) | ('R' << 16) | ('4' << 24)))

typedef struct _DIVE_CAPS {
    ULONG ulStructLen;            /* in: the record's size, 56 */
    ULONG ulPlaneCount;           /* colour planes */
    BOOL fScreenDirect;           /* the frame buffer can be written directly */
    ULONG ulDepth;                /* bits per pixel */
    ULONG ulHorizontalResolution; /* pixels per scan line */
    ULONG ulVerticalResolution;   /* scan lines, 0 at the top of the screen */
    ULONG ulScanLineBytes;        /* bytes from one scan line to the next */
    FOURCC fccColorEncoding;      /* of the frame buffer's pixels */
    ULONG ulApertureSize;         /* bytes of the frame buffer */
    ULONG ulInputFormats;         /* formats in pFormatData */
    ULONG ulOutputFormats;
    ULONG ulFormatLength; /* in: bytes at pFormatData; out: bytes needed */
    PVOID pFormatData;    /* out: the FOURCCs of the formats */
} DIVE_CAPS, *PDIVE_CAPS;

#ifdef __cplusplus
extern "C" {
#endif

/* Fills *pDiveCaps; with ulFormatLength too small, DIVE_ERR_INSUFFICIENT_LENGTH
 * and ulFormatLength set to what the format list needs. */
ULONG APIENTRY DiveQueryCaps(PDIVE_CAPS pDiveCaps, ULONG ulPlaneBufNum);
/* fNonScreenInstance FALSE: a screen instance; *(PBYTE *)ppFrameBuffer gets
 * the frame buffer, ulVerticalResolution x ulScanLineBytes bytes. */
ULONG APIENTRY DiveOpen(PHDIVE phDiveInst, BOOL fNonScreenInstance, PVOID ppFrameBuffer);
/* The instance may write the frame buffer inside prectlDst (desktop
 * coordinates) until DiveDeacquireFrameBuffer; what it writes is shown. */
ULONG APIENTRY DiveAcquireFrameBuffer(HDIVE hDiveInst, PRECTL prectlDst);
ULONG APIENTRY DiveDeacquireFrameBuffer(HDIVE hDiveInst);
/* Ends the instance, giving the frame buffer back if it holds it. */
ULONG APIENTRY DiveClose(HDIVE hDiveInst);

#ifdef __cplusplus
}
#endif

#endif
