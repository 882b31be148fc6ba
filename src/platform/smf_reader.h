// Reads a Standard MIDI File (format 0 or 1) into one time-ordered list of events in music time
// (768 per quarter note), the form the sequencer plays. The file is outside input: every length
// and count is checked, and anything malformed is refused with a reason rather than guessed at.
// Pure code, callable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora::platform {

struct MidiEvent {
  enum class Kind : uint8_t { kChannel, kTempo };
  int64_t time = 0;  // music time from the start of the song
  Kind kind = Kind::kChannel;
  uint8_t status = 0;  // kChannel: 0x80..0xEF (message and channel)
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  uint32_t microsPerQuarter = 0;  // kTempo only

  uint8_t Message() const { return status & 0xF0; }
  uint8_t Channel() const { return status & 0x0F; }
  bool IsNote() const { return kind == Kind::kChannel && (Message() == 0x80 || Message() == 0x90); }
};

struct MidiSong {
  std::vector<MidiEvent> events;  // by time; events of equal time keep track, then file, order
  int64_t length = 0;             // music time of the latest end of track
};

inline constexpr uint32_t kDefaultMicrosPerQuarter = 500000;  // 120 quarter notes a minute
// Songs longer than this (about 13 hours at 120 a minute) are refused.
inline constexpr int64_t kMaxSongLength = int64_t{1} << 31;

// Parses bytes; on failure returns nothing and, when error is given, a short reason.
std::optional<MidiSong> ParseSmf(std::span<const uint8_t> bytes, std::string* error = nullptr);

// The tempo in effect at music time t (the last tempo event at or before t).
uint32_t TempoAt(const MidiSong& song, int64_t t);

}  // namespace velmora::platform
