// Priority classes on the Linux scheduler:
//   idle-time       SCHED_IDLE
//   regular         SCHED_OTHER, nice = base - level * 10 / 31
//   foreground srv  SCHED_OTHER, nice = base - 10 - level * 10 / 31
//   time-critical   SCHED_RR priority 1 + level; where the
//                   process may not take it, SCHED_OTHER at the lowest nice
//                   value it may take.
// "base" is the process's nice value when the platform first changed a
// priority. Nice values the process may not take are raised to the nearest
// allowed one. Threads inherit their creator's class, as on OS/2.
#pragma once

#include <os2/os2def.h>

#include <sys/types.h>

namespace os2::dos {

// Applies class and level (0..31) to one kernel thread; returns errno or 0.
int applyPriority(pid_t kernelTid, ULONG priorityClass, ULONG level);

// The class a kernel thread is in, judged from its scheduling policy.
ULONG priorityClassOf(pid_t kernelTid);

}  // namespace os2::dos
