// 16-bit PCM WAV files for the game's effects.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::tools {

inline constexpr int kEffectRate = 44100;

// A mono WAV file of samples in -1..1 (clipped there), 16-bit PCM at rate.
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate = kEffectRate);

}  // namespace velmora::tools
