/*
 * Plays a song through the synthesiser with no sound device and packs samples as a WAV file in
 * memory. In RenderSong the sequencer sends its events through ToSynth to the synthesiser, block
 * by block, and the synthesiser then writes that block's samples. EncodeStereoWav stands apart and
 * takes such samples.
 */
#include "audio/audio_render.h"

#include <algorithm>

#include "platform/backend/audio_synth.h"
#include "platform/smf_sequencer.h"

namespace velmora::tools {

namespace {
constexpr int kRate = 44100;

class ToSynth final : public platform::MidiOutput {
 public:
  explicit ToSynth(platform::MidiSynth& synth) : synth_(synth) {}
  // Nothing to do: time passes for the synthesiser when RenderSong has it write samples.
  void Advance(uint32_t) override {}
  void Send(const platform::MidiEvent& e) override { synth_.Send(e); }

 private:
  platform::MidiSynth& synth_;
};

// Lowest byte first: 44100 in 4 bytes becomes 44 AC 00 00.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Tag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

std::vector<int16_t> RenderSong(const platform::MidiSong& song, const platform::SegmentLoop& loop,
                                double seconds, std::string* soundfont,
                                std::vector<std::string> soundfonts) {
  if (soundfonts.empty()) soundfonts = platform::FindGeneralMidiSoundfonts();
  platform::MidiSynth synth;
  if (!synth.Load(soundfonts, kRate, soundfont)) return {};
  synth.Keep(platform::InstrumentsOf(song));
  platform::SmfSequencer seq(std::make_shared<const platform::MidiSong>(song), kRate);
  seq.SetLoop(loop);
  seq.SetRepeats(platform::Repeats::kForever);
  ToSynth out(synth);
  seq.Start(out);
  const size_t frames = static_cast<size_t>(seconds * kRate);
  std::vector<int16_t> pcm(frames * 2);
  // Events must reach the synthesiser before their block is written. A note's place inside a block
  // is lost, at most 64 frames or about 1.5 ms.
  for (size_t done = 0; done < frames;) {
    const auto n = static_cast<uint32_t>(std::min<size_t>(64, frames - done));
    seq.Render(n, out);
    synth.Write(pcm.data() + 2 * done, n);
    done += n;
  }
  return pcm;
}

std::vector<uint8_t> EncodeStereoWav(const std::vector<int16_t>& frames, int rate) {
  const auto dataBytes = static_cast<uint32_t>(frames.size() * 2);
  std::vector<uint8_t> out;
  Tag(out, "RIFF");
  // 36 is WAVE (4), the whole fmt chunk (24) and the data chunk's header (8).
  Put(out, 36 + dataBytes, 4);
  Tag(out, "WAVE");
  Tag(out, "fmt ");
  Put(out, 16, 4);
  Put(out, 1, 2);
  Put(out, 2, 2);
  Put(out, static_cast<uint32_t>(rate), 4);
  Put(out, static_cast<uint32_t>(rate * 4), 4);
  Put(out, 4, 2);
  Put(out, 16, 2);
  Tag(out, "data");
  Put(out, dataBytes, 4);
  for (int16_t s : frames) Put(out, static_cast<uint16_t>(s), 2);
  return out;
}

}  // namespace velmora::tools
