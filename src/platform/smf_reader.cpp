/*
 * Turns the bytes of a MIDI file into one sorted event list. ParseSmf checks the header, derives
 * the ticks per quarter note, and hands each track chunk to ReadTrack, which appends its events
 * with absolute times and the track number. Once all chunks are read, a stable sort merges the
 * tracks and the track numbers are dropped. Reads go through Cursor, whose failures travel up as
 * false with a reason set by Fail. TempoAt later scans the finished list and relies on its order.
 */
#include "platform/smf_reader.h"

#include <algorithm>

#include "platform/audio_engine.h"

namespace velmora::platform {

namespace {

// A bounded cursor over the file; every read checks what is left.
class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Left() const { return bytes_.size() - pos_; }
  bool Byte(uint8_t& out) {
    if (Left() < 1) return false;
    out = bytes_[pos_++];
    return true;
  }
  bool Peek(uint8_t& out) const {
    if (Left() < 1) return false;
    out = bytes_[pos_];
    return true;
  }
  bool U16(uint32_t& out) { return Big(2, out); }
  bool U32(uint32_t& out) { return Big(4, out); }
  bool Skip(size_t n) {
    if (Left() < n) return false;
    pos_ += n;
    return true;
  }
  // A variable-length quantity: at most four bytes, seven bits each.
  bool Vlq(uint32_t& out) {
    // Each byte adds seven bits, the high bit meaning that more follow: 0x81 0x48 gives (1 << 7) |
    // 0x48 = 200. A fourth byte that still has the high bit set is refused, so the result stays
    // below 2^28.
    out = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      out = (out << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  // Does no check of its own: the caller must have compared n with Left() first, because subspan
  // past the end is undefined.
  std::span<const uint8_t> Take(size_t n) {
    auto part = bytes_.subspan(pos_, n);
    pos_ += n;
    return part;
  }

 private:
  // Most significant byte first, as the file stores its numbers; nothing is consumed when too few
  // bytes are left.
  bool Big(int n, uint32_t& out) {
    if (Left() < static_cast<size_t>(n)) return false;
    out = 0;
    for (int i = 0; i < n; ++i) out = (out << 8) | bytes_[pos_++];
    return true;
  }
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Keeps the track number beside the event just for the merge in ParseSmf.
struct Timed {
  MidiEvent event;
  uint32_t track;
};

// Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
// messages two.
int DataBytes(uint8_t message) { return (message == 0xC0 || message == 0xD0) ? 1 : 2; }

bool Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

// Converts ticks of the file to music time. Returns false past kMaxSongLength.
struct TimeBase {
  uint32_t ticksPerQuarter = 0;
  bool ToMusicTime(uint64_t ticks, int64_t& out) const {
    // Multiplies before dividing to keep precision: 240 ticks at 480 per quarter give 240 * 768 /
    // 480 = 384. ticksPerQuarter must not be zero, which ParseSmf checks before reading tracks.
    const uint64_t t = ticks * static_cast<uint64_t>(kMusicTimePerQuarter) / ticksPerQuarter;
    if (t > static_cast<uint64_t>(kMaxSongLength)) return false;
    out = static_cast<int64_t>(t);
    return true;
  }
};

bool ReadTrack(std::span<const uint8_t> data, uint32_t track, const TimeBase& base,
               std::vector<Timed>& out, int64_t& end, std::string* error) {
  Cursor c(data);
  uint64_t ticks = 0;
  uint8_t running = 0;
  int64_t now = 0;
  while (c.Left() > 0) {
    uint32_t delta = 0;
    if (!c.Vlq(delta)) return Fail(error, "bad delta time");
    // Ticks are summed and converted as a total, so rounding does not build up from event to
    // event.
    ticks += delta;
    if (!base.ToMusicTime(ticks, now)) return Fail(error, "song too long");
    uint8_t status = 0;
    // Only a peek, because with running status this byte is already the first data byte: after
    // 0x90 0x3C 0x40, a delta and 0x3E 0x40 form another 0x90 event.
    if (!c.Peek(status)) return Fail(error, "track ends inside an event");
    if (status & 0x80) {
      c.Skip(1);
    } else {
      if (running == 0) return Fail(error, "data byte without a status");
      status = running;
    }
    if (status == 0xFF) {
      // Meta and system exclusive events cancel running status, so the next channel event must
      // bring its own status byte.
      running = 0;
      uint8_t type = 0;
      uint32_t len = 0;
      // The order of the tests matters: len is valid only after Vlq succeeds, and the comparison
      // with Left() is what allows the Take below.
      if (!c.Byte(type) || !c.Vlq(len) || c.Left() < len) return Fail(error, "bad meta event");
      auto body = c.Take(len);
      // Anything after the end-of-track event is ignored; its delta is already in now, so trailing
      // silence counts towards the length.
      if (type == 0x2F) break;
      if (type == 0x51) {
        if (len != 3) return Fail(error, "bad tempo");
        MidiEvent e;
        e.time = now;
        e.kind = MidiEvent::Kind::kTempo;
        e.microsPerQuarter = (uint32_t{body[0]} << 16) | (uint32_t{body[1]} << 8) | body[2];
        if (e.microsPerQuarter == 0) return Fail(error, "zero tempo");
        out.push_back({e, track});
      }
    } else if (status == 0xF0 || status == 0xF7) {
      running = 0;
      uint32_t len = 0;
      if (!c.Vlq(len) || !c.Skip(len)) return Fail(error, "bad system exclusive event");
    } else if (status >= 0xF0) {
      return Fail(error, "system message inside a file");
    } else {
      running = status;
      MidiEvent e;
      e.time = now;
      e.status = status;
      const int n = DataBytes(status & 0xF0);
      if (!c.Byte(e.data1) || (n == 2 && !c.Byte(e.data2))) return Fail(error, "short event");
      // For a one-byte message data2 is still 0, so a single test covers both cases.
      if ((e.data1 | e.data2) & 0x80) return Fail(error, "data byte out of range");
      out.push_back({e, track});
    }
  }
  // Keeps the latest end over all tracks, since the caller passes the same variable for each. A
  // track without an end event counts up to its last event.
  end = std::max(end, now);
  return true;
}

}  // namespace

std::optional<MidiSong> ParseSmf(std::span<const uint8_t> bytes, std::string* error) {
  Cursor c(bytes);
  uint32_t magic = 0, headerLength = 0, format = 0, tracks = 0, division = 0;
  if (!c.U32(magic) || magic != 0x4D546864) {  // "MThd"
    Fail(error, "not a Standard MIDI File");
    return std::nullopt;
  }
  // A header longer than the six bytes read here is accepted and the rest skipped; the length test
  // comes first so that the subtraction cannot wrap.
  if (!c.U32(headerLength) || headerLength < 6 || !c.U16(format) || !c.U16(tracks) ||
      !c.U16(division) || !c.Skip(headerLength - 6)) {
    Fail(error, "bad header");
    return std::nullopt;
  }
  if (format > 1) {
    Fail(error, "only formats 0 and 1 are played");
    return std::nullopt;
  }
  TimeBase base;
  if (division & 0x8000) {
    // Time code: frames per second times ticks per frame. Counted as ticks of a quarter note of
    // half a second, so that a file without tempo events plays at its real speed.
    const int fps = -static_cast<int8_t>(division >> 8);
    const uint32_t perFrame = division & 0xFF;
    // Half a second's worth of ticks: division 0xE728 means 25 frames of 40 ticks, so 1000 a
    // second and 500 per quarter. A product below 2 gives 0 and is refused below.
    base.ticksPerQuarter = static_cast<uint32_t>(fps) * perFrame / 2;
  } else {
    base.ticksPerQuarter = division;
  }
  if (base.ticksPerQuarter == 0) {
    Fail(error, "bad time division");
    return std::nullopt;
  }
  std::vector<Timed> timed;
  MidiSong song;
  uint32_t found = 0;
  // The header's track count is an upper limit: a file that ends early plays with the tracks it
  // has, as long as there is one.
  while (found < tracks && c.Left() > 0) {
    uint32_t id = 0, length = 0;
    if (!c.U32(id) || !c.U32(length) || c.Left() < length) {
      Fail(error, "chunk runs past the end of the file");
      return std::nullopt;
    }
    auto body = c.Take(length);
    if (id != 0x4D54726B) continue;  // not "MTrk": skipped, as the format allows
    // found serves as the track number, so skipped chunks leave no gap in it.
    if (!ReadTrack(body, found, base, timed, song.length, error)) return std::nullopt;
    ++found;
  }
  if (found == 0) {
    Fail(error, "no tracks");
    return std::nullopt;
  }
  // Being stable, the sort keeps file order within a track at equal times; across tracks the lower
  // number goes first, so a tempo change in track 0 precedes the notes of later tracks at that
  // moment.
  std::stable_sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) {
    if (a.event.time != b.event.time) return a.event.time < b.event.time;
    return a.track < b.track;
  });
  song.events.reserve(timed.size());
  for (const Timed& t : timed) song.events.push_back(t.event);
  return song;
}

uint32_t TempoAt(const MidiSong& song, int64_t t) {
  uint32_t tempo = kDefaultMicrosPerQuarter;
  for (const MidiEvent& e : song.events) {
    // Relies on the events being sorted by time. Before the first tempo event the default holds.
    if (e.time > t) break;
    if (e.kind == MidiEvent::Kind::kTempo) tempo = e.microsPerQuarter;
  }
  return tempo;
}

}  // namespace velmora::platform
