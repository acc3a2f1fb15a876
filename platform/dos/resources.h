// Resources compiled into the executable by the resource compiler.
#pragma once

#include <os2/os2def.h>

#include <cstddef>

namespace os2::dos {

struct ResourceEntry {
    ULONG type;  // RT_* value
    ULONG id;
    const unsigned char* data;
    ULONG size;
};

// The generated resource file of each executable calls this from a static
// initializer.
void registerResources(const ResourceEntry* entries, size_t count);

// Null when there is no such resource.
const ResourceEntry* findResource(ULONG type, ULONG id);

// The resource whose bytes start at data, or null.
const ResourceEntry* findResourceByData(const void* data);

}  // namespace os2::dos
