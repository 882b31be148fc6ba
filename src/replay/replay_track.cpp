/*
 * Opens a recording by walking its record stream once, then answers queries for any moment of it.
 * The walk splits the stream in two: keys, board frames and match values become an index of
 * offsets into the decompressed bytes, while sounds and tempo changes are decoded into a list of
 * their own. State queries replay indexed records onto a cached state, which moves forward cheaply
 * and restarts from a key when it cannot. Sound queries scan their list and never touch that
 * state. Open has to succeed before the queries mean anything.
 */
#include "replay/replay_track.h"

#include <algorithm>
#include <bit>
#include <span>

#include "rules/services.h"

namespace velmora::replay {

namespace {

using rules::kSoundSlots;

bool ReadByte(std::string_view bytes, size_t* pos, uint8_t* value) {
  if (*pos >= bytes.size()) return false;
  *value = static_cast<uint8_t>(bytes[(*pos)++]);
  return true;
}

// Views the same memory without copying, so the span is good only as long as the bytes behind s.
std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

bool Track::Open(std::string_view file, ReadError* error) {
  records_.clear();
  keys_.clear();
  sounds_.clear();
  // The cached state belongs to the previous file; left in place with its count, it would pass for
  // records of the new one already applied.
  state_ = {};
  applied_ = 0;
  if (!DecodeReplayFile(file, header_, stream_, error)) return false;
  auto bad = [error](const char* what) {
    if (error) error->what = what;
    return false;
  };
  const std::string_view bytes = stream_;
  size_t pos = 0;
  uint32_t time = 0;
  // Every frame is decoded once here, so that playback never meets one the decoder refuses;
  // after a key each board's next frame must be a keyframe, so that a seek can start there.
  ShownState check;
  bool needKeyframe[2] = {false, false};
  while (pos < bytes.size()) {
    uint8_t kind = 0;
    uint32_t dt = 0;
    if (!ReadByte(bytes, &pos, &kind) || !ReadVarint(bytes, &pos, &dt)) {
      return bad("damaged records");
    }
    // Compares dt with the time left rather than adding first, since time + dt could wrap around
    // 32 bits. With a length of 5000 and time at 4800, a dt of 200 passes and 201 is refused.
    if (dt > header_.length - std::min(time, header_.length)) return bad("records past its end");
    time += dt;
    Record r{time, static_cast<RecordKind>(kind), 0, 0, 0};
    switch (r.kind) {
      case RecordKind::Key:
        // The record itself is appended after the switch, so the current size is the index this
        // key is about to get.
        keys_.push_back(records_.size());
        needKeyframe[0] = needKeyframe[1] = true;
        break;
      case RecordKind::Board: {
        uint32_t size = 0;
        if (!ReadByte(bytes, &pos, &r.board) || r.board > 1 || !ReadVarint(bytes, &pos, &size) ||
            size > bytes.size() - pos || keys_.empty()) {
          return bad("damaged records");
        }
        r.offset = static_cast<uint32_t>(pos);
        r.size = size;
        pos += size;
        const std::string_view frame = bytes.substr(r.offset, r.size);
        if (needKeyframe[r.board] && (frame.empty() || frame[0] != 'K')) {
          return bad("damaged records");
        }
        needKeyframe[r.board] = false;
        // The check state runs through the whole stream, so a delta is tested against the very
        // view it will meet in playback.
        const rules::WireError e = rules::ApplyFrame(Bytes(frame), check.boards[r.board]);
        if (e != rules::WireError::None) return bad("damaged board records");
        break;
      }
      case RecordKind::Match:
        if (bytes.size() - pos < kMatchInfoBytes ||
            !ReadMatchInfo(bytes.substr(pos, kMatchInfoBytes), check.info)) {
          return bad("damaged records");
        }
        r.offset = static_cast<uint32_t>(pos);
        r.size = kMatchInfoBytes;
        pos += kMatchInfoBytes;
        break;
      case RecordKind::Sound: {
        SoundEvent e{time, RecordKind::Sound};
        uint8_t asMusic = 0;
        if (!ReadVarint(bytes, &pos, &e.slot) || !ReadByte(bytes, &pos, &asMusic) ||
            e.slot > kSoundSlots || asMusic > 1) {
          return bad("damaged records");
        }
        e.asMusic = asMusic != 0;
        sounds_.push_back(e);
        // Skips the append below: sounds and tempos stay out of records_, whose indices keys_ and
        // applied_ count.
        continue;
      }
      case RecordKind::Tempo: {
        if (bytes.size() - pos < 4) return bad("damaged records");
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) {
          // The cast to uint8_t comes first because char may be signed, and a byte of 0x80 or more
          // would then set all the higher bits.
          bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + i])) << (8 * i);
        }
        pos += 4;
        SoundEvent e{time, RecordKind::Tempo};
        e.tempo = std::bit_cast<float>(bits);
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(e.tempo >= 0.25f && e.tempo <= 4.0f)) return bad("damaged records");
        sounds_.push_back(e);
        continue;
      }
      default:
        return bad("damaged records");
    }
    records_.push_back(r);
  }
  // Board 1 may stay without a frame; its view then keeps the default values.
  if (keys_.empty() || !check.boards[0].started) return bad("holds no match");
  return true;
}

