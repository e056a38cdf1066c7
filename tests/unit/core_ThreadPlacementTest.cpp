#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

#include "platform/core/ThreadPlacement.h"

using namespace zv;

// A helper leaves its starter's core at once and keeps every core it was allowed.
TEST(ThreadPlacement, AHelperLeavesItsStartersCoreAndKeepsItsCores) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "one core only";
    const int core = currentCore();
    ASSERT_GE(core, 0);
    int after = -1;
    cpu_set_t kept;
    CPU_ZERO(&kept);
    std::thread([&] {
        // Started where the starter runs, as the scheduler may place it; moved from there.
        cpu_set_t here;
        CPU_ZERO(&here);
        CPU_SET(core, &here);
        sched_setaffinity(0, sizeof here, &here);
        sched_setaffinity(0, sizeof allowed, &allowed);
        leaveCore(core);
        after = currentCore();
        sched_getaffinity(0, sizeof kept, &kept);
    }).join();
    EXPECT_NE(after, core);
    EXPECT_TRUE(CPU_EQUAL(&kept, &allowed));
}
