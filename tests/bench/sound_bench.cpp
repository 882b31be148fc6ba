// The cost of the music: reading a tune, sequencing it, and synthesising it through FluidSynth
// (the audio thread's work per block of 1024 frames, about 23 ms of sound).
#include <benchmark/benchmark.h>

#include <memory>

#include "audio/smf_writer.h"
#include "platform/backend/audio_synth.h"
#include "platform/smf_sequencer.h"

namespace {

using namespace velmora::platform;

// Sixteen bars at 150 a minute: a lead in eighths, chords, a bass in eighths and a rock beat,
// about as busy as the game's play tune.
std::vector<uint8_t> BusyTune() {
  // At the 768 ticks per quarter note given to WriteSmf, 3072 ticks are one bar of four quarters
  // and 384 an eighth. A quarter lasts 400000 microseconds, so the sixteen bars play for 64 * 0.4
  // = 25.6 s.
  velmora::tools::SmfTrack track;
  track.Tempo(0, 400000);
  track.Program(0, 0, 80);
  track.Program(0, 1, 29);
  track.Program(0, 2, 34);
  for (int64_t t = 0; t < 16 * 3072; t += 384) {
    // The lead climbs one key per eighth through twelve keys while a bar has eight, so its pattern
    // shifts from bar to bar. Notes of 350 ticks end before the next one at 384.
    track.Note(t, 0, static_cast<uint8_t>(64 + (t / 384) % 12), 90, 350);
    track.Note(t, 2, static_cast<uint8_t>(40 + (t / 3072) % 5), 96, 350);
    track.Note(t, 9, 42, 80, 96);
    // Within a bar, key 36 falls on ticks 0 and 1536, beats one and three, and key 38 on 768 and
    // 2304, beats two and four.
    if (t % 1536 == 0) track.Note(t, 9, 36, 110, 96);
    if (t % 1536 == 768) track.Note(t, 9, 38, 110, 96);
    if (t % 3072 == 0) {
      for (uint8_t k : {52, 59, 64}) track.Note(t, 1, k, 76, 3000);
    }
  }
  track.EndAt(16 * 3072);
  return velmora::tools::WriteSmf(768, {track});
}

// Discards every event, so the sequencer is timed without any synthesis.
class NoOutput final : public MidiOutput {
 public:
  void Advance(uint32_t) override {}
  void Send(const MidiEvent&) override {}
};

// Passes events straight to a synth that it does not own and that must outlive it. Advance can
// stay empty because the benchmark loop writes the sound itself after each Render.
class ToSynth final : public MidiOutput {
 public:
  explicit ToSynth(MidiSynth& synth) : synth_(synth) {}
  void Advance(uint32_t) override {}
  void Send(const MidiEvent& e) override { synth_.Send(e); }

 private:
  MidiSynth& synth_;
};

void BM_ParseTune(benchmark::State& state) {
  const std::vector<uint8_t> bytes = BusyTune();
  for (auto _ : state) benchmark::DoNotOptimize(ParseSmf(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseTune);

void BM_SequenceOneSecond(benchmark::State& state) {
  auto song = std::make_shared<const MidiSong>(*ParseSmf(BusyTune()));
  SmfSequencer seq(song, 44100);
  // The tune has to repeat, since the iterations together ask for far more than its 25.6 s and the
  // sequencer would otherwise run out of events.
  seq.SetRepeats(Repeats::kForever);
  NoOutput out;
  seq.Start(out);
  for (auto _ : state) {
    for (int block = 0; block < 689; ++block) seq.Render(64, out);  // 44096 frames
  }
}
BENCHMARK(BM_SequenceOneSecond);

void BM_SynthesiseBlock(benchmark::State& state) {
  MidiSynth synth;
  if (!synth.Load(FindGeneralMidiSoundfonts(), 44100, nullptr)) {
    state.SkipWithError("no General MIDI soundfont");
    return;
  }
  auto song = std::make_shared<const MidiSong>(*ParseSmf(BusyTune()));
  synth.Keep(InstrumentsOf(*song));
  SmfSequencer seq(song, 44100);
  seq.SetRepeats(Repeats::kForever);
  ToSynth out(synth);
  seq.Start(out);
  // Two 16-bit samples per frame, hence the factor 2 in the offset below: frame 64 starts at
  // sample 128.
  std::vector<int16_t> pcm(2 * 1024);
  for (auto _ : state) {
    // Sixteen steps of 64 frames. Render comes first in each, so the events of a step reach the
    // synth before its frames are written.
    for (uint32_t done = 0; done < 1024; done += 64) {
      seq.Render(64, out);
      synth.Write(pcm.data() + 2 * done, 64);
    }
    benchmark::DoNotOptimize(pcm.data());
  }
  // 1024 frames at 44100 per second last about 23.2 ms; a block must take less time than this to
  // keep up with playback.
  state.counters["block_ms_of_sound"] = 1024 * 1000.0 / 44100;
}
BENCHMARK(BM_SynthesiseBlock)->Unit(benchmark::kMicrosecond);

void BM_LoadSoundfont(benchmark::State& state) {
  const auto fonts = FindGeneralMidiSoundfonts();
  for (auto _ : state) {
    // The synth is created and destroyed within the iteration, so both are timed along with the
    // load; finding the font files is not.
    MidiSynth synth;
    if (!synth.Load(fonts, 44100, nullptr)) {
      state.SkipWithError("no General MIDI soundfont");
      return;
    }
  }
}
BENCHMARK(BM_LoadSoundfont)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
