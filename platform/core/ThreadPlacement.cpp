#include "platform/core/ThreadPlacement.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace zv {

#if defined(__linux__)
int currentCore() { return sched_getcpu(); }

void leaveCore(int core) {
    if (core < 0 || core >= CPU_SETSIZE || sched_getcpu() != core) return;
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(core, &allowed)) return;
    cpu_set_t others = allowed;
    CPU_CLR(core, &others);
    if (CPU_COUNT(&others) == 0) return;
    // Moved at once; then every core the thread had is allowed again.
    if (sched_setaffinity(0, sizeof others, &others) == 0) sched_setaffinity(0, sizeof allowed, &allowed);
}
#else
int currentCore() { return -1; }
void leaveCore(int) {}
#endif

}  // namespace zv
