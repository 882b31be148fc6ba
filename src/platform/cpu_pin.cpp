/*
 * Narrows the calling thread's affinity to its present CPU and keeps the old mask only once that
 * succeeded, so a failed pin leaves nothing to undo.
 */
#include "platform/cpu_pin.h"

#include <sched.h>

namespace velmora::platform {

struct CpuPin::Saved {
  cpu_set_t cpus{};
};

CpuPin::CpuPin(bool wanted) {
  const int cpu = wanted ? sched_getcpu() : -1;
  if (cpu < 0) return;
  auto saved = std::make_unique<Saved>();
  if (sched_getaffinity(0, sizeof saved->cpus, &saved->cpus) != 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  if (sched_setaffinity(0, sizeof one, &one) == 0) saved_ = std::move(saved);
}

CpuPin::~CpuPin() {
  // Pid 0 is the calling thread, so this must run on the pinned one.
  if (saved_) sched_setaffinity(0, sizeof saved_->cpus, &saved_->cpus);
}

}  // namespace velmora::platform
