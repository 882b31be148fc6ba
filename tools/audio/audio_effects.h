// The game's eight sound effects, synthesised from envelopes, filtered noise and FM and
// additive tones. Deterministic: the same samples on every run (the noise is our own generator).
#pragma once

#include <string>
#include <vector>

namespace velmora::tools {

struct Effect {
  std::string fileName;
  std::vector<float> samples;  // mono, 44100 Hz, peak at most 0.9
};

std::vector<float> CursorEffect();    // a menu cursor step: a short bright tick
std::vector<float> EnterEffect();     // a choice confirmed: a rising two-note chime
std::vector<float> CancelEffect();    // a screen left backwards: a soft falling two-note blip
std::vector<float> MoveEffect();      // a piece moved or turned: a light click
std::vector<float> FallEffect();      // a piece landed: a low, short thud
std::vector<float> DeleteEffect();    // blocks vanish: a sparkling rising shimmer
std::vector<float> JamaEffect();      // garbage falls: a heavy rumbling clatter
std::vector<float> GameOverEffect();  // the match is over: a slow falling phrase

std::vector<Effect> GameEffects();

}  // namespace velmora::tools
