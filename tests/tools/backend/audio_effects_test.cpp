/*
 * Checks the synthesised sound effects by measurement instead of by ear, then the bytes of the WAV
 * encoder. Each effect's length, peak, end samples and low-frequency energy share are held against
 * a table of ranges. The encoder gets four hand-picked samples, and its header and data are read
 * back at fixed offsets.
 */
#include "audio/audio_effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_wav.h"

namespace velmora::tools {
namespace {

// Little-endian read: starting at the last byte puts the most significant one on top, so bytes 2C
// 00 00 00 give 44. Four bytes is the most that fits the result.
uint32_t Field(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

// The share of the energy below about 1 kHz (through a one-pole low-pass).
double LowShare(const std::vector<float>& s) {
  // Smoothing factor for a 1 kHz cutoff: the higher the sample rate, the smaller the step y takes
  // towards each sample.
  const double a = 1.0 - std::exp(-2.0 * 3.14159265 * 1000.0 / kEffectRate);
  double y = 0, low = 0, all = 0;
  for (float x : s) {
    y += a * (x - y);
    low += y * y;
    all += double{x} * x;
  }
  // Silence has no energy to divide by, so it counts as 0.
  return all > 0 ? low / all : 0;
}

TEST(AudioEffectsTest, EightEffectsAreShortCleanAndSoundLikeWhatTheyMark) {
  // lowShare: the share of energy below about 1 kHz, which tells a thud or a rumble (most of
  // it low) from a tick or a chime (most of it high).
  struct Expect {
    const char* name;
    double minSeconds, maxSeconds;
    double minLow, maxLow;
  };
  // Rows follow the order of GameEffects(), since the loop pairs them by index and checks the name
  // too.
  const Expect expected[] = {
      {"gameover.wav", 1.2, 3.0, 0.7, 1.0}, {"cancel.wav", 0.1, 0.4, 0.5, 1.0},
      {"enter.wav", 0.15, 0.5, 0.0, 0.5},   {"cursor.wav", 0.02, 0.12, 0.0, 0.35},
      {"mov.wav", 0.02, 0.1, 0.2, 0.8},     {"fall.wav", 0.08, 0.35, 0.85, 1.0},
      {"del.wav", 0.3, 0.8, 0.0, 0.35},     {"jama.wav", 0.25, 0.7, 0.75, 1.0},
  };
  const std::vector<Effect> effects = GameEffects();
  // Fatal on a mismatch, because a longer list would index past the table.
  ASSERT_EQ(effects.size(), std::size(expected));
  for (size_t i = 0; i < effects.size(); ++i) {
    const Effect& e = effects[i];
    SCOPED_TRACE(e.fileName);
    EXPECT_EQ(e.fileName, expected[i].name);
    const double seconds = static_cast<double>(e.samples.size()) / kEffectRate;
    EXPECT_GE(seconds, expected[i].minSeconds);
    EXPECT_LE(seconds, expected[i].maxSeconds);
    float peak = 0;
    for (float v : e.samples) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.4f) << "clearly audible";
    EXPECT_LE(peak, 0.9f) << "headroom over the music";
    EXPECT_LT(std::fabs(e.samples.back()), 0.01f) << "no click at the end";
    EXPECT_LT(std::fabs(e.samples.front()), 0.05f) << "no click at the start";
    const double low = LowShare(e.samples);
    EXPECT_GE(low, expected[i].minLow);
    EXPECT_LE(low, expected[i].maxLow);
  }
  // Leaving a screen sounds deeper than confirming a choice.
  EXPECT_GT(LowShare(CancelEffect()), LowShare(EnterEffect()));
}

TEST(AudioEffectsTest, WavFilesAreMono16BitPcmAt44100AndDeterministic) {
  const std::vector<float> samples = {0.0f, 0.5f, -1.0f, 2.0f};
  const std::vector<uint8_t> wav = EncodeWav(samples);
  ASSERT_EQ(wav.size(), 44u + 8u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(Field(wav, 4, 4), 36u + 8u);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Field(wav, 20, 2), 1u);  // PCM
  EXPECT_EQ(Field(wav, 22, 2), 1u);  // mono
  EXPECT_EQ(Field(wav, 24, 4), 44100u);
  EXPECT_EQ(Field(wav, 34, 2), 16u);
  EXPECT_EQ(Field(wav, 40, 4), 8u);
  // Full scale is 32767 on both sides: 0.5 gives 16383.5, rounded to 16384, and -1.0 gives -32767,
  // not -32768.
  EXPECT_EQ(static_cast<int16_t>(Field(wav, 46, 2)), 16384);
  EXPECT_EQ(static_cast<int16_t>(Field(wav, 48, 2)), -32767);
  EXPECT_EQ(static_cast<int16_t>(Field(wav, 50, 2)), 32767) << "clipped, not wrapped";
  // Exact float equality between two separate calls, so state carried over from one call to the
  // next that altered the samples would fail here.
  EXPECT_EQ(JamaEffect(), JamaEffect());
  EXPECT_EQ(DeleteEffect(), DeleteEffect());
}

}  // namespace
}  // namespace velmora::tools
