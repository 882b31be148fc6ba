#include "platform/gm_instruments.h"

#include <set>

namespace velmora::platform {

namespace {
constexpr int kSongChannels = 16;
constexpr int kDrumChannel = 9;
}  // namespace

std::vector<Instrument> InstrumentsOf(const MidiSong& song) {
  std::set<Instrument> used;
  int bank[kSongChannels] = {};
  bool programmed[kSongChannels] = {};
  for (const MidiEvent& e : song.events) {
    if (e.kind != MidiEvent::Kind::kChannel) continue;
    const int ch = e.Channel();
    const int drumBank = ch == kDrumChannel ? 128 : bank[ch];
    if (e.Message() == 0xB0 && e.data1 == 0) bank[ch] = e.data2;
    if (e.Message() == 0xC0) {
      used.insert({drumBank, e.data1});
      programmed[ch] = true;
    }
    if (e.Message() == 0x90 && !programmed[ch]) {
      used.insert({drumBank, 0});
      programmed[ch] = true;
    }
  }
  return {used.begin(), used.end()};
}

}  // namespace velmora::platform
