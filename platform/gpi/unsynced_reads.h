// Reads of the desktop's pixels while a direct frame-buffer client writes them
// without the lock. A torn pixel on the way to the screen is what a display
// shows too, so ThreadSanitizer is told not to count these reads; every other
// access to the pixels keeps its checks.
#pragma once

#if defined(__SANITIZE_THREAD__)
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
#endif

namespace os2::gpi {

class UnsyncedReads {
public:
    // Only when `on` (the surface's directAccess()).
    explicit UnsyncedReads(bool on) : on_(on) {
#if defined(__SANITIZE_THREAD__)
        if (on_) AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
#endif
    }
    ~UnsyncedReads() {
#if defined(__SANITIZE_THREAD__)
        if (on_) AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
#endif
    }
    UnsyncedReads(const UnsyncedReads&) = delete;
    UnsyncedReads& operator=(const UnsyncedReads&) = delete;

private:
    bool on_;
};

}  // namespace os2::gpi
