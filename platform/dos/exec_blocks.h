// DosExecPgm's argument and environment blocks as the host's argv and envp.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace os2::dos {

// Blocks longer than this are refused (the limit of both together on OS/2).
constexpr std::size_t kMaxExecBlock = 65536;

// "NAME\0arguments\0\0": argv[0] is NAME, then the argument text split at
// blanks and tabs, where double quotes keep blanks inside an argument (and are
// dropped). A null block gives {fallbackName}. nullopt when too long.
std::optional<std::vector<std::string>> argumentsOf(const char* block,
                                                    const std::string& fallbackName);

// "A=1\0B=2\0\0" (an empty block is a single NUL): the strings before the
// empty one; nullopt when too long or a string has no '='.
std::optional<std::vector<std::string>> environmentOf(const char* block);

}  // namespace os2::dos
