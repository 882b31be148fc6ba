// Feeds arbitrary bytes to the MIDI file reader, and whatever it accepts to the sequencer, with
// a loop and a tempo factor taken from the first bytes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/smf_reader.h"
#include "platform/smf_sequencer.h"

namespace {
class Discard final : public velmora::platform::MidiOutput {
 public:
  void Advance(uint32_t) override {}
  void Send(const velmora::platform::MidiEvent&) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora::platform;
  auto song = ParseSmf(std::span<const uint8_t>(data, size));
  if (!song) return 0;
  auto shared = std::make_shared<const MidiSong>(std::move(*song));
  const int64_t length = shared->length;
  const uint8_t a = size > 20 ? data[size - 1] : 0, b = size > 20 ? data[size - 2] : 0;
  SmfSequencer seq(shared, 44100);
  seq.SetLoop({length * a / 256, length * b / 256, length - length * a / 512});
  seq.SetRepeats((a & 1) ? Repeats::kForever : Repeats::kOnce);
  seq.SetTempoFactor(0.25 + (b % 16) * 0.25);
  Discard out;
  seq.Start(out);
  for (int i = 0; i < 8; ++i) seq.Render(4096, out);
  seq.ReleaseNotes(out);
  return 0;
}
