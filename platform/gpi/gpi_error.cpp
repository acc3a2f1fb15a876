/*
 * Passes each reported error code to one process-wide sink, or drops it when none is set.
 */
#include "gpi/gpi_error.h"

#include "gpi/window_ps.h"

#include <atomic>

namespace os2::gpi {
namespace {
std::atomic<ErrorSink> g_sink{nullptr};
}

void setErrorSink(ErrorSink sink) { g_sink.store(sink); }

void reportError(ULONG code) {
    if (ErrorSink s = g_sink.load()) s(code);
}

}  // namespace os2::gpi
