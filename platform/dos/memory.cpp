// Memory services over the memory table.
#include <os2/bsedos.h>

#include "dos/memory_table.h"

using os2::dos::MemoryTable;

// Like its neighbours, it hands its arguments to the one table of the process, which checks them
// and chooses the return code.
APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag) {
    return MemoryTable::instance().allocPrivate(ppb, cb, flag);
}

APIRET DosFreeMem(PVOID pb) { return MemoryTable::instance().free(pb); }

APIRET DosSetMem(PVOID pb, ULONG cb, ULONG flag) {
    return MemoryTable::instance().setMem(pb, cb, flag);
}

APIRET DosQueryMem(PVOID pb, PULONG pcb, PULONG pFlag) {
    return MemoryTable::instance().query(pb, pcb, pFlag);
}

APIRET DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag) {
    return MemoryTable::instance().allocShared(ppb, pszName, cb, flag);
}

APIRET DosGiveSharedMem(PVOID pb, PID pid, ULONG flag) {
    // Grants are kept by pid_t; the table refuses an id that is not positive or belongs to no
    // process.
    return MemoryTable::instance().give(pb, static_cast<pid_t>(pid), flag);
}

// The object must already be in this process's table, under exactly this base address.
APIRET DosGetSharedMem(PVOID pb, ULONG flag) { return MemoryTable::instance().get(pb, flag); }

APIRET DosGetNamedSharedMem(PPVOID ppb, PCSZ pszName, ULONG flag) {
    return MemoryTable::instance().getNamed(ppb, pszName, flag);
}
