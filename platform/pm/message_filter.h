// Filters of WinGetMsg / WinPeekMsg and the parts of retrieval that live in
// other files (mutex held).
#pragma once

#include "pm/window_manager.h"

namespace os2::pm {

struct MsgFilter {
    HWND hwnd = 0;
    ULONG first = 0;
    ULONG last = 0;

    bool msgMatches(ULONG msg) const {
        if (first == 0 && last == 0) return true;
        if (first <= last) return msg >= first && msg <= last;
        return msg >= first || msg <= last;
    }
    bool windowMatches(HWND target) const;
    bool matches(const QMSG& m) const { return msgMatches(m.msg) && windowMatches(m.hwnd); }
};

enum class InputTake { None, Got, Retry };

// Takes the next system input event if it belongs to the calling thread.
// May release the mutex (hit testing, activation). wakeAt is lowered when the
// caller should look again later.
InputTake takeInput(Lock& lock, const std::shared_ptr<ThreadContext>& self, const MsgFilter& f,
                    bool remove, QMSG& out, Clock::time_point& wakeAt);
// Drops the claim of self on the system input queue (it asks for more).
void releaseInput(const std::shared_ptr<ThreadContext>& self);
bool inputPendingFor(const ThreadContext* t);

bool takeTimer(MessageQueue& q, const MsgFilter& f, bool remove, QMSG& out,
               Clock::time_point& wakeAt);

// Runs a message another thread sent to the caller (mutex held on entry and exit).
void runSentMessage(Lock& lock, ThreadContext& self, const std::shared_ptr<SentMessage>& sm);

QMSG makeQmsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
size_t runningTimers();

}  // namespace os2::pm
