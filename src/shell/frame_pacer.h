// Paces the main loop to the display, so that a screen is drawn no more often than the display
// can show it.
//
// Where the window's swaps wait for the vertical retrace (vsync was granted), a presented frame
// has already waited, and the pacer adds nothing; should such swaps come back far faster than
// the display's period all the same (a driver that grants vsync and does not wait), the pacer
// stops trusting them. Where vsync was refused, and after a pass that presented nothing (its
// frame was the same as the last), the pacer sleeps out the rest of the display's period,
// keeping to a steady beat: a pass that ran late is followed at once by the next, without a
// burst of passes to catch up.
//
// Nothing in the game's timing depends on it: the rules run on their own threads and clock, and
// the screens draw from the clock, not from a count of frames. Main thread only.
#pragma once

#include <chrono>

namespace velmora::shell {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // What the window's swaps do.
  enum class Swap { Immediate, WaitsForRetrace };
  // What a pass of the loop did.
  enum class Pass { Presented, Unchanged };

  // refreshHz: the display's refresh rate, 0 or less when unknown (60 is then assumed).
  FramePacer(int refreshHz, Swap swap);

  // Called at the end of each pass with the time it ended; how long to sleep before the next.
  Clock::duration AfterPass(Clock::time_point now, Pass pass);

  Clock::duration Period() const { return period_; }
  bool TrustsSwaps() const { return trustSwaps_; }

  // Passes whose presented frames came less than half a period apart, in a row, after which
  // swaps that claim to wait are not trusted.
  static constexpr int kFastSwapsToDistrust = 8;

 private:
  Clock::duration period_;
  bool trustSwaps_;
  bool started_ = false;
  Clock::time_point beat_{};           // when the last pass was due to end
  Clock::time_point lastPresented_{};  // when the last presented pass ended
  bool presentedBefore_ = false;
  int fastSwaps_ = 0;
};

}  // namespace velmora::shell
