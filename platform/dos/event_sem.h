// Event semaphores of this process: a post count, waiters woken when it
// leaves 0. Shared ones may carry a name and may be posted by timers.
#pragma once

#include <os2/bsedos.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace os2::dos {

class EventSemTable {
public:
    static EventSemTable& instance();

    APIRET create(const char* name, bool shared, bool posted, HEV& hev);
    // By name, or when name is null by the handle in hev.
    APIRET open(const char* name, HEV& hev);
    APIRET close(HEV hev);
    APIRET post(HEV hev);
    APIRET reset(HEV hev, ULONG& count);
    APIRET query(HEV hev, ULONG& count);
    // timeoutMs: SEM_INDEFINITE_WAIT, SEM_IMMEDIATE_RETURN or ms on the platform clock.
    APIRET wait(HEV hev, ULONG timeoutMs);
    bool isShared(HEV hev);

private:
    struct Semaphore {
        std::mutex mutex;
        std::condition_variable posted;
        ULONG count = 0;
        int waiters = 0;
        int opens = 1;
        bool shared = false;
        bool closed = false;
        std::string name;  // upper case; empty when unnamed
    };

    std::shared_ptr<Semaphore> find(HEV hev);

    std::mutex mutex_;
    std::map<HEV, std::shared_ptr<Semaphore>> semaphores_;
    std::map<std::string, HEV> names_;
    HEV next_ = 1;
};

}  // namespace os2::dos
