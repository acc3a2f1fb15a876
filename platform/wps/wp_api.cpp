// The class registry's API: WinEnumObjectClasses with its size protocol,
// WinRegisterObjectClass and WinDeregisterObjectClass. Failures set the
// thread's last error.
#include "pm/thread_context.h"
#include "wps/class_list.h"
#include "wps/class_store.h"

#include <os2/pmerr.h>
#include <os2/pmwp.h>

#include <cstring>

using os2::pm::setError;
using os2::wps::ClassStore;
using os2::wps::currentClassStore;

namespace {

constexpr size_t kMaxNameLength = 255;

// The tests run in this order so that strlen does not see a null pointer. A name of 255 bytes
// passes, one of 256 does not.
bool validName(PCSZ name) { return name && *name && std::strlen(name) <= kMaxNameLength; }

BOOL failed(USHORT code) {
    setError(code);
    return FALSE;
}

}  // namespace

extern "C" {

BOOL WinEnumObjectClasses(POBJCLASS pObjClass, PULONG pulSize) {
    if (!pulSize) return failed(PMERR_INVALID_PARAMETERS);
    // Sizing and writing use this one list, so they agree even if the registry changes meanwhile.
    // A caller's earlier size query may be out of date, hence the size check below.
    auto classes = currentClassStore().list();
    if (!classes) return failed(WPERR_INI_FILE_WRITE);
    const size_t need = os2::wps::classListSize(*classes);
    // Checked before the casts to the 32-bit ULONG, which would otherwise cut the size down to a
    // small, wrong one.
    if (need > 0xffffffffu) return failed(WPERR_BUFFER_TOO_SMALL);
    if (!pObjClass) {
        *pulSize = static_cast<ULONG>(need);
        return TRUE;
    }
    // The need is stored on failure too, so the caller can enlarge the buffer and retry.
    if (*pulSize < need) {
        *pulSize = static_cast<ULONG>(need);
        return failed(WPERR_BUFFER_TOO_SMALL);
    }
    os2::wps::writeClassList(*classes, pObjClass);
    *pulSize = static_cast<ULONG>(need);
    return TRUE;
}

BOOL WinRegisterObjectClass(PCSZ pszClassName, PCSZ pszModName) {
    if (!validName(pszClassName)) return failed(WPERR_INVALID_CLASS);
    if (!validName(pszModName)) return failed(WPERR_INVALID_MODULE);
    switch (currentClassStore().add(pszClassName, pszModName)) {
    case ClassStore::Result::Done: return TRUE;
    // A duplicate gives the same code as a malformed name; callers cannot tell them apart by the
    // error.
    case ClassStore::Result::Exists: return failed(WPERR_INVALID_CLASS);
    default: return failed(WPERR_INI_FILE_WRITE);
    }
}

BOOL WinDeregisterObjectClass(PCSZ pszClassName) {
    if (!validName(pszClassName)) return failed(WPERR_INVALID_CLASS);
    switch (currentClassStore().remove(pszClassName)) {
    case ClassStore::Result::Done: return TRUE;
    case ClassStore::Result::NoSuchClass: return failed(WPERR_INVALID_CLASS);
    default: return failed(WPERR_INI_FILE_WRITE);
    }
}

}  // extern "C"