// Results are ignored because Open has already decoded these same bytes. A key changes nothing
// itself; the keyframes after it restart the board streams.
void Track::Apply(const Record& r, ShownState& state) const {
  const std::string_view payload = std::string_view(stream_).substr(r.offset, r.size);
  switch (r.kind) {
    case RecordKind::Board:
      rules::ApplyFrame(Bytes(payload), state.boards[r.board]);
      break;
    case RecordKind::Match:
      ReadMatchInfo(payload, state.info);
      break;
    default:
      break;
  }
}

const ShownState& Track::StateAt(uint32_t t) {
  // The records at or before t (before the first record's time, those at that time: the first
  // key's values and keyframes are what the match showed from its start).
  auto byTime = [](uint32_t value, const Record& r) { return value < r.time; };
  // Takes every record sharing the time t, so a key and the records written with it at one time
  // are applied together.
  auto end = std::upper_bound(records_.begin(), records_.end(), t, byTime);
  if (end == records_.begin() && !records_.empty()) {
    end = std::upper_bound(records_.begin(), records_.end(), records_.front().time, byTime);
  }
  const size_t target = static_cast<size_t>(end - records_.begin());
  // A seek backwards, or forwards past a later key, starts again at the last key before target.
  auto keyAfter = std::lower_bound(keys_.begin(), keys_.end(), target);
  // Indices in keys_ ascend, so the entry before keyAfter is the last key below target. With keys
  // at 0, 40 and 80 and target 60, an applied_ of 50 carries on from 50, an applied_ of 20 jumps
  // to 40, and an applied_ of 70 goes back to 40.
  const size_t key = keyAfter == keys_.begin() ? 0 : *(keyAfter - 1);
  if (target < applied_ || key > applied_) {
    state_ = {};
    applied_ = key;
  }
  while (applied_ < target) Apply(records_[applied_++], state_);
  return state_;
}

void Track::MatchAt(uint32_t t, rules::MatchState& out, uint32_t* hiscore, int32_t marker[2]) {
  const ShownState& s = StateAt(t);
  const uint32_t start = header_.startClock;
  out.matchStartTime = start;
  out.versus = s.info.versus;
  out.gameLevel = s.info.gameLevel;
  out.over = s.info.over;
  out.overTime = start + s.info.overAt;
  out.winner = s.info.winner;
  out.paused = s.info.paused;
  out.score = s.info.score;
  out.cameraUp = platform::Vec3{s.info.cameraUp[0], s.info.cameraUp[1], s.info.cameraUp[2]};
  for (int p = 0; p < 2; ++p) {
    const rules::BoardView& view = s.boards[p].view;
    // Passing the view's own time as now turns its relative stamps back into the clock of the
    // match, the one overTime is on: a start of 70000 and an overAt of 1500 give 71500.
    rules::ShowView(view, view.time, out.players[p]);
    if (marker) marker[p] = s.info.marker[p];
  }
  if (hiscore) *hiscore = s.info.hiscore;
}

std::vector<SoundEvent> Track::SoundsBetween(uint32_t from, uint32_t to) const {
  std::vector<SoundEvent> found;
  for (const SoundEvent& e : sounds_) {
    // Open below and closed above, so back-to-back calls such as 100 to 116 and 116 to 133 return
    // a sound at 116 once.
    if (e.time > from && e.time <= to) found.push_back(e);
  }
  return found;
}

MusicState Track::MusicAt(uint32_t t) const {
  MusicState music;
  for (const SoundEvent& e : sounds_) {
    // Stopping here relies on sounds_ being in time order, which holds because Open only ever adds
    // to the running time.
    if (e.time > t) break;
    if (e.kind == RecordKind::Tempo) {
      music.tempo = e.tempo;
    } else if (e.asMusic) {
      // The last music record wins, and slot 0 silences it; the tempo carries over from one slot
      // to the next.
      music.slot = e.slot;
    }
  }
  return music;
}

}  // namespace velmora::replay
