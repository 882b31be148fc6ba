// Builds Standard MIDI Files: the music generator writes the game's tunes with it, and the tests
// make the small files they feed to the reader and the sequencer. Times are in ticks of the
// division given to WriteSmf (the game's tunes use 768 per quarter note, as music time).
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::tools {

class SmfTrack {
 public:
  void Tempo(int64_t tick, uint32_t microsPerQuarter);
  void Program(int64_t tick, uint8_t channel, uint8_t program);
  void Control(int64_t tick, uint8_t channel, uint8_t controller, uint8_t value);
  void PitchBend(int64_t tick, uint8_t channel, uint16_t value);  // 0..16383, 8192 centre
  // A note on at tick and its note off duration ticks later.
  void Note(int64_t tick, uint8_t channel, uint8_t key, uint8_t velocity, int64_t duration);
  void TrackName(int64_t tick, const char* name);
  // The track ends at tick: notes still sounding there stop at it, later events are dropped. So
  // a tune whose length is a whole number of bars loops on the bar line.
  void EndAt(int64_t tick) { end_ = tick; }

  // The chunk body: events by tick; at equal ticks note offs come first, then the rest in the
  // order they were added.
  std::vector<uint8_t> Encode() const;

 private:
  struct Event {
    int64_t tick;
    int priority;  // 0 note off, 1 everything else
    uint32_t order;
    std::vector<uint8_t> bytes;
  };
  void Add(int64_t tick, int priority, std::vector<uint8_t> bytes);
  std::vector<Event> events_;
  int64_t end_ = -1;  // -1: after the last event
};

// A whole file: format 0 for one track, else format 1.
std::vector<uint8_t> WriteSmf(uint16_t division, const std::vector<SmfTrack>& tracks);

}  // namespace velmora::tools
