// An opened replay, ready to be played and seeked: the file is checked and decompressed once,
// every record of its stream is read and checked (each board frame through the board codec's
// decoder), and the state at any time is rebuilt from the nearest key before it.
//
// Not shared between threads; the replay screen owns one on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay_file.h"
#include "rules/board_wire.h"
#include "rules/game_state.h"

namespace velmora::replay {

struct SoundEvent {
  uint32_t time = 0;
  RecordKind kind = RecordKind::Sound;
  uint32_t slot = 0;  // Sound: SoundIds slot from 1, 0 = no sound
  bool asMusic = false;
  float tempo = 1.0f;  // Tempo
};

// The music in force at some time: the slot playing (0 = none) and its tempo.
struct MusicState {
  uint32_t slot = 0;
  float tempo = 1.0f;
};

// What the scene draws at one moment: the match values and both boards' decoded streams.
struct ShownState {
  MatchInfo info;
  rules::BoardStream boards[2];
};

class Track {
 public:
  // Reads a whole file. False (with the reason) when it is damaged, cut short, from a newer
  // version, or its stream does not hold a valid match.
  bool Open(std::string_view file, ReadError* error);

  const Header& header() const { return header_; }
  uint32_t Length() const { return header_.length; }

  // What was shown at time t (ms since the match start): every record at or before t applied.
  const ShownState& StateAt(uint32_t t);
  // The same as match records, their times on the clock the match was played on (the match
  // started at header().startClock); hiscore and markers go to the last two.
  void MatchAt(uint32_t t, rules::MatchState& out, uint32_t* hiscore, int32_t marker[2]);

  // The sound records with from < time <= to, in order.
  std::vector<SoundEvent> SoundsBetween(uint32_t from, uint32_t to) const;
  MusicState MusicAt(uint32_t t) const;

 private:
  struct Record {
    uint32_t time;
    RecordKind kind;
    uint8_t board;
    uint32_t offset;  // of the payload in stream_
    uint32_t size;
  };
  void Apply(const Record& r, ShownState& state) const;

  Header header_;
  std::string stream_;
  std::vector<Record> records_;  // Key, Board and Match records
  std::vector<size_t> keys_;     // indices into records_ of the keys
  std::vector<SoundEvent> sounds_;
  ShownState state_;
  size_t applied_ = 0;  // records_[0 .. applied_) are in state_
};

}  // namespace velmora::replay
