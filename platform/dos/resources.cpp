// The resource registry: what the generated resource file of an executable
// registers, found by type and id.
#include "dos/resources.h"

#include <os2/bseerr.h>
#include <os2/bseres.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace os2::dos {
namespace {

constexpr APIRET kErrorInvalidParameter = ERROR_INVALID_PARAMETER;
constexpr APIRET kErrorInvalidResource = ERROR_RESOURCE_NOT_FOUND;

class Registry {
public:
    void add(const ResourceEntry* entries, size_t count) {
        std::lock_guard lock(mutex_);
        // A later registration of the same type and id wins.
        for (size_t i = 0; i < count; ++i) entries_.push_back(&entries[i]);
    }

    const ResourceEntry* find(ULONG type, ULONG id) const {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(entries_.rbegin(), entries_.rend(), [&](const ResourceEntry* e) {
            return e->type == type && e->id == id;
        });
        return it == entries_.rend() ? nullptr : *it;
    }

    const ResourceEntry* byData(const void* data) const {
        std::lock_guard lock(mutex_);
        for (const ResourceEntry* e : entries_)
            if (e->data == data) return e;
        return nullptr;
    }

private:
    mutable std::mutex mutex_;
    std::vector<const ResourceEntry*> entries_;
};

// Constructed on first use: the generated files register from static
// initializers whose order is unknown.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void registerResources(const ResourceEntry* entries, size_t count) {
    registry().add(entries, count);
}

const ResourceEntry* findResource(ULONG type, ULONG id) { return registry().find(type, id); }

const ResourceEntry* findResourceByData(const void* data) { return registry().byData(data); }

}  // namespace os2::dos

extern "C" {

APIRET DosGetResource(HMODULE, ULONG idType, ULONG idName, PPVOID ppb) {
    if (!ppb) return os2::dos::kErrorInvalidParameter;
    const os2::dos::ResourceEntry* e = os2::dos::findResource(idType, idName);
    if (!e) {
        *ppb = nullptr;
        return os2::dos::kErrorInvalidResource;
    }
    // The bytes are constant data of the executable; callers only read them.
    *ppb = const_cast<unsigned char*>(e->data);
    return 0;
}

APIRET DosFreeResource(PVOID pb) {
    if (!pb || !os2::dos::findResourceByData(pb)) return os2::dos::kErrorInvalidParameter;
    return 0;
}

APIRET DosQueryResourceSize(HMODULE, ULONG idType, ULONG idName, PULONG pcb) {
    if (!pcb) return os2::dos::kErrorInvalidParameter;
    const os2::dos::ResourceEntry* e = os2::dos::findResource(idType, idName);
    if (!e) return os2::dos::kErrorInvalidResource;
    *pcb = e->size;
    return 0;
}

}  // extern "C"
