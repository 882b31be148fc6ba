// Keeping the headless match harness on one CPU, and giving the others back.
#include "platform/cpu_pin.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace velmora::platform {
namespace {

cpu_set_t Allowed() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  EXPECT_EQ(sched_getaffinity(0, sizeof cpus, &cpus), 0);
  return cpus;
}

TEST(CpuPin, HoldsTheThreadOnOneCpuAndGivesTheOthersBack) {
  EXPECT_FALSE(CpuPin(false).Pinned());
  cpu_set_t before = Allowed();
  {
    const CpuPin pin(true);
    if (!pin.Pinned()) GTEST_SKIP() << "this system does not let a thread be pinned";
    cpu_set_t during = Allowed();
    EXPECT_EQ(CPU_COUNT(&during), 1);
    EXPECT_TRUE(CPU_ISSET(sched_getcpu(), &during));
  }
  cpu_set_t after = Allowed();
  EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

}  // namespace
}  // namespace velmora::platform
