// The game's random numbers, with the contract of C's rand(): each draw is a value 0..32767. It is
// our own linear congruential generator, so that a seed replays the same game on every machine.
// The match keeps its stream in its own records (rules::MatchState::random): every draw of the
// rules and the computer player comes from it, in the order the match's steps make them.
#pragma once

#include <cstdint>

namespace velmora::platform {

constexpr int32_t kRandMax = 32767;

struct RandomStream {
  uint32_t state = 1;

  void Seed(uint32_t seed) { state = seed; }
  int32_t Next() {
    state = state * 1103515245u + 12345u;
    return static_cast<int32_t>((state >> 16) & 0x7FFFu);
  }
};

}  // namespace velmora::platform
