// OS/2 object names ("\QUEUES\X", "\SHAREMEM\X") as safe Linux file names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os2::dos {

// The part after prefix (compared without regard to case), upper-cased as
// OS/2 names are; empty when name does not start with prefix or has nothing
// after it.
std::optional<std::string> nameAfterPrefix(const char* name, std::string_view prefix);

// Letters, digits, '_' and '-' stay; every other byte becomes %XX, so the
// result never holds '/', '.' or NUL. Longer than maxLength: a hash instead.
std::string encodeName(std::string_view upperName, std::size_t maxLength);

}  // namespace os2::dos
