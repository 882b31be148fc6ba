// Frame layout (little-endian):
//   u8 type ('K' keyframe, 'D' delta), u32 sequence, u32 time, u8 section bits, then the
//   sections present, in bit order:
//   cells    keyframe: 90 bytes, two kinds per byte, low nibble first, in linear cell order;
//            delta: u8 n, then n x (u8 cell index, u8 kind), or n = 255 and the 90 bytes
//   marks    23 bytes, one bit per cell in linear order (the 4 bits past the board are zero)
//   arrive   u8 n, then n x (u8 cell index, i16 offset); a keyframe lists every cell not
//            settled, a delta the cells whose arrival changed; the other cells of a delta age
//            by the time between the frames
//   piece    2 x (u8 x, u8 height, u8 z, u8 landed, u8 colour)
//   queue    5 x 2 colours
//   camera   6 x f32: target, eye
//   counters u8 level, u16 levelUpAge, u8 chainCount, u8 chainDeleted, u16 lastDeleteAge,
//            u32 pendingJama, u8 jamaFalling; a delta without them ages the two ages
//   effects  u8 n (1..32), n x u8 effect
#include "rules/board_wire.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "rules/resolve.h"

namespace velmora::rules {

namespace {

constexpr uint8_t kKeyframe = 'K';
constexpr uint8_t kDelta = 'D';
constexpr uint8_t kCells = 1, kMarks = 2, kArrive = 4, kPiece = 8, kQueue = 16, kCamera = 32,
                  kCounters = 64, kEffects = 128;
// Every section bit but kEffects (1 + 2 + 4 + 8 + 16 + 32 + 64). A keyframe must carry all of
// these, while effects stay optional.
constexpr uint8_t kKeyframeSections = 127;
constexpr int kPackedCells = kCellCount / 2;
// Rounded up: 180 cells need 187 / 8 = 23 bytes.
constexpr int kMarkBytes = (kCellCount + 7) / 8;
// Cannot be mistaken for a count, because a list has at most kCellCount (180) entries.
constexpr uint8_t kWholeBoard = 255;

// The linear cell order of the wire: i = x * height * depth + h * depth + z, so z runs fastest and
// x slowest. Changing it changes the meaning of every cell index and mark bit in recorded frames.
template <typename T>
T& At(CellArray<T>& a, int i) {
  return a[i / (kBoardHeight * kBoardDepth)][(i / kBoardDepth) % kBoardHeight][i % kBoardDepth];
}
template <typename T>
const T& At(const CellArray<T>& a, int i) {
  return a[i / (kBoardHeight * kBoardDepth)][(i / kBoardDepth) % kBoardHeight][i % kBoardDepth];
}

// Worked out in 64 bits because dt can be any 32-bit value. An offset of 100 after 30 ms becomes
// 70, and the fall stops at kArriveSettled, so a settled cell stays settled.
int16_t AgedArrive(int16_t offset, uint32_t dt) {
  const int64_t aged = static_cast<int64_t>(offset) - static_cast<int64_t>(dt);
  return static_cast<int16_t>(std::max<int64_t>(aged, kArriveSettled));
}

// Added in 64 bits so that a large dt ends at the limit instead of wrapping to a small age.
uint16_t AgedAge(uint16_t age, uint32_t dt) {
  return static_cast<uint16_t>(std::min<uint64_t>(uint64_t{age} + dt, kAgeLimit));
}

// The base as it would stand at view time with nothing sent: its offsets and ages moved on.
BoardView Aged(const BoardView& base, uint32_t time) {
  // EncodeFrame and ApplyFrame both start a delta from this result, so the passing of time costs
  // no bytes. Any change to the ageing must hold for both sides, or decoded boards drift from the
  // captured ones.
  BoardView aged = base;
  const uint32_t dt = time - base.time;
  aged.time = time;
  for (int i = 0; i < kCellCount; ++i) At(aged.arrive, i) = AgedArrive(At(base.arrive, i), dt);
  aged.levelUpAge = AgedAge(base.levelUpAge, dt);
  aged.lastDeleteAge = AgedAge(base.lastDeleteAge, dt);
  // Effects belong to one frame and are not carried into the next.
  aged.effectCount = 0;
  return aged;
}

// Decides whether the counters section is sent, and serves operator== too. A counter left out here
// would not reach the reader when it alone changes.
bool SameCounters(const BoardView& a, const BoardView& b) {
  return a.level == b.level && a.levelUpAge == b.levelUpAge && a.chainCount == b.chainCount &&
         a.chainDeleted == b.chainDeleted && a.lastDeleteAge == b.lastDeleteAge &&
         a.pendingJama == b.pendingJama && a.jamaFalling == b.jamaFalling;
}

// Two kinds share a byte, so a kind must fit 4 bits and kCellCount must be even. Kinds 3 and 5
// pack to 0x53.
void PutPackedCells(const BoardView& view, std::vector<uint8_t>& out) {
  for (int i = 0; i < kCellCount; i += 2) {
    PutU8(out, static_cast<uint8_t>(At(view.cells, i) | (At(view.cells, i + 1) << 4)));
  }
}

// A null base means a keyframe, which has no count byte before the packed cells.
void PutCells(const BoardView* base, const BoardView& view, std::vector<uint8_t>& out) {
  if (base == nullptr) return PutPackedCells(view, out);
  std::vector<uint8_t> list;
  for (int i = 0; i < kCellCount; ++i) {
    if (At(view.cells, i) == At(base->cells, i)) continue;
    PutU8(list, static_cast<uint8_t>(i));
    PutU8(list, At(view.cells, i));
  }
  // At 45 changes the list takes 90 bytes, as much as the packed board, so from there on the whole
  // board is sent. The count written below is therefore at most 44.
  if (list.size() / 2 >= kPackedCells / 2) {
    PutU8(out, kWholeBoard);
    return PutPackedCells(view, out);
  }
  PutU8(out, static_cast<uint8_t>(list.size() / 2));
  out.insert(out.end(), list.begin(), list.end());
}

void PutMarks(const BoardView& view, std::vector<uint8_t>& out) {
  uint8_t bytes[kMarkBytes] = {};
  for (int i = 0; i < kCellCount; ++i) {
    // Cell 10 goes to byte 1, bit 2. ReadMarks undoes the same split.
    if (At(view.deleteMark, i) != 0) bytes[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  }
  out.insert(out.end(), bytes, bytes + kMarkBytes);
}

// With aged given, only offsets that time alone does not explain are listed: a cell at 100 that
// stands at 70 after 30 ms is left out, one that stands at 90 is sent. With null, the unsettled
// cells are listed.
void PutArrive(const BoardView* aged, const BoardView& view, std::vector<uint8_t>& out) {
  std::vector<uint8_t> list;
  for (int i = 0; i < kCellCount; ++i) {
    const int16_t offset = At(view.arrive, i);
    if (aged != nullptr ? offset == At(aged->arrive, i) : offset == kArriveSettled) continue;
    PutU8(list, static_cast<uint8_t>(i));
    PutU16(list, static_cast<uint16_t>(offset));
  }
  // Three bytes per entry, an index and a 16-bit offset.
  PutU8(out, static_cast<uint8_t>(list.size() / 3));
  out.insert(out.end(), list.begin(), list.end());
}

// Both blocks are sent whole, 10 bytes, even if one value changed. The coordinates are cast to
// unsigned, which suits the on-board values CaptureView produces.
void PutPiece(const ViewPiece& piece, std::vector<uint8_t>& out) {
  for (int b = 0; b < 2; ++b) {
    PutU8(out, static_cast<uint8_t>(piece.x[b]));
    PutU8(out, static_cast<uint8_t>(piece.height[b]));
    PutU8(out, static_cast<uint8_t>(piece.z[b]));
    PutU8(out, piece.landed[b]);
    PutU8(out, piece.colour[b]);
  }
}

// Twelve bytes, with no tags between them, so ReadCounters must take the fields in this very order
// and width.
void PutCounters(const BoardView& view, std::vector<uint8_t>& out) {
  PutU8(out, view.level);
  PutU16(out, view.levelUpAge);
  PutU8(out, view.chainCount);
  PutU8(out, view.chainDeleted);
  PutU16(out, view.lastDeleteAge);
  PutU32(out, static_cast<uint32_t>(view.pendingJama));
  PutU8(out, view.jamaFalling);
}

// Readers of each section into next; false with error set when the bytes end inside the section
// or a value is out of range.

bool ReadPackedCells(WireReader& in, BoardView& next, WireError& error) {
  for (int i = 0; i < kCellCount; i += 2) {
    uint8_t pair;
    // The comma expression sets the error and still returns false; the other readers use the same
    // form.
    if (!in.U8(pair)) return (error = WireError::Truncated), false;
    const uint8_t lo = pair & 15, hi = pair >> 4;
    if (lo > Jama || hi > Jama) return (error = WireError::OutOfRange), false;
    At(next.cells, i) = lo;
    At(next.cells, i + 1) = hi;
  }
  return true;
}

bool ReadCells(WireReader& in, bool keyframe, BoardView& next, WireError& error) {
  if (keyframe) return ReadPackedCells(in, next, error);
  uint8_t n;
  if (!in.U8(n)) return (error = WireError::Truncated), false;
  if (n == kWholeBoard) return ReadPackedCells(in, next, error);
  // Counts from 181 to 254 are neither a list nor the whole-board mark.
  if (n > kCellCount) return (error = WireError::OutOfRange), false;
  for (int k = 0; k < n; ++k) {
    uint8_t index, kind;
    if (!in.U8(index) || !in.U8(kind)) return (error = WireError::Truncated), false;
    if (index >= kCellCount || kind > Jama) return (error = WireError::OutOfRange), false;
    // Cells not listed keep the base's kinds, which next already holds. If an index comes twice,
    // the later kind stands.
    At(next.cells, index) = kind;
  }
  return true;
}

bool ReadMarks(WireReader& in, BoardView& next, WireError& error) {
  uint8_t bytes[kMarkBytes];
  for (uint8_t& b : bytes) {
    if (!in.U8(b)) return (error = WireError::Truncated), false;
  }
  // 180 % 8 is 4, so the upper four bits of the last byte must be zero. If kCellCount ever became
  // a multiple of 8, the shift would be 0 and real marks would be refused.
  if ((bytes[kMarkBytes - 1] >> (kCellCount % 8)) != 0) {
    return (error = WireError::OutOfRange), false;
  }
  for (int i = 0; i < kCellCount; ++i) At(next.deleteMark, i) = (bytes[i / 8] >> (i % 8)) & 1;
  return true;
}

bool ReadArrive(WireReader& in, bool keyframe, BoardView& next, WireError& error) {
  // A keyframe names just the unsettled cells, so the others are set here. A delta instead keeps
  // the aged offsets already in next.
  if (keyframe) {
    for (int i = 0; i < kCellCount; ++i) At(next.arrive, i) = kArriveSettled;
  }
  uint8_t n;
  if (!in.U8(n)) return (error = WireError::Truncated), false;
  if (n > kCellCount) return (error = WireError::OutOfRange), false;
  for (int k = 0; k < n; ++k) {
    uint8_t index;
    uint16_t raw;
    if (!in.U8(index) || !in.U16(raw)) return (error = WireError::Truncated), false;
    // The offset travels as unsigned bits; the cast brings back the sign before the range test.
    const int16_t offset = static_cast<int16_t>(raw);
    if (index >= kCellCount || offset < kArriveSettled || offset > kArriveLatest) {
      return (error = WireError::OutOfRange), false;
    }
    At(next.arrive, index) = offset;
  }
  return true;
}

bool ReadPiece(WireReader& in, ViewPiece& piece, WireError& error) {
  for (int b = 0; b < 2; ++b) {
    uint8_t x, h, z, landed, colour;
    if (!in.U8(x) || !in.U8(h) || !in.U8(z) || !in.U8(landed) || !in.U8(colour)) {
      return (error = WireError::Truncated), false;
    }
    // Tested while still unsigned: a negative coordinate would arrive as 128 or more and fail the
    // upper bound, so no lower test is needed.
    if (x >= kBoardWidth || h >= kBoardHeight || z >= kBoardDepth || landed > 1 || colour > Jama) {
      return (error = WireError::OutOfRange), false;
    }
    piece.x[b] = static_cast<int8_t>(x);
    piece.height[b] = static_cast<int8_t>(h);
    piece.z[b] = static_cast<int8_t>(z);
    piece.landed[b] = landed;
    piece.colour[b] = colour;
  }
  return true;
}

bool ReadQueue(WireReader& in, BoardView& next, WireError& error) {
  for (auto& entry : next.queue) {
    for (uint8_t& colour : entry) {
      if (!in.U8(colour)) return (error = WireError::Truncated), false;
      if (colour > Jama) return (error = WireError::OutOfRange), false;
    }
  }
  return true;
}

bool ReadCamera(WireReader& in, BoardView& next, WireError& error) {
  for (float& v : next.camera) {
    if (!in.F32(v)) return (error = WireError::Truncated), false;
    // isfinite is needed beside the limit because a NaN fails no comparison. The limit itself is
    // allowed, as CaptureView clamps to it.
    if (!std::isfinite(v) || std::fabs(v) > kCameraLimit) {
      return (error = WireError::OutOfRange), false;
    }
  }
  return true;
}

bool ReadCounters(WireReader& in, BoardView& next, WireError& error) {
  uint32_t jama;
  if (!in.U8(next.level) || !in.U16(next.levelUpAge) || !in.U8(next.chainCount) ||
      !in.U8(next.chainDeleted) || !in.U16(next.lastDeleteAge) || !in.U32(jama) ||
      !in.U8(next.jamaFalling)) {
    return (error = WireError::Truncated), false;
  }
  // These ranges mirror the clamps in CaptureView, such as level 0 to 19; widening one side calls
  // for the other. jama is compared unsigned, so the bits of a negative number count as far too
  // large.
  if (next.level >= 20 || next.levelUpAge > kAgeLimit || next.chainCount > kCellCount ||
      next.chainDeleted > kCellCount || next.lastDeleteAge > kAgeLimit ||
      jama > static_cast<uint32_t>(kMaxPendingJama) || next.jamaFalling > 1) {
    return (error = WireError::OutOfRange), false;
  }
  next.pendingJama = static_cast<int32_t>(jama);
  return true;
}

bool ReadEffects(WireReader& in, BoardView& next, WireError& error) {
  uint8_t n;
  if (!in.U8(n)) return (error = WireError::Truncated), false;
  // EncodeFrame leaves the section out when there are no effects, so a count of 0 is refused. The
  // upper bound also limits the writes into next.effects.
  if (n == 0 || n > kMaxEffectsPerFrame) return (error = WireError::OutOfRange), false;
  next.effectCount = n;
  for (int k = 0; k < n; ++k) {
    uint8_t e;
    if (!in.U8(e)) return (error = WireError::Truncated), false;
    if (e >= kBoardEffectCount) return (error = WireError::OutOfRange), false;
    next.effects[k] = static_cast<BoardEffect>(e);
  }
  return true;
}

}  // namespace

// Queue and camera are compared by their bytes, as EncodeFrame does, so 0.0 and -0.0 count as
// different. Only the first effectCount effects matter; what lies past them is ignored.
bool BoardView::operator==(const BoardView& o) const {
  return time == o.time && cells == o.cells && deleteMark == o.deleteMark && arrive == o.arrive &&
         piece == o.piece && std::memcmp(queue, o.queue, sizeof queue) == 0 &&
         std::memcmp(camera, o.camera, sizeof camera) == 0 && SameCounters(*this, o) &&
         effectCount == o.effectCount && std::equal(effects, effects + effectCount, o.effects);
}

// Turns clock times into offsets and ages relative to now, and forces values into the ranges the
// readers accept. A value outside them would get the whole frame refused, and the deltas after it
// as well, since their base would be missing. Effects are not filled in here.
BoardView CaptureView(const PlayerState& player, uint32_t now) {
  BoardView view;
  view.time = now;
  for (int i = 0; i < kCellCount; ++i) {
    At(view.cells, i) = static_cast<uint8_t>(std::clamp<int32_t>(At(player.board.cells, i), 0, 8));
    At(view.deleteMark, i) = At(player.deleteMark, i) & 1;
    // The unsigned difference read as signed gives the right offset even where the clock wraps. At
    // now 5000, an arrival at 5200 gives 200 and one at 4900 gives -100, before clamping.
    const int32_t offset = static_cast<int32_t>(At(player.arriveTime, i) - now);
    At(view.arrive, i) =
        static_cast<int16_t>(std::clamp<int32_t>(offset, kArriveSettled, kArriveLatest));
  }
  for (int b = 0; b < 2; ++b) {
    const PieceBlock& block = player.piece.block[b];
    view.piece.x[b] = static_cast<int8_t>(std::clamp(block.x, 0, kBoardWidth - 1));
    view.piece.height[b] = static_cast<int8_t>(std::clamp(block.height, 0, kBoardHeight - 1));
    view.piece.z[b] = static_cast<int8_t>(std::clamp(block.z, 0, kBoardDepth - 1));
    view.piece.landed[b] = player.piece.landed[b] != 0 ? 1 : 0;
    view.piece.colour[b] = static_cast<uint8_t>(std::clamp(player.piece.colour[b], 0, 8));
    for (int q = 0; q < kNextQueueLength; ++q) {
      view.queue[q][b] = static_cast<uint8_t>(std::clamp(player.queue[q].colour[b], 0, 8));
    }
  }
  const platform::Vec3 parts[2] = {player.camera.target, player.camera.eye};
  for (int k = 0; k < 2; ++k) {
    const float xyz[3] = {parts[k].x, parts[k].y, parts[k].z};
    for (int c = 0; c < 3; ++c) {
      // clamp would let a NaN through, and ReadCamera refuses one, so values that are not finite
      // become 0 first.
      const float v = std::isfinite(xyz[c]) ? xyz[c] : 0.0f;
      view.camera[3 * k + c] = std::clamp(v, -kCameraLimit, kCameraLimit);
    }
  }
  view.level = static_cast<uint8_t>(std::clamp(player.level, 0, 19));
  // A time later than now wraps to a very large age and ends at kAgeLimit.
  view.levelUpAge = static_cast<uint16_t>(std::min<uint32_t>(now - player.levelUpTime, kAgeLimit));
  view.chainCount = static_cast<uint8_t>(std::clamp(player.chainCount, 0, kCellCount));
  view.chainDeleted = static_cast<uint8_t>(std::clamp(player.chainDeleted, 0, kCellCount));
  view.lastDeleteAge =
      static_cast<uint16_t>(std::min<uint32_t>(now - player.lastDeleteTime, kAgeLimit));
  view.pendingJama = std::clamp(player.pendingJama, 0, kMaxPendingJama);
  view.jamaFalling = player.jamaFalling != 0 ? 1 : 0;
  return view;
}

// The reverse of CaptureView: offsets and ages are placed round now again, so an offset of -100 at
// now 5000 becomes 4900. What was clamped does not come back: an event older than kAgeLimit
// reappears exactly that old. Effects are not passed on.
void ShowView(const BoardView& view, uint32_t now, PlayerState& player) {
  for (int i = 0; i < kCellCount; ++i) {
    At(player.board.cells, i) = At(view.cells, i);
    At(player.deleteMark, i) = At(view.deleteMark, i);
    At(player.arriveTime, i) =
        now + static_cast<uint32_t>(static_cast<int32_t>(At(view.arrive, i)));
  }
  for (int b = 0; b < 2; ++b) {
    player.piece.block[b] = PieceBlock{view.piece.x[b], view.piece.height[b], view.piece.z[b]};
    player.piece.landed[b] = view.piece.landed[b];
    player.piece.colour[b] = view.piece.colour[b];
    for (int q = 0; q < kNextQueueLength; ++q) player.queue[q].colour[b] = view.queue[q][b];
  }
  player.camera.target = platform::Vec3{view.camera[0], view.camera[1], view.camera[2]};
  player.camera.eye = platform::Vec3{view.camera[3], view.camera[4], view.camera[5]};
  player.level = view.level;
  player.levelUpTime = now - view.levelUpAge;
  player.chainCount = view.chainCount;
  player.chainDeleted = view.chainDeleted;
  player.lastDeleteTime = now - view.lastDeleteAge;
  player.pendingJama = view.pendingJama;
  player.jamaFalling = view.jamaFalling;
}

// Appends to out without clearing it. A null base gives a keyframe; otherwise base must be the
// view the reader holds, and sequence one more than that view's, or ApplyFrame refuses the delta.
void EncodeFrame(const BoardView* base, const BoardView& view, uint32_t sequence,
                 std::vector<uint8_t>& out) {
  BoardView aged;
  // The comparisons below use the aged base, not the base itself; otherwise running offsets and
  // ages would be sent in nearly every delta. If nothing else changed, a delta is just its 10
  // header bytes.
  if (base != nullptr) aged = Aged(*base, view.time);
  uint8_t sections = kKeyframeSections;
  if (base != nullptr) {
    sections = 0;
    if (view.cells != aged.cells) sections |= kCells;
    if (view.deleteMark != aged.deleteMark) sections |= kMarks;
    if (view.arrive != aged.arrive) sections |= kArrive;
    if (!(view.piece == aged.piece)) sections |= kPiece;
    if (std::memcmp(view.queue, aged.queue, sizeof view.queue) != 0) sections |= kQueue;
    if (std::memcmp(view.camera, aged.camera, sizeof view.camera) != 0) sections |= kCamera;
    if (!SameCounters(view, aged)) sections |= kCounters;
  }
  // Effects past kMaxEffectsPerFrame are dropped, since ReadEffects would refuse a longer list.
  const int effectCount = std::min<int>(view.effectCount, kMaxEffectsPerFrame);
  if (effectCount > 0) sections |= kEffects;
  PutU8(out, base == nullptr ? kKeyframe : kDelta);
  PutU32(out, sequence);
  PutU32(out, view.time);
  PutU8(out, sections);
  // Sections carry no length of their own, so the order here must be the one in which ApplyFrame
  // reads them.
  if (sections & kCells) PutCells(base != nullptr ? &aged : nullptr, view, out);
  if (sections & kMarks) PutMarks(view, out);
  if (sections & kArrive) PutArrive(base != nullptr ? &aged : nullptr, view, out);
  if (sections & kPiece) PutPiece(view.piece, out);
  if (sections & kQueue)
    out.insert(out.end(), &view.queue[0][0], &view.queue[0][0] + 2 * kNextQueueLength);
  if (sections & kCamera) {
    for (float v : view.camera) PutF32(out, v);
  }
  if (sections & kCounters) PutCounters(view, out);
  if (sections & kEffects) {
    PutU8(out, static_cast<uint8_t>(effectCount));
    for (int k = 0; k < effectCount; ++k) PutU8(out, static_cast<uint8_t>(view.effects[k]));
  }
}

// Decodes into a copy and stores it at the very end, so a refused frame leaves the stream as it
// was and the right next delta can still follow.
WireError ApplyFrame(std::span<const uint8_t> bytes, BoardStream& stream) {
  WireReader in(bytes);
  uint8_t type, sections;
  uint32_t sequence, time;
  if (!in.U8(type) || !in.U32(sequence) || !in.U32(time) || !in.U8(sections)) {
    return WireError::Truncated;
  }
  const bool keyframe = type == kKeyframe;
  if (!keyframe && type != kDelta) return WireError::BadHeader;
  // A keyframe starts from an empty view, so a missing section would leave part of the board
  // unset.
  if (keyframe && (sections & kKeyframeSections) != kKeyframeSections) return WireError::BadHeader;
  if (!keyframe && !stream.started) return WireError::NoBase;
  // A delta makes sense only on the view it was made from: after sequence 7 just 8 is accepted. A
  // keyframe may have any number and starts the count afresh.
  if (!keyframe && sequence != stream.sequence + 1) return WireError::WrongBase;

  BoardView next = keyframe ? BoardView{} : Aged(stream.view, time);
  next.time = time;
  next.effectCount = 0;
  WireError error = WireError::None;
  // Sections are read in bit order, and the first failure stops the chain with its error set. An
  // absent section keeps what next began with.
  const bool ok = (!(sections & kCells) || ReadCells(in, keyframe, next, error)) &&
                  (!(sections & kMarks) || ReadMarks(in, next, error)) &&
                  (!(sections & kArrive) || ReadArrive(in, keyframe, next, error)) &&
                  (!(sections & kPiece) || ReadPiece(in, next.piece, error)) &&
                  (!(sections & kQueue) || ReadQueue(in, next, error)) &&
                  (!(sections & kCamera) || ReadCamera(in, next, error)) &&
                  (!(sections & kCounters) || ReadCounters(in, next, error)) &&
                  (!(sections & kEffects) || ReadEffects(in, next, error));
  if (!ok) return error;
  // Bytes left over mean the section bits and the content disagree, so the frame is refused even
  // though each section was read.
  if (in.Left() != 0) return WireError::TrailingBytes;
  stream.view = next;
  stream.sequence = sequence;
  stream.started = true;
  return WireError::None;
}

const char* WireErrorName(WireError error) {
  switch (error) {
    case WireError::None:
      return "none";
    case WireError::Truncated:
      return "truncated";
    case WireError::TrailingBytes:
      return "trailing bytes";
    case WireError::BadHeader:
      return "bad header";
    case WireError::OutOfRange:
      return "out of range";
    case WireError::NoBase:
      return "delta without keyframe";
    case WireError::WrongBase:
      return "delta out of sequence";
  }
  return "unknown";
}

int32_t MaxJamaPerResolution() {
  // Every pass deletes at least the smallest group (4 blocks at EASY), so a resolution has at
  // most kCellCount / 4 passes and deletes at most kCellCount blocks over all of them. Jama per
  // point is highest at level 19 (speed 2.9) and rate 5 (cost 90); one more block for the
  // points left over from earlier passes.
  const uint64_t points = PassPoints(kCellCount, kCellCount / 4, Jama);
  // Speed 2.9 over cost 90 is 29 / 900, kept in whole numbers: 900 points would give 29 + 1 = 30.
  // The 64-bit product leaves room for the multiplication.
  return static_cast<int32_t>(points * 29 / 900 + 1);
}

void PutU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
void PutF32(std::vector<uint8_t>& out, float v) {
  uint32_t bits;
  // Copies the bits, so the reader gets exactly the same float back.
  std::memcpy(&bits, &v, 4);
  PutU32(out, bits);
}

// Like the wider reads below, it checks the bytes left first, so a failed read neither moves the
// position nor changes v.
bool WireReader::U8(uint8_t& v) {
  if (Left() < 1) return false;
  v = bytes_[at_++];
  return true;
}
bool WireReader::U16(uint16_t& v) {
  if (Left() < 2) return false;
  v = static_cast<uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
  at_ += 2;
  return true;
}
bool WireReader::U32(uint32_t& v) {
  if (Left() < 4) return false;
  v = 0;
  // Each byte is widened to uint32_t before the shift; as an int, a high byte moved up by 24 could
  // run into the sign bit.
  for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(bytes_[at_ + k]) << (8 * k);
  at_ += 4;
  return true;
}
bool WireReader::F32(float& v) {
  uint32_t bits;
  if (!U32(bits)) return false;
  std::memcpy(&v, &bits, 4);
  return true;
}

}  // namespace velmora::rules
