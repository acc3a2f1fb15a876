// Linked whole into every program of the platform (os2platform): the host
// offers itself to the window manager before main runs, so the first
// WinInitialize finds it.
#include "host/host.h"

namespace {

[[maybe_unused]] const bool offered = (os2::host::offerToWindowManager(), true);

}  // namespace
