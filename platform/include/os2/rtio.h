/* The C runtime's unbuffered file calls (open, lseek, read, write, close)
 * with OS/2 file names: "C:\bench.tmp" goes through the drive letters. Every
 * call goes straight to the system; there is no text-mode translation. The
 * handles are Control Program file handles. Failures return -1 and set errno. */
#ifndef KORVEX_RTIO_H
#define KORVEX_RTIO_H

#include <os2/os2def.h>

#define RT_O_RDONLY 0x0000
#define RT_O_WRONLY 0x0001
#define RT_O_RDWR   0x0002
#define RT_O_APPEND 0x0008
#define RT_O_CREAT  0x0100
#define RT_O_TRUNC  0x0200
#define RT_O_EXCL   0x0400 /* with RT_O_CREAT: fail if the name exists, even as a symbolic link */
#define RT_O_TEXT   0x4000 /* accepted; nothing is translated */
#define RT_O_BINARY 0x8000

#define RT_S_IWRITE 0x0080
#define RT_S_IREAD  0x0100

#define RT_SEEK_SET 0
#define RT_SEEK_CUR 1
#define RT_SEEK_END 2

OS2_BEGIN_DECLS

/* pmode (RT_S_IREAD | RT_S_IWRITE) is used when the file is created. An open
 * that may write never follows a symbolic link in the last part of the name. */
int rt_open(const char* pszName, int oflag, int pmode);
int64_t rt_lseek(int handle, int64_t offset, int origin);
int rt_read(int handle, void* buffer, unsigned count);
int rt_write(int handle, const void* buffer, unsigned count);
int rt_close(int handle);

OS2_END_DECLS

#endif
