/*
 * Packs float samples into an in-memory mono WAV file, a 44-byte header and then the samples, all
 * low byte first.
 */
#include "audio/audio_wav.h"

#include <algorithm>
#include <cmath>

namespace velmora::tools {

namespace {
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Tag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  Tag(out, "RIFF");
  // This size leaves out the first 8 bytes of the file: 44 + dataBytes - 8.
  Put(out, 36 + dataBytes, 4);
  Tag(out, "WAVE");
  Tag(out, "fmt ");
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // mono
  Put(out, static_cast<uint32_t>(rate), 4);
  // Bytes per second, two for each sample: 88200 at 44100 Hz.
  Put(out, static_cast<uint32_t>(rate * 2), 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  Tag(out, "data");
  Put(out, dataBytes, 4);
  for (float s : samples) {
    const float clipped = std::clamp(s, -1.0f, 1.0f);
    // Scaling by 32767 after the clip keeps the range symmetric: -1 gives -32767, and 1 can't
    // overflow.
    const auto value = static_cast<int16_t>(std::lrint(clipped * 32767.0f));
    Put(out, static_cast<uint16_t>(value), 2);
  }
  return out;
}

}  // namespace velmora::tools
