/*
 * Collects MIDI events for each track in any order and turns them into file bytes. The event
 * methods build complete messages and pass them to Add, which stamps them with a priority and a
 * serial number. Encode sorts on these and replaces absolute ticks with the gaps between events;
 * WriteSmf puts the file header and chunk headers around the results.
 */
#include "audio/smf_writer.h"

#include <algorithm>
#include <cstring>

namespace velmora::tools {

namespace {
// Seven bits a byte, highest group first, with the top bit set on all but the last. The loop
// collects groups from the low end and then reverses them: 768 becomes 86 00 in hex. Zero still
// writes one byte.
void PutVlq(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = value & 0x7F;
  while ((value >>= 7) != 0) buf[n++] = static_cast<uint8_t>(0x80 | (value & 0x7F));
  while (n > 0) out.push_back(buf[--n]);
}
void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
uint8_t Ch(uint8_t status, uint8_t channel) {
  return static_cast<uint8_t>(status | (channel & 15));
}
}  // namespace

void SmfTrack::Add(int64_t tick, int priority, std::vector<uint8_t> bytes) {
  events_.push_back({tick, priority, static_cast<uint32_t>(events_.size()), std::move(bytes)});
}

void SmfTrack::Tempo(int64_t tick, uint32_t us) {
  // The tempo field has three bytes, so us must stay below 2^24; 625000 is written as 09 89 68.
  Add(tick, 1,
      {0xFF, 0x51, 0x03, static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8),
       static_cast<uint8_t>(us)});
}

void SmfTrack::Program(int64_t tick, uint8_t channel, uint8_t program) {
  Add(tick, 1, {Ch(0xC0, channel), static_cast<uint8_t>(program & 0x7F)});
}

void SmfTrack::Control(int64_t tick, uint8_t channel, uint8_t controller, uint8_t value) {
  Add(tick, 1,
      {Ch(0xB0, channel), static_cast<uint8_t>(controller & 0x7F),
       static_cast<uint8_t>(value & 0x7F)});
}

void SmfTrack::PitchBend(int64_t tick, uint8_t channel, uint16_t value) {
  // The low seven bits go first: the centre, 8192, is sent as 00 40.
  Add(tick, 1,
      {Ch(0xE0, channel), static_cast<uint8_t>(value & 0x7F),
       static_cast<uint8_t>((value >> 7) & 0x7F)});
}

void SmfTrack::Note(int64_t tick, uint8_t channel, uint8_t key, uint8_t velocity,
                    int64_t duration) {
  Add(tick, 1,
      {Ch(0x90, channel), static_cast<uint8_t>(key & 0x7F), static_cast<uint8_t>(velocity & 0x7F)});
  // Duration must be above zero: at the same tick the off would sort before its own note on and
  // leave the key sounding.
  Add(tick + duration, 0, {Ch(0x80, channel), static_cast<uint8_t>(key & 0x7F), 0});
}

void SmfTrack::TrackName(int64_t tick, const char* name) {
  std::vector<uint8_t> bytes = {0xFF, 0x03};
  const size_t n = std::strlen(name);
  PutVlq(bytes, static_cast<uint32_t>(n));
  bytes.insert(bytes.end(), name, name + n);
  Add(tick, 1, std::move(bytes));
}

std::vector<uint8_t> SmfTrack::Encode() const {
  std::vector<const Event*> sorted;
  for (const Event& e : events_) sorted.push_back(&e);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Event* a, const Event* b) {
    if (a->tick != b->tick) return a->tick < b->tick;
    if (a->priority != b->priority) return a->priority < b->priority;
    return a->order < b->order;
  });
  std::vector<uint8_t> out;
  int64_t now = 0;
  for (const Event* e : sorted) {
    int64_t tick = e->tick;
    // Note offs past the end move back to it so that no key hangs over the loop.
    if (end_ >= 0 && tick > end_) {
      if (e->priority != 0) continue;
      tick = end_;
    }
    PutVlq(out, static_cast<uint32_t>(tick - now));
    now = tick;
    out.insert(out.end(), e->bytes.begin(), e->bytes.end());
  }
  // With no end set, end_ is -1 and the max makes this gap 0, closing the track right after its
  // last event.
  PutVlq(out, static_cast<uint32_t>(std::max<int64_t>(0, end_ - now)));
  out.insert(out.end(), {0xFF, 0x2F, 0x00});
  return out;
}

std::vector<uint8_t> WriteSmf(uint16_t division, const std::vector<SmfTrack>& tracks) {
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  PutBig(out, 6, 4);
  PutBig(out, tracks.size() == 1 ? 0 : 1, 2);
  PutBig(out, static_cast<uint32_t>(tracks.size()), 2);
  PutBig(out, division, 2);
  for (const SmfTrack& track : tracks) {
    // The body is encoded first because its length goes before it.
    const std::vector<uint8_t> body = track.Encode();
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBig(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

}  // namespace velmora::tools
