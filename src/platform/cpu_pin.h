// Keeping a thread on one CPU, for the headless match harness: under the simulated clock only one
// participant runs at a time, and hand-offs between threads on one core are several times faster
// than across cores.
#pragma once

#include <memory>

namespace velmora::platform {

// While it lives, the calling thread and the threads it starts meanwhile stay on the CPU the
// calling thread runs on when it is made; its end gives the calling thread back the CPUs it had.
// Not wanted, or refused by the system: nothing changes (Pinned() is false).
class CpuPin {
 public:
  explicit CpuPin(bool wanted);
  ~CpuPin();
  CpuPin(const CpuPin&) = delete;
  CpuPin& operator=(const CpuPin&) = delete;

  bool Pinned() const { return saved_ != nullptr; }

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;  // the CPUs to give back; null when not pinned
};

}  // namespace velmora::platform
