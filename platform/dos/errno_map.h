// Linux errno values as Control Program return codes.
#pragma once

#include <os2/os2def.h>

namespace os2::dos {

// fallback is returned for errno values without a closer match.
APIRET fromErrno(int error, APIRET fallback);

}  // namespace os2::dos
