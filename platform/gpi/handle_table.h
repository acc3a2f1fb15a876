// A table of handles to graphics objects of one kind.
#pragma once

#include <os2/os2def.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace os2::gpi {

// Handles are the kind's tag in the top byte and a running number below it.
// The tables of all kinds share one mutex and one counter, so a number is
// never given twice, whatever its kind.
template <class T>
class HandleTable {
public:
    HandleTable(std::mutex& mutex, ULONG& next, ULONG tag)
        : mutex_(mutex), next_(next), tag_(tag) {}
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    LHANDLE add(std::shared_ptr<T> obj) {
        return add(std::move(obj), [](T*, LHANDLE) {});
    }

    // As add, and calls named(object, handle) before the lock is let go.
    template <class F>
    LHANDLE add(std::shared_ptr<T> obj, F&& named) {
        std::lock_guard lock(mutex_);
        T* raw = obj.get();
        const LHANDLE h = tag_ | (next_++ & 0x00FFFFFF);
        table_[h] = std::move(obj);
        named(raw, h);
        return h;
    }

    std::shared_ptr<T> find(LHANDLE h) const {
        std::lock_guard lock(mutex_);
        auto it = table_.find(h);
        return it == table_.end() ? nullptr : it->second;
    }

    void remove(LHANDLE h) {
        std::lock_guard lock(mutex_);
        removeLocked(h);
    }

    // For a caller that holds the mutex already.
    void removeLocked(LHANDLE h) {
        table_.erase(h);
        removals_.fetch_add(1, std::memory_order_release);
    }

    // Rises on every removal.
    uint64_t removals() const { return removals_.load(std::memory_order_acquire); }

private:
    std::mutex& mutex_;
    ULONG& next_;
    const ULONG tag_;
    std::unordered_map<LHANDLE, std::shared_ptr<T>> table_;
    std::atomic<uint64_t> removals_{0};
};

}  // namespace os2::gpi
