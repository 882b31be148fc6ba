// What a match step tells the rest of the game: the sounds and tempo changes of that tick, and
// the moments worth knowing of (a lock, a deleting pass, jama sent and dropped, a top-out). The
// step appends them to the match's list; whoever drives the steps hands them on (the sound player
// plays the sounds) before the next step clears the list.
#pragma once

#include <array>
#include <cstdint>

namespace velmora::rules {

using SoundId = int32_t;  // index into the sound player's table; -1 = no sound

enum class EventKind : uint8_t {
  Sound,      // id played as an effect (asMusic 0) or as the looping music (asMusic 1; -1 stops it)
  Tempo,      // the music's tempo factor
  Locked,     // board's pair locked
  DeletePass, // board's deleting pass: value blocks go, at chain step chain
  JamaSent,   // board sent value jama to the other board (or over the network)
  JamaDropped,// value jama blocks fell on board
  ToppedOut,  // board topped out (value: ms since the match started)
  MatchStarted,  // a new match has started (the watchers are told before its first moment)
  MatchOver,     // the match has ended (held keys then count as released)
};

struct Event {
  EventKind kind = EventKind::Sound;
  int8_t board = -1;
  int32_t value = 0;  // Sound: the sound id; JamaSent, JamaDropped, DeletePass: the count
  int32_t asMusic = 0;
  int32_t chain = 0;
  float tempo = 1.0f;

  // An event of board (-1: of the match), with its count or time.
  static Event Of(EventKind kind, int board = -1, int32_t value = 0) {
    return Event{kind, static_cast<int8_t>(board), value};
  }
  // Board's effect sound.
  static Event Effect(int board, SoundId id) { return Of(EventKind::Sound, board, id); }
  // The match's music (-1 stops it).
  static Event Music(SoundId id) { return Event{EventKind::Sound, -1, id, 1}; }
  static Event TempoOf(float factor) {
    Event e = Of(EventKind::Tempo);
    e.tempo = factor;
    return e;
  }
};

struct EventList {
  static constexpr int kCapacity = 64;
  std::array<Event, kCapacity> events{};
  int count = 0;

  // A tick has a few events; a list that is full keeps its first ones.
  void Push(const Event& e) {
    if (count < kCapacity) events[count++] = e;
  }
  void Clear() { count = 0; }
  const Event* begin() const { return events.data(); }
  const Event* end() const { return events.data() + count; }
};

}  // namespace velmora::rules
