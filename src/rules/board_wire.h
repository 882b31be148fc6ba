// The wire form of one board as its owner sees it: what another machine needs to draw the
// opponent's board, and what a replay file stores frame by frame. One format, one decoder.
//
// A BoardView is a snapshot of the drawn parts of a PlayerState at one moment of the owner's
// clock (`time`, ms). Every time stamp in it is relative to that moment, so a view survives the
// trip between two machines' clocks and into a file. A frame is either a keyframe (the whole
// view) or a delta against the previous frame of the same stream (only the parts that changed);
// a stream starts with a keyframe and each frame carries the next sequence number, so a lost or
// reordered frame is detected, never applied to the wrong base.
//
// Everything here is pure: no clock, no lock, no shared record. The decoder treats its bytes as
// outside input: every field is bounds-checked, a frame that fails any check leaves the stream
// exactly as it was and reports why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/game_state.h"

namespace velmora::rules {

// The effects a board plays, named for the wire (sound ids are each machine's own).
enum class BoardEffect : uint8_t { Move = 0, Fall = 1, Delete = 2, Jama = 3 };
constexpr int kBoardEffectCount = 4;
constexpr int kMaxEffectsPerFrame = 32;

// Drop animations end at most 950 ms after they start (a jama block from the top); a block that
// settled longer ago than kArriveSettled ms is drawn at rest, so that is where offsets stop.
constexpr int16_t kArriveSettled = -1000;
constexpr int16_t kArriveLatest = 1000;
// Ages (since the last level change, since the last deleting pass) stop at this many ms; the
// HUD shows those texts for 2 s.
constexpr uint16_t kAgeLimit = 60000;
// The most jama one board can have waiting; a frame claiming more is refused.
constexpr int32_t kMaxPendingJama = 1 << 20;
// Camera coordinates lie well inside this box (the eye turns at distance 60 around the board).
constexpr float kCameraLimit = 1000.0f;

struct ViewPiece {
  int8_t x[2] = {0, 1};
  int8_t height[2] = {kSpawnHeight, kSpawnHeight};
  int8_t z[2] = {1, 1};
  uint8_t landed[2] = {0, 0};
  uint8_t colour[2] = {Empty, Empty};
  bool operator==(const ViewPiece&) const = default;
};

struct BoardView {
  uint32_t time = 0;                // the owner's clock at this view, ms
  CellArray<uint8_t> cells{};       // BlockKind 0..8
  CellArray<uint8_t> deleteMark{};  // 0 or 1
  CellArray<int16_t> arrive{};      // arriveTime - time, in kArriveSettled..kArriveLatest
  ViewPiece piece;
  uint8_t queue[kNextQueueLength][2] = {};                     // colours of the next pieces
  float camera[6] = {2.0f, 20.0f, 2.0f, 3.0f, 55.0f, -47.0f};  // target x y z, eye x y z
  uint8_t level = 0;                                           // 0..19
  uint16_t levelUpAge = kAgeLimit;                             // time - levelUpTime
  uint8_t chainCount = 0;                                      // 0..kCellCount
  uint8_t chainDeleted = 0;                                    // 0..kCellCount
  uint16_t lastDeleteAge = kAgeLimit;                          // time - lastDeleteTime
  int32_t pendingJama = 0;                                     // 0..kMaxPendingJama
  uint8_t jamaFalling = 0;                                     // 0 or 1
  // Effects played since the previous view, in order; not part of the state a delta compares.
  uint8_t effectCount = 0;
  BoardEffect effects[kMaxEffectsPerFrame] = {};
  // Equal views show the same and played the same effects (entries past effectCount do not
  // count).
  bool operator==(const BoardView& other) const;
};

// The one frame policy of the online frames and the replays: a board is worth a frame as soon
// as anything it draws changes; a camera that only turns, at most every kCameraFramePeriod ms (a
// versus frame shows each board about every 33 ms at 60 frames a second); and a keyframe (a view
// whole, that needs no earlier one) comes at least every kKeyFramePeriod ms.
constexpr uint32_t kCameraFramePeriod = 25;
constexpr uint32_t kKeyFramePeriod = 2000;
enum class BoardChange : uint8_t { None, CameraOnly, Drawn };
constexpr bool WorthAFrame(BoardChange change, uint32_t sinceLastFrame) {
  return change == BoardChange::Drawn ||
         (change == BoardChange::CameraOnly && sinceLastFrame >= kCameraFramePeriod);
}
constexpr bool KeyFrameDue(uint32_t sinceLastKeyFrame) {
  return sinceLastKeyFrame >= kKeyFramePeriod;
}

// The view of player's drawn state at clock value now (time stamps relative to it). Values out
// of the wire's ranges are clamped; effects are left empty for the caller to fill.
BoardView CaptureView(const PlayerState& player, uint32_t now);

// Writes a view into the drawn fields of player, its time stamps placed relative to now (the
// receiver's clock). Fields the scene does not draw (counters of the rules, times of falls) are
// left as they are.
void ShowView(const BoardView& view, uint32_t now, PlayerState& player);

// Appends one encoded frame to out. base null: a keyframe; otherwise a delta from base (the
// view of the previous frame of this stream, sequence - 1). view.time - base->time must be the
// time between them.
void EncodeFrame(const BoardView* base, const BoardView& view, uint32_t sequence,
                 std::vector<uint8_t>& out);

enum class WireError : uint8_t {
  None = 0,
  Truncated,  // the bytes end inside a field
  TrailingBytes,
  BadHeader,   // unknown frame type or section bits
  OutOfRange,  // a field outside its range (kind, coordinate, count, camera, ...)
  NoBase,      // a delta before any keyframe
  WrongBase,   // a delta whose sequence does not follow the stream's
};
const char* WireErrorName(WireError error);

// The decoded end of one stream of frames: the view after the last frame applied.
struct BoardStream {
  BoardView view;
  uint32_t sequence = 0;
  bool started = false;  // a keyframe has been applied
};

// Applies one whole frame (exactly these bytes) to stream. On any error the stream is left
// untouched. A keyframe is accepted whatever the stream held (it restarts it).
WireError ApplyFrame(std::span<const uint8_t> bytes, BoardStream& stream);

// The most jama one resolution of one board can make: every cell deleted in one pass at the
// longest chain with every kind, at the highest level and cheapest jama rate. A batch of jama
// claiming more cannot come from a real board.
int32_t MaxJamaPerResolution();

// Little-endian field writers and a bounds-checked reader, shared by the game's other messages.
void PutU8(std::vector<uint8_t>& out, uint8_t v);
void PutU16(std::vector<uint8_t>& out, uint16_t v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);
void PutF32(std::vector<uint8_t>& out, float v);

class WireReader {
 public:
  explicit WireReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Each returns false (and reads nothing) when fewer bytes are left than the field needs.
  bool U8(uint8_t& v);
  bool U16(uint16_t& v);
  bool U32(uint32_t& v);
  bool F32(float& v);
  size_t Left() const { return bytes_.size() - at_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

}  // namespace velmora::rules
