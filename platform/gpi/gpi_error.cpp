/*
 * Passes error codes to one atomically replaceable process-wide sink, dropping them while none is
 * set.
 */
#include "gpi/gpi_error.h"

#include "gpi/window_ps.h"

#include <atomic>

namespace os2::gpi {
namespace {
std::atomic<ErrorSink> gSink{nullptr};
}

void setErrorSink(ErrorSink sink) { gSink.store(sink); }

void reportError(ULONG code) {
    if (ErrorSink s = gSink.load()) s(code);
}

}  // namespace os2::gpi
