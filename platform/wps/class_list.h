// The OBJCLASS list of WinEnumObjectClasses written into the caller's
// buffer: the nodes first, then the NUL-ended names they point at.
#pragma once

#include "wps/class_store.h"

#include <os2/pmwp.h>

#include <cstddef>

namespace os2::wps {

// Bytes the list of these classes takes.
size_t classListSize(const std::vector<ClassEntry>& classes);
// Writes the list into buffer (at least classListSize bytes, aligned for OBJCLASS).
void writeClassList(const std::vector<ClassEntry>& classes, void* buffer);

}  // namespace os2::wps
