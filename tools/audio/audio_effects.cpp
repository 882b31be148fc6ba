/*
 * Synthesises the game's short sounds as mono float samples. Each effect computes a time t per
 * sample, shapes sine tones, FM bells or filtered noise with Envelope and, where it has several
 * notes or hits, mixes them at offsets with Add. Finish comes last, as it fades the end and sets
 * the peak level. Noise and filter objects are local to each call, so effects share no state and
 * can be made in any order.
 */
#include "audio/audio_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/audio_wav.h"

namespace velmora::tools {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kEffectRate;

// Rounds down: 0.045 s is 1984.5 frames and gives 1984.
size_t Frames(double seconds) { return static_cast<size_t>(seconds * kRate); }

// White noise from our own generator, so the effects are the same on every machine.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  double Next() {
    // The product wraps modulo 2^32, as unsigned arithmetic does. The upper 24 bits are used,
    // since the low bits of such a generator repeat quickly; the result runs from -1 to just below
    // 1.
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
  }

 private:
  uint32_t state_;
};

// One-pole low-pass; cutoff in Hz may change per sample.
class LowPass {
 public:
  double Run(double x, double cutoff) {
    // a is the share of the gap to x that is closed per sample, about 0.27 at 2200 Hz. Callers get
    // a high-pass by subtracting the result from the input.
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kRate);
    y_ += a * (x - y_);
    return y_;
  }

 private:
  double y_ = 0;
};

// Attack then exponential decay with time constant decay (seconds).
double Envelope(double t, double attack, double decay) {
  // Rises linearly to 1, then falls to 1/e one decay time later.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// A short fade at the end so that no effect stops on a click.
void FadeOut(std::vector<float>& s, double seconds) {
  const size_t n = std::min(s.size(), Frames(seconds));
  // Runs backwards from the last sample, which becomes exactly 0. n is limited to the length, so
  // short or empty input stays in bounds.
  for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / n;
}

void Normalise(std::vector<float>& s, float peak) {
  float top = 0;
  for (float v : s) top = std::max(top, std::fabs(v));
  // Silence is left as it is, since there is no peak to divide by.
  if (top > 0) {
    for (float& v : s) v *= peak / top;
  }
}

// An FM bell tone: carrier f, modulator at ratio * f, index falling with the envelope.
double Bell(double t, double f, double ratio, double index, double decay) {
  const double env = Envelope(t, 0.002, decay);
  // The modulation shrinks with env, so the strike is bright and the tail nears a pure sine. A
  // ratio of 2 adds odd harmonics, 3.01 slightly inharmonic partials.
  const double mod = index * env * std::sin(2 * kPi * f * ratio * t);
  return env * std::sin(2 * kPi * f * t + mod);
}

void Add(std::vector<float>& s, size_t at, const std::vector<float>& part, float gain) {
  // Grows s with silence when part reaches past its end; where notes overlap they are summed.
  if (s.size() < at + part.size()) s.resize(at + part.size(), 0.0f);
  for (size_t i = 0; i < part.size(); ++i) s[at + i] += gain * part[i];
}

std::vector<float> Finish(std::vector<float> s, float peak) {
  // Fading first means that the peak is measured on the final shape.
  FadeOut(s, 0.004);
  Normalise(s, peak);
  return s;
}

}  // namespace

std::vector<float> CursorEffect() {
  std::vector<float> s(Frames(0.06));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = i / kRate;
    const double env = Envelope(t, 0.001, 0.012);
    s[i] = static_cast<float>(env *
                              (std::sin(2 * kPi * 1760 * t) + 0.3 * std::sin(2 * kPi * 3520 * t)));
  }
  return Finish(s, 0.55f);
}

std::vector<float> EnterEffect() {
  std::vector<float> s;
  const double notes[] = {987.77, 1318.51};  // B5, E6
  for (int n = 0; n < 2; ++n) {
    std::vector<float> part(Frames(0.32));
    for (size_t i = 0; i < part.size(); ++i) {
      const double t = i / kRate;
      part[i] = static_cast<float>(Bell(t, notes[n], 2.0, 1.6, 0.09) +
                                   0.25 * Bell(t, notes[n] * 2, 3.5, 0.5, 0.04));
    }
    Add(s, Frames(0.07) * n, part, n == 0 ? 0.8f : 1.0f);
  }
  return Finish(s, 0.7f);
}

std::vector<float> CancelEffect() {
  std::vector<float> s;
  const double notes[] = {659.25, 440.0};  // E5, A4
  for (int n = 0; n < 2; ++n) {
    std::vector<float> part(Frames(0.16));
    LowPass filter;
    for (size_t i = 0; i < part.size(); ++i) {
      const double t = i / kRate;
      const double square = std::sin(2 * kPi * notes[n] * t) > 0 ? 1.0 : -1.0;
      part[i] = static_cast<float>(Envelope(t, 0.003, 0.05) * filter.Run(square, 2200));
    }
    Add(s, Frames(0.075) * n, part, 1.0f);
  }
  return Finish(s, 0.6f);
}

std::vector<float> MoveEffect() {
  std::vector<float> s(Frames(0.045));
  Noise noise(7);
  LowPass body, hiss;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = i / kRate;
    // The phase (900 - 3000t)t has the slope 900 - 6000t, so the pitch falls from 900 to 630 Hz
    // over the 0.045 s.
    const double tone = std::sin(2 * kPi * (900 - 3000 * t) * t) * Envelope(t, 0.0005, 0.008);
    const double n = noise.Next();
    const double click = (n - hiss.Run(n, 3000)) * Envelope(t, 0.0002, 0.003);
    s[i] = static_cast<float>(0.7 * tone + 0.5 * body.Run(click, 9000));
  }
  return Finish(s, 0.5f);
}

