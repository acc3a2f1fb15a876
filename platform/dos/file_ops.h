// Files for DosOpen and friends and for the runtime's unbuffered calls: one
// set of rules for both (drive letters, read-only drives, no symbolic link
// followed by an open that may write, regular files only, atomic exclusive
// create, share modes, O_DIRECT only for aligned requests).
#pragma once

#include <os2/bsedos.h>

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace os2::dos {

struct FileOpen {
    enum class IfExists { Fail, Open, Replace };

    IfExists ifExists = IfExists::Open;
    bool createIfNew = false;
    ULONG openMode = OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE;  // access, share, flags
    std::uint64_t initialSize = 0;                                // of a created or replaced file
    mode_t createMode = 0666;                                     // before the umask
    bool append = false;
};

// `hostErrno` is the system's reason when a call fails.
APIRET openFile(const char* os2Name, const FileOpen& how, HFILE& handle, ULONG& action,
                int& hostErrno);
// DASD open of "X:": the drive's block device (or image), read-only.
APIRET openVolume(const char* os2Name, ULONG openMode, HFILE& handle, int& hostErrno);
// The device OEMHLP$: it exists, so only "open if it exists" opens it.
APIRET openOemHelp(ULONG openFlags, ULONG openMode, HFILE& handle);

APIRET readHandle(HFILE handle, void* buffer, std::size_t length, std::size_t& got, int& hostErrno);
APIRET writeHandle(HFILE handle, const void* buffer, std::size_t length, std::size_t& put,
                   int& hostErrno);
// A result beyond `limit` is refused (ERROR_SEEK) and the position kept.
APIRET seekHandle(HFILE handle, std::int64_t offset, ULONG method, std::int64_t limit,
                  std::int64_t& result, int& hostErrno);
APIRET closeHandle(HFILE handle);

}  // namespace os2::dos
