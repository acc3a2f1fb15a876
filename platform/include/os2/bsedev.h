/* Device IOCtls of disks and partitionable (physical) disks, and DosPhysicalDisk. */
#ifndef KORVEX_BSEDEV_H
#define KORVEX_BSEDEV_H

#include <os2/os2def.h>

/* Categories. */
#define IOCTL_DISK         0x0008
#define IOCTL_PHYSICALDISK 0x0009
#define IOCTL_OEMHLP       0x0080 /* on a handle of the device "OEMHLP$" */

/* Category 8, on a handle from DosOpen with OPEN_FLAGS_DASD. */
#define DSK_LOCKDRIVE        0x0000
#define DSK_UNLOCKDRIVE      0x0001
#define DSK_REDETERMINEMEDIA 0x0002
#define DSK_BLOCKREMOVABLE   0x0020
#define DSK_GETDEVICEPARAMS  0x0063
#define DSK_READTRACK        0x0064

/* Category 9, on a handle from DosPhysicalDisk(INFO_GETIOCTLHANDLE). */
#define PDSK_LOCKPHYSDRIVE       0x0000
#define PDSK_UNLOCKPHYSDRIVE     0x0001
#define PDSK_GETPHYSDEVICEPARAMS 0x0063
#define PDSK_READPHYSTRACK       0x0064

/* Category 0x80: parameter packet one byte 0; data packet 8 bytes, the
 * video memory's size in bytes at offset 4 (unsigned 32-bit). */
#define OEMHLP_QUERYVIDEOMEMORY 0x0008

/* DosPhysicalDisk functions. */
#define INFO_COUNT_PARTITIONABLE_DISKS 1
#define INFO_GETIOCTLHANDLE            2
#define INFO_FREEIOCTLHANDLE           3
/* The platform's own: the parameters of a disk that cannot be opened. */
#define INFO_QUERYUNOPENEDPARAMS 0x80

/* Device types of BIOSPARAMETERBLOCK. */
#define DEVTYPE_FIXED   5
#define DEVTYPE_UNKNOWN 7

/* Packed records: copy their fields, do not take references to them. */
#pragma pack(push, 1)

/* Read-track request: sectors TrackTable[usFirstSector] .. + cSectors - 1 of
 * one track, each of 512 bytes, into a data buffer of cSectors x 512 bytes.
 * Sent with a parameter length of 265 the cylinder is usCylinder; with
 * sizeof(TRACKLAYOUT) (269) it is ulCylinder, which reaches cylinders past 65535. */
typedef struct _TRACKLAYOUT {
    BYTE bCommand;
    USHORT usHead;
    USHORT usCylinder;
    USHORT usFirstSector; /* index of the first table entry to transfer */
    USHORT cSectors;
    struct {
        USHORT usSectorNumber; /* from 1 */
        USHORT usSectorSize;   /* 512 */
    } TrackTable[64];
    ULONG ulCylinder; /* the whole cylinder number */
} TRACKLAYOUT, *PTRACKLAYOUT;

/* DSK_GETDEVICEPARAMS reply, 36 bytes. A cylinder count above 65535 is in
 * ulCylinders (whole) with cCylinders 65535; cLargeSectors is 0xFFFFFFFF for
 * volumes of 2^32 sectors and more. */
typedef struct _BIOSPARAMETERBLOCK {
    USHORT usBytesPerSector;
    BYTE bSectorsPerCluster;
    USHORT usReservedSectors;
    BYTE cFATs;
    USHORT cRootEntries;
    USHORT cSectors; /* 0 when the volume has more than 65535 sectors */
    BYTE bMedia;
    USHORT usSectorsPerFAT;
    USHORT usSectorsPerTrack;
    USHORT cHeads;
    ULONG cHiddenSectors; /* sectors of the disk before the volume */
    ULONG cLargeSectors;
    ULONG ulCylinders; /* the whole cylinder count */
    BYTE abReserved[2];
    USHORT cCylinders;
    BYTE bDeviceType;    /* DEVTYPE_FIXED, or DEVTYPE_UNKNOWN for removable media */
    USHORT fsDeviceAttr; /* 1: not removable */
} BIOSPARAMETERBLOCK, *PBIOSPARAMETERBLOCK;

#pragma pack(pop)

/* PDSK_GETPHYSDEVICEPARAMS reply, 16 bytes; cylinders as in BIOSPARAMETERBLOCK. */
typedef struct _DEVICEPARAMETERBLOCK {
    USHORT reserved1;
    USHORT cCylinders;
    USHORT cHeads;
    USHORT cSectorsPerTrack;
    ULONG ulCylinders; /* the whole cylinder count */
    USHORT reserved4;
    USHORT reserved5;
} DEVICEPARAMETERBLOCK, *PDEVICEPARAMETERBLOCK;

OS2_BEGIN_DECLS

/* Parameter and data lengths: *pcbParmLen / *pcbDataLen in (the bytes given;
 * the ...Max value when the pointer is NULL), out (the bytes used). Handle
 * 0xFFFFFFFF with DSK_BLOCKREMOVABLE names the drive in the parameter packet
 * {command 0, unit 0 = A:}; its data byte is 0 for removable media, 1 for fixed.
 * Lock and unlock take an advisory lock (flock) on the device. Nothing is ever
 * written to a device. */
APIRET DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams, ULONG cbParmLenMax,
                   PULONG pcbParmLen, PVOID pData, ULONG cbDataLenMax, PULONG pcbDataLen);

/* INFO_COUNT_PARTITIONABLE_DISKS: pBuf a USHORT count, no parameters.
 * INFO_GETIOCTLHANDLE: pParams "n:" and its zero byte (disks counted from 1),
 * pBuf the USHORT handle (below 0x1000); the disk is opened read-only.
 * INFO_FREEIOCTLHANDLE: pParams the USHORT handle, no buffer.
 * INFO_QUERYUNOPENEDPARAMS: pParams "n:" as above, pBuf a DEVICEPARAMETERBLOCK
 * filled without opening the disk: its size as the system tells it (/sys/block,
 * an image file's length) in the computed geometry; for a disk this user may
 * not read. ERROR_FILE_NOT_FOUND when nothing tells its size. */
APIRET DosPhysicalDisk(ULONG function, PVOID pBuf, ULONG cbBuf, PVOID pParams, ULONG cbParams);

OS2_END_DECLS

#endif
