/*
 * Walks a song's events once, tracking bank and program per channel, and files each struck note
 * under the instrument its channel plays at that moment.
 */
#include "platform/gm_instruments.h"

namespace velmora::platform {

namespace {
constexpr int kSongChannels = 16;
constexpr int kDrumChannel = 9;
}  // namespace

std::map<Instrument, std::set<PlayedNote>> NotesOf(const MidiSong& song) {
  std::map<Instrument, std::set<PlayedNote>> notes;
  int bank[kSongChannels] = {};
  bool programmed[kSongChannels] = {};
  Instrument playing[kSongChannels] = {};  // each channel's program since its last change
  for (const MidiEvent& e : song.events) {
    if (e.kind != MidiEvent::Kind::kChannel) continue;
    const int ch = e.Channel();
    const int drumBank = ch == kDrumChannel ? 128 : bank[ch];
    // A new bank counts only from the channel's next program change; the instrument already
    // playing stays.
    if (e.Message() == 0xB0 && e.data1 == 0) bank[ch] = e.data2;
    if (e.Message() == 0xC0) {
      playing[ch] = {drumBank, e.data1};
      // Indexing alone makes the entry, so an instrument that never plays is still listed.
      notes[playing[ch]];
      programmed[ch] = true;
    }
    // Even a note-on of velocity 0 settles the channel on program 0, though it is not recorded as
    // a strike.
    if (e.Message() == 0x90 && !programmed[ch]) {
      playing[ch] = {drumBank, 0};
      notes[playing[ch]];
      programmed[ch] = true;
    }
    if (e.Message() == 0x90 && e.data2 > 0) notes[playing[ch]].insert({e.data1, e.data2});
  }
  return notes;
}

std::vector<Instrument> InstrumentsOf(const MidiSong& song) {
  std::vector<Instrument> used;
  for (const auto& [instrument, played] : NotesOf(song)) used.push_back(instrument);
  return used;
}

}  // namespace velmora::platform
