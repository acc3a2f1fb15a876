/*
 * Implements event semaphores as a table of counted objects, with the Dos calls at the end as thin
 * wrappers. A handle leads through the table to a shared Semaphore, which has its own mutex and
 * condition variable. open and close hold the table's mutex and then take the semaphore's; post,
 * reset, query and wait let go of the first before taking the second, so a long wait does not
 * block the table. Keep that order, since the reverse could deadlock.
 */
#include "dos/event_sem.h"

#include "dos/clock.h"

#include <cctype>
#include <cstring>

namespace os2::dos {
namespace {

constexpr ULONG kMaxPosts = 0xFFFF;
constexpr std::size_t kMaxName = 260;

// "\SEM32\NAME" in upper case, or empty when the name is not one.
std::string canonicalName(const char* name) {
    static constexpr char kPrefix[] = "\\SEM32\\";
    std::string n(name);
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // At least one character must follow the prefix, and the length limit counts the prefix too.
    // \sem32\a becomes \SEM32\A.
    if (n.size() <= std::strlen(kPrefix) || n.size() > kMaxName || !n.starts_with(kPrefix))
        return {};
    return n;
}

}  // namespace

EventSemTable& EventSemTable::instance() {
    // Never destroyed: a worker may still measure while the process exits.
    static EventSemTable* table = new EventSemTable;
    return *table;
}

// Returns a share of the object, which stays alive for the caller even if close takes it out of
// the table meanwhile.
std::shared_ptr<EventSemTable::Semaphore> EventSemTable::find(HEV hev) {
    std::lock_guard lock(mutex_);
    auto it = semaphores_.find(hev);
    return it == semaphores_.end() ? nullptr : it->second;
}

APIRET EventSemTable::create(const char* name, bool shared, bool posted, HEV& hev) {
    auto s = std::make_shared<Semaphore>();
    if (name) {
        s->name = canonicalName(name);
        if (s->name.empty()) return ERROR_INVALID_NAME;
        shared = true;
    }
    s->shared = shared;
    s->count = posted ? 1 : 0;
    std::lock_guard lock(mutex_);
    // The check and both insertions happen under one lock, so two threads cannot create the same
    // name. hev is written only on success.
    if (!s->name.empty() && names_.contains(s->name)) return ERROR_DUPLICATE_NAME;
    hev = next_++;
    if (!s->name.empty()) names_.emplace(s->name, hev);
    semaphores_.emplace(hev, std::move(s));
    return NO_ERROR;
}

APIRET EventSemTable::open(const char* name, HEV& hev) {
    std::lock_guard lock(mutex_);
    if (name) {
        std::string n = canonicalName(name);
        if (n.empty()) return ERROR_INVALID_NAME;
        auto it = names_.find(n);
        if (it == names_.end()) return ERROR_SEM_NOT_FOUND;
        hev = it->second;
    }
    auto it = semaphores_.find(hev);
    if (it == semaphores_.end() || !it->second->shared) return ERROR_INVALID_HANDLE;
    std::lock_guard semLock(it->second->mutex);
    // Needs a close of its own. After create and one open the count is 2: the first close leaves
    // 1, the second removes the semaphore.
    ++it->second->opens;
    return NO_ERROR;
}

APIRET EventSemTable::close(HEV hev) {
    std::lock_guard lock(mutex_);
    auto it = semaphores_.find(hev);
    if (it == semaphores_.end()) return ERROR_INVALID_HANDLE;
    std::shared_ptr<Semaphore> s = it->second;  // outlives its lock below
    {
        std::lock_guard semLock(s->mutex);
        if (s->waiters > 0) return ERROR_SEM_BUSY;
        if (--s->opens > 0) return NO_ERROR;
        // A thread that found it just before is turned away when it comes to wait.
        s->closed = true;
    }
    if (!s->name.empty()) names_.erase(s->name);
    semaphores_.erase(it);
    return NO_ERROR;
}

APIRET EventSemTable::post(HEV hev) {
    auto s = find(hev);
    if (!s) return ERROR_INVALID_HANDLE;
    std::lock_guard lock(s->mutex);
    if (s->count >= kMaxPosts) return ERROR_TOO_MANY_POSTS;
    // Only the step from 0 to 1 wakes waiters. A post from 1 to 2 still counts, although the call
    // returns ERROR_ALREADY_POSTED.
    if (s->count++ > 0) return ERROR_ALREADY_POSTED;
    s->posted.notify_all();
    return NO_ERROR;
}

APIRET EventSemTable::reset(HEV hev, ULONG& count) {
    auto s = find(hev);
    if (!s) return ERROR_INVALID_HANDLE;
    std::lock_guard lock(s->mutex);
    count = s->count;
    if (count == 0) return ERROR_ALREADY_RESET;
    s->count = 0;
    return NO_ERROR;
}

APIRET EventSemTable::query(HEV hev, ULONG& count) {
    auto s = find(hev);
    if (!s) return ERROR_INVALID_HANDLE;
    std::lock_guard lock(s->mutex);
    count = s->count;
    return NO_ERROR;
}

APIRET EventSemTable::wait(HEV hev, ULONG timeoutMs) {
    auto s = find(hev);
    if (!s) return ERROR_INVALID_HANDLE;
    std::unique_lock lock(s->mutex);
    if (s->closed) return ERROR_INVALID_HANDLE;
    auto isPosted = [&] { return s->count > 0; };
    // Waiting does not use up a post: the count stays until a reset, and until then later waits
    // return at once.
    if (isPosted()) return NO_ERROR;
    if (timeoutMs == SEM_IMMEDIATE_RETURN) return ERROR_TIMEOUT;
    // Raised under the lock, which the wait gives up while asleep; it makes close answer
    // ERROR_SEM_BUSY meanwhile.
    ++s->waiters;
    bool posted = true;
    if (timeoutMs == SEM_INDEFINITE_WAIT)
        s->posted.wait(lock, isPosted);
    else
        posted = waitUntil(s->posted, lock, monotonicNanos() + std::uint64_t{timeoutMs} * 1000000u,
                           isPosted);
    --s->waiters;
    return posted ? NO_ERROR : ERROR_TIMEOUT;
}

// shared is fixed before create puts the object in the table, so it is read without the
// semaphore's lock. An unknown handle gives false.
bool EventSemTable::isShared(HEV hev) {
    auto s = find(hev);
    return s && s->shared;
}

}  // namespace os2::dos

