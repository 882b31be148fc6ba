// The game's three tunes as Standard MIDI Files (768 per quarter note, General MIDI), written
// by velmora-audio into data/. Each one skips its first quarter note when the game starts it
// (start point 768) and loops seamlessly from its loop start to its end:
//   menubgm.mid   the title and menu tune, relaxed, looping from its third bar (6144);
//   playbgm.mid   the match tune, fast and driving, looping from its second bar (3072);
//   rankinbgm.mid the rank-in fanfare, looping from its second bar (3072).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::tools {

struct Tune {
  std::string fileName;
  int64_t loopStart;  // music time
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> MenuTune();
std::vector<uint8_t> PlayTune();
std::vector<uint8_t> RankInTune();

// The three, with their file names and loop starts.
std::vector<Tune> GameTunes();

}  // namespace velmora::tools
