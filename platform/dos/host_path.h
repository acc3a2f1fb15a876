// OS/2 file names ("C:\dir\file", "dir\file") as Linux paths.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace os2::dos {

// Finds the directory that a drive letter ('A'..'Z') stands for. The default
// knows only C:, the root file system.
using DriveRootResolver = std::function<std::optional<std::string>(char letter)>;
void setDriveRootResolver(DriveRootResolver resolver);

// Backslashes become slashes; a drive prefix is replaced by the drive's
// directory. Empty when the name is empty or its drive is unknown.
std::optional<std::string> hostPath(const char* os2Name);

}  // namespace os2::dos