using os2::dos::EventSemTable;

APIRET DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL fState) {
    if (!phev || (flAttr & ~static_cast<ULONG>(DC_SEM_SHARED))) return ERROR_INVALID_PARAMETER;
    return EventSemTable::instance().create(pszName, (flAttr & DC_SEM_SHARED) != 0, fState != FALSE,
                                            *phev);
}

APIRET DosOpenEventSem(PCSZ pszName, PHEV phev) {
    if (!phev) return ERROR_INVALID_PARAMETER;
    // With a null name *phev is also input: the handle to open.
    return EventSemTable::instance().open(pszName, *phev);
}

APIRET DosCloseEventSem(HEV hev) { return EventSemTable::instance().close(hev); }

APIRET DosPostEventSem(HEV hev) { return EventSemTable::instance().post(hev); }

APIRET DosResetEventSem(HEV hev, PULONG pulPostCt) {
    if (!pulPostCt) return ERROR_INVALID_PARAMETER;
    return EventSemTable::instance().reset(hev, *pulPostCt);
}

APIRET DosQueryEventSem(HEV hev, PULONG pulPostCt) {
    if (!pulPostCt) return ERROR_INVALID_PARAMETER;
    return EventSemTable::instance().query(hev, *pulPostCt);
}

APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout) {
    return EventSemTable::instance().wait(hev, ulTimeout);
}
