#include "shell/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace velmora::shell {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;
using Pass = FramePacer::Pass;
using Swap = FramePacer::Swap;

// One second of the loop on a made-up clock: each pass works `work` (a presented pass whose swap
// really waits also waits for the next retrace of a `refreshHz` display), then sleeps what the
// pacer says. The passes made in that second.
int PassesInOneSecond(int refreshHz, Swap swap, bool swapReallyWaits, Clock::duration work,
                      Pass pass) {
  FramePacer pacer(refreshHz, swap);
  const Clock::duration retrace = pacer.Period();
  Clock::time_point now{};
  const Clock::time_point end = now + 1s;
  int passes = 0;
  while (now < end) {
    now += work;
    if (pass == Pass::Presented && swapReallyWaits) {
      const auto sinceEpoch = now.time_since_epoch();
      now = Clock::time_point((sinceEpoch / retrace + 1) * retrace);
    }
    ++passes;
    now += pacer.AfterPass(now, pass);
  }
  return passes;
}

struct PaceCase {
  std::string name;
  int refreshHz;
  Swap swap;
  bool swapReallyWaits;
  Clock::duration work;
  Pass pass;
  int atLeast, atMost;  // passes in one second (the first pass and the next start together)
};

TEST(FramePacer, KeepsTheLoopToTheDisplaysRate) {
  const PaceCase cases[] = {
      {"refused vsync, a quick frame, sleeps out the period", 60, Swap::Immediate, false, 2ms,
       Pass::Presented, 59, 61},
      {"an unknown rate is taken as 60 Hz", 0, Swap::Immediate, false, 2ms, Pass::Presented, 59,
       61},
      {"a faster display is kept to its own rate", 144, Swap::Immediate, false, 2ms,
       Pass::Presented, 143, 145},
      {"a frame slower than the period runs back to back, no catching up", 60, Swap::Immediate,
       false, 25ms, Pass::Presented, 40, 40},
      {"a swap that waits is not waited for again", 60, Swap::WaitsForRetrace, true, 2ms,
       Pass::Presented, 59, 61},
      {"a swap that claims to wait and does not is found out", 60, Swap::WaitsForRetrace, false,
       2ms, Pass::Presented, 59, 60 + FramePacer::kFastSwapsToDistrust},
      {"an unchanged frame is paced though swaps wait", 60, Swap::WaitsForRetrace, true, 1ms,
       Pass::Unchanged, 59, 61},
      {"an unchanged frame is paced without vsync", 60, Swap::Immediate, false, 0ms,
       Pass::Unchanged, 59, 62},
  };
  for (const PaceCase& c : cases) {
    const int passes = PassesInOneSecond(c.refreshHz, c.swap, c.swapReallyWaits, c.work, c.pass);
    EXPECT_GE(passes, c.atLeast) << c.name;
    EXPECT_LE(passes, c.atMost) << c.name;
  }
}

TEST(FramePacer, StopsTrustingSwapsOnlyAfterARunOfFastOnes) {
  FramePacer pacer(60, Swap::WaitsForRetrace);
  Clock::time_point now{};
  // Fast swaps broken by one that waited a whole period keep the trust.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < FramePacer::kFastSwapsToDistrust - 1; ++i) {
      now += 1ms;
      EXPECT_EQ(pacer.AfterPass(now, Pass::Presented), Clock::duration::zero());
    }
    now += pacer.Period();
    pacer.AfterPass(now, Pass::Presented);
    EXPECT_TRUE(pacer.TrustsSwaps());
  }
  for (int i = 0; i < FramePacer::kFastSwapsToDistrust; ++i) {
    now += 1ms;
    pacer.AfterPass(now, Pass::Presented);
  }
  EXPECT_FALSE(pacer.TrustsSwaps());
  now += 1ms;
  EXPECT_GT(pacer.AfterPass(now, Pass::Presented), pacer.Period() / 2);
}

}  // namespace
}  // namespace velmora::shell
