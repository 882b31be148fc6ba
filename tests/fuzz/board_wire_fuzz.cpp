// Fuzzes the board frame decoder with a stream of frames, as a peer or a replay file would send
// them: whatever the bytes, a refused frame leaves the stream as it was, and every view the
// stream holds is in range and survives a keyframe and a delta of itself unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "rules/board_wire.h"

namespace {

using namespace velmora::rules;

void CheckInRange(const BoardView& v) {
  for (int x = 0; x < kBoardWidth; ++x)
    for (int h = 0; h < kBoardHeight; ++h)
      for (int z = 0; z < kBoardDepth; ++z) {
        if (v.cells[x][h][z] > Jama || v.deleteMark[x][h][z] > 1) std::abort();
        if (v.arrive[x][h][z] < kArriveSettled || v.arrive[x][h][z] > kArriveLatest) std::abort();
      }
  for (int b = 0; b < 2; ++b) {
    if (v.piece.x[b] < 0 || v.piece.x[b] >= kBoardWidth) std::abort();
    if (v.piece.height[b] < 0 || v.piece.height[b] >= kBoardHeight) std::abort();
    if (v.piece.z[b] < 0 || v.piece.z[b] >= kBoardDepth) std::abort();
    if (v.piece.colour[b] > Jama || v.piece.landed[b] > 1) std::abort();
  }
  if (v.level >= 20 || v.pendingJama < 0 || v.pendingJama > kMaxPendingJama) std::abort();
  if (v.chainCount > kCellCount || v.chainDeleted > kCellCount) std::abort();
  if (v.effectCount > kMaxEffectsPerFrame) std::abort();
}

// The stream's view encoded again, as a keyframe and as a delta from itself, decodes to itself.
void CheckRoundTrip(const BoardStream& stream) {
  std::vector<uint8_t> bytes;
  EncodeFrame(nullptr, stream.view, stream.sequence, bytes);
  BoardStream again;
  if (ApplyFrame(bytes, again) != WireError::None || !(again.view == stream.view)) std::abort();
  BoardView later = stream.view;
  later.time += 16;
  bytes.clear();
  EncodeFrame(&stream.view, later, stream.sequence + 1, bytes);
  BoardStream copy = stream;
  if (ApplyFrame(bytes, copy) != WireError::None || !(copy.view == later)) std::abort();
}

}  // namespace

// The input is frames one after another, each preceded by its length in two bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BoardStream stream;
  size_t at = 0;
  for (int frames = 0; at + 2 <= size && frames < 64; ++frames) {
    const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
    const std::span<const uint8_t> frame(data + at + 2, length);
    at += 2 + length;
    const BoardStream before = stream;
    if (ApplyFrame(frame, stream) != WireError::None) {
      if (!(stream.view == before.view) || stream.sequence != before.sequence ||
          stream.started != before.started) {
        std::abort();
      }
      continue;
    }
    CheckInRange(stream.view);
    CheckRoundTrip(stream);
  }
  return 0;
}
