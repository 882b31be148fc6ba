#include "shell/frame_pacer.h"

namespace velmora::shell {

namespace {
constexpr int kAssumedRefreshHz = 60;
}  // namespace

FramePacer::FramePacer(int refreshHz, Swap swap)
    : period_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / (refreshHz > 0 ? refreshHz : kAssumedRefreshHz)))),
      trustSwaps_(swap == Swap::WaitsForRetrace) {}

FramePacer::Clock::duration FramePacer::AfterPass(Clock::time_point now, Pass pass) {
  if (pass == Pass::Presented) {
    if (trustSwaps_ && presentedBefore_) {
      fastSwaps_ = now - lastPresented_ < period_ / 2 ? fastSwaps_ + 1 : 0;
      if (fastSwaps_ >= kFastSwapsToDistrust) trustSwaps_ = false;
    }
    presentedBefore_ = true;
    lastPresented_ = now;
    if (trustSwaps_) {
      // The swap has waited for this retrace; the beat follows it.
      started_ = true;
      beat_ = now;
      return Clock::duration::zero();
    }
  }
  if (!started_) {
    started_ = true;
    beat_ = now;
    return Clock::duration::zero();
  }
  const Clock::time_point due = beat_ + period_;
  if (now >= due + period_) {
    // A whole period late (a slow frame, a stop in a debugger): start a new beat from here.
    beat_ = now;
    return Clock::duration::zero();
  }
  beat_ = due;
  return now < due ? due - now : Clock::duration::zero();
}

}  // namespace velmora::shell
