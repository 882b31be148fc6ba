// The program's one random generator, with the contract of C's rand(): each draw is a value
// 0..32767. It is our own linear congruential generator, so that a seed replays the same game on
// every machine, and each draw is taken whole under a lock (the main thread and the player
// threads all draw from it).
#pragma once

#include <cstdint>

namespace velmora::platform {

constexpr int32_t kRandMax = 32767;

void SeedRandom(uint32_t seed);
int32_t Rand();

}  // namespace velmora::platform