std::vector<float> FallEffect() {
  std::vector<float> s(Frames(0.2));
  Noise noise(11);
  LowPass thump;
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = i / kRate;
    const double f = 55 + 130 * std::exp(-t / 0.03);  // the pitch drops like a drum's
    // The phase is summed step by step because f changes; multiplying f by t would bend the pitch
    // further than f says.
    phase += 2 * kPi * f / kRate;
    const double tone = std::sin(phase) * Envelope(t, 0.001, 0.06);
    const double knock = thump.Run(noise.Next(), 1200) * Envelope(t, 0.0005, 0.012);
    s[i] = static_cast<float>(tone + 1.6 * knock);
  }
  return Finish(s, 0.85f);
}

std::vector<float> DeleteEffect() {
  std::vector<float> s;
  // A quick rising arpeggio of bells (C6 E6 G6 C7) over a shimmer of high noise.
  const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
  for (int n = 0; n < 4; ++n) {
    std::vector<float> part(Frames(0.35));
    for (size_t i = 0; i < part.size(); ++i) {
      const double t = i / kRate;
      part[i] = static_cast<float>(Bell(t, notes[n], 3.01, 2.2, 0.08));
    }
    Add(s, Frames(0.045) * n, part, 0.6f);
  }
  Noise noise(23);
  LowPass low;
  // Runs after the notes are mixed, because s.size() then covers the whole arpeggio, 0.135 + 0.35
  // = 0.485 s.
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = i / kRate;
    const double n = noise.Next();
    const double high = n - low.Run(n, 5000);
    const double sparkle = 0.5 + 0.5 * std::sin(2 * kPi * 28 * t);
    s[i] += static_cast<float>(0.35 * high * sparkle * Envelope(t, 0.01, 0.12));
  }
  return Finish(s, 0.75f);
}

std::vector<float> JamaEffect() {
  std::vector<float> s(Frames(0.45));
  Noise noise(31);
  LowPass rumble, crunch;
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = i / kRate;
    phase += 2 * kPi * (75 - 30 * t) / kRate;
    // tanh flattens the tops of the sine, which adds overtones to the low tone.
    const double low = std::tanh(2.5 * std::sin(phase)) * Envelope(t, 0.004, 0.14);
    const double roar = rumble.Run(noise.Next(), 400) * 3.0 * Envelope(t, 0.01, 0.16);
    s[i] = static_cast<float>(0.6 * low + 0.8 * roar);
  }
  // Clatter: a few short crunches of band-limited noise, like blocks tumbling.
  const double hits[] = {0.0, 0.06, 0.11, 0.19, 0.27};
  for (double at : hits) {
    std::vector<float> part(Frames(0.05));
    for (size_t i = 0; i < part.size(); ++i) {
      const double t = i / kRate;
      const double n = noise.Next();
      part[i] = static_cast<float>((n - crunch.Run(n, 800)) * Envelope(t, 0.0005, 0.01));
    }
    // Later hits are weaker, from 0.7 down to 0.43. The last ends at 0.32 s, inside the 0.45 s of
    // rumble, so s does not grow.
    Add(s, Frames(at), part, static_cast<float>(0.7 - at));
  }
  return Finish(s, 0.85f);
}

std::vector<float> GameOverEffect() {
  std::vector<float> s;
  // G4 E4 C4, then a low held B2 over C3: a slow, falling phrase on a soft filtered saw.
  struct Note {
    double start, length, freq;
  };
  const Note notes[] = {{0.0, 0.34, 392.0},
                        {0.3, 0.34, 329.6},
                        {0.6, 0.34, 261.6},
                        {0.9, 1.2, 123.5},
                        {0.9, 1.2, 130.8}};
  for (const Note& note : notes) {
    std::vector<float> part(Frames(note.length + 0.2));
    LowPass filter;
    for (size_t i = 0; i < part.size(); ++i) {
      const double t = i / kRate;
      double saw = 0;
      // Twelve partials of strength 1/h approximate a saw. The highest, 12 * 392 = 4704 Hz, is
      // well below half the sample rate, so none of them aliases.
      for (int h = 1; h <= 12; ++h) saw += std::sin(2 * kPi * note.freq * h * t) / h;
      const double vibrato = 1.0 + 0.004 * std::sin(2 * kPi * 5 * t);
      // The note sinks to about exp(-0.5) = 0.61 by its end; the release starts from there and
      // dies away in the extra 0.2 s of the part.
      const double env = t < note.length ? Envelope(t, 0.02, note.length * 2)
                                         : std::exp(-note.length / (note.length * 2)) *
                                               std::exp(-(t - note.length) / 0.06);
      part[i] = static_cast<float>(env * filter.Run(saw * vibrato, 1800 - 600 * t));
    }
    Add(s, Frames(note.start), part, 0.5f);
  }
  return Finish(s, 0.8f);
}

std::vector<Effect> GameEffects() {
  return {{"gameover.wav", GameOverEffect()}, {"cancel.wav", CancelEffect()},
          {"enter.wav", EnterEffect()},       {"cursor.wav", CursorEffect()},
          {"mov.wav", MoveEffect()},          {"fall.wav", FallEffect()},
          {"del.wav", DeleteEffect()},        {"jama.wav", JamaEffect()}};
}

}  // namespace velmora::tools
