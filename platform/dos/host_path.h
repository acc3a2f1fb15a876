// OS/2 file names ("C:\dir\file", "\dir\file", "dir\file") as Linux paths.
#pragma once

#include <optional>
#include <string>

namespace os2::dos {

struct HostName {
    std::string path;
    char drive = 0;         // the drive the name is on (a relative name: the current directory's)
    bool readOnly = false;  // that drive is mapped read-only
};

// Backslashes become slashes. A drive prefix ("X:", "X:\") is replaced by the
// drive's directory (DriveTable), and "\..." names start at the current
// drive's; in those, "." and ".." are resolved without leaving the drive's
// root. Relative names stay relative to the current directory. Empty when the
// name is empty or its drive does not exist.
std::optional<HostName> resolveHostName(const char* os2Name);
std::optional<std::string> hostPath(const char* os2Name);

}  // namespace os2::dos
