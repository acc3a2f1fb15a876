// Where DosExecPgm finds a program: only programs of the platform's own,
// named by their OS/2 names, and only in the directory of the running
// executable or its installation's helper directory. Never the current
// directory, never the PATH.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os2::dos {

// The host file name of a program of the platform's own ("RMVIEW.EXE", in
// any case, with or without ".EXE": "korvex-rmview"); nullopt for others.
std::optional<std::string_view> platformProgramName(std::string_view os2Name);

// The options the platform puts before the program's arguments: the one that
// makes it write its text in code page 850, the program's.
std::vector<std::string> platformProgramOptions(std::string_view os2Name);

// The directory of the running executable (from /proc/self/exe), without a
// trailing slash; empty when it cannot be told.
std::string executableDirectory();

// The full path of a platform program in `directory` or, for an installed
// program, in `directory`/../libexec/korvex, when a regular executable file
// is there; nullopt otherwise.
std::optional<std::string> programBeside(const std::string& directory, std::string_view os2Name);

}  // namespace os2::dos
