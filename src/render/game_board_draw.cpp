// The 3D part of the in-game frame: the board's blocks with their animations, the falling pair
// with its pivot frame and landing markers, and the bubbles of a deletion.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "render/game_scene_parts.h"
#include "render/resources.h"

namespace velmora::render {

namespace {

constexpr float kBlockWidth = 0.92f;
constexpr float kBlockHeight = 0.91f;
constexpr float kBlockDrop = 0.06f;
// Fall time per level for blocks dropping into their cells; DrawCell turns the time left into a
// height with it.
constexpr float kMsPerLevel = 50.0f;
constexpr uint32_t kSquashWindow = 200;
constexpr float kPivotScale = 1.92f;
constexpr float kMarkerScale = 0.4f;

// The well's faint guides: its four upright edges, its rim and the lines of the floor grid; and
// the drop line from a falling block to where it will land.
constexpr float kGuideWidth = 0.12f;  // wide enough not to break up at 640 x 480
constexpr float kGuideAlpha = 0.2f;
constexpr float kDropLineWidth = 0.5f;
constexpr float kDropLineAlpha = 0.16f;
// Cells are 2 world units apart with their centres on even coordinates, so the outer faces lie one
// unit beyond the first and last centres.
constexpr float kWallLow = -1.0f;  // the cells' outer faces and the floor, in world units
constexpr float kWallHigh = 2.0f * rules::kBoardWidth - 1.0f;
constexpr float kFloorY = -0.97f;
constexpr float kRimY = 2.0f * rules::kBoardHeight - 1.0f;

// A deletion: a white flash over the deleted cells while they blink, then a burst of small
// pieces of each block's colour flying out and falling.
constexpr uint32_t kFlashMs = 200;
constexpr uint32_t kBurstEndMs = 700;
constexpr float kPieceScale = 0.2f;

// Relies on the block kinds being numbered without a gap from Red to Jama, with Empty outside that
// range.
bool IsBlock(int32_t kind) { return kind >= rules::Red && kind <= rules::Jama; }

// Signed distance of a from "100 ms before now", as a magnitude that cannot overflow.
int64_t DistanceFromSettle(uint32_t now, uint32_t a) {
  // The wrapped difference is read as signed: an arrival 130 ms ago gives 30, one 60 ms ago gives
  // 40. Widening to 64 bits before llabs keeps the most negative 32-bit value representable.
  return std::llabs(static_cast<int64_t>(static_cast<int32_t>(now - a - 100u)));
}

// True when the cell is hidden by the deletion blink this frame.
bool HiddenByDeletion(const SceneRecords& s, int x, int h, int z) {
  if ((s.state.deleteMark[x][h][z] & 1) == 0) return false;
  const uint32_t d = s.now - s.state.lastDeleteTime;
  // For the first 200 ms the cell is hidden during 50 of every 100 ms, then it stays hidden up to
  // 700 ms while the burst and bubbles play. After that even a marked cell is drawn again.
  if (d <= 200) return s.now % 100 < 50;
  return d <= 700;
}

float RestingY(int height, float pulse) {
  // The centre moves up as the block swells: height 3 at pulse 1.1 gives 6 - 0.06 + 0.2 = 6.14.
  return 2.0f * height - kBlockDrop + 2.0f * (pulse - 1.0f);
}

void DrawCell(Renderer& r, const SceneRecords& s, const BoardShape& shape, float pulse, int x,
              int h, int z) {
  const MeshId mesh = BlockMesh(s.state.board.cells[x][h][z]);
  const uint32_t arrive = s.state.arriveTime[x][h][z];
  // Still falling: with 100 ms left the block is drawn two levels above its cell, and it comes
  // down at constant speed to reach the cell at its arrival time.
  if (s.now < arrive) {
    const float above = static_cast<float>(arrive - s.now) / kMsPerLevel;
    r.DrawMesh(mesh, kBlockWidth, kBlockHeight * pulse, kBlockWidth, 0, 0, 0, 2.0f * x,
               2.0f * (h + above) - kBlockDrop + 2.0f * (pulse - 1.0f), 2.0f * z, 1.0f, false);
    return;
  }
  // The whole column squashes together, timed by the one arrival that MeasureBoard picked for it,
  // not by this cell's own.
  const uint32_t e = s.now - shape.columnArrive[x][z];
  if (e < kSquashWindow) {
    // The load b climbs from 0 to 100 at e = 100 and is back at 0 at e = 200, so the squash starts
    // and ends without a jump.
    const float b = 100.0f - std::fabs(100.0f - static_cast<float>(e));
    const int top = shape.columnTop[x][z];
    // Stiffness doubles with each level below the top: at full load the top block loses 100 / 400,
    // a quarter of its height, and the one under it an eighth.
    auto k = [top](int j) { return j < top ? std::ldexp(400.0f, top - j) : 400.0f; };
    float sink = 0.0f;
    // A block sinks by its own shrinkage plus that of the blocks beneath it, which keeps the
    // column together. At full load the upper of two blocks has sink 0.125 + 0.25 = 0.375, or 0.75
    // world units.
    for (int j = 0; j <= h; ++j) sink += b / k(j);
    r.DrawMesh(mesh, kBlockWidth, kBlockHeight * pulse * (1.0f - b / k(h)), kBlockWidth, 0, 0, 0,
               2.0f * x, RestingY(h, pulse) - 2.0f * sink, 2.0f * z, 1.0f, false);
    return;
  }
  r.DrawMesh(mesh, kBlockWidth, kBlockHeight * pulse, kBlockWidth, 0, 0, 0, 2.0f * x,
             RestingY(h, pulse), 2.0f * z, 1.0f, false);
}

// The material belongs to the shared guide quad, so it must be set before the strips that are to
// use it and again whenever the alpha changes.
void SetGuideAlpha(Renderer& r, float alpha) {
  Material material;
  material.diffuse = material.ambient = material.emissive = {1.0f, 1.0f, 1.0f, alpha};
  r.SetModelMaterial(kGuideQuad, material);
}

// The guide quad stretched from a to b, width wide, turned about its length towards the eye.
void DrawStrip(Renderer& r, const platform::Vec3& eye, const platform::Vec3& a,
               const platform::Vec3& b, float width) {
  const platform::Vec3 along = b - a;
  platform::Vec3 side = glm::cross(along, eye - (a + b) * 0.5f);
  // The eye lies on the line of the strip or the strip has no length; normalizing a near-zero
  // vector would give garbage, so nothing is drawn.
  if (glm::dot(side, side) < 1e-8f) return;
  side = glm::normalize(side) * width;
  const platform::Vec3 normal = glm::normalize(glm::cross(along, side));
  platform::Mat4 world(1.0f);
  // The columns map the unit quad: its x runs along the strip from a to b and its y across the
  // width. The origin is moved back by half the width to centre the strip on the line.
  world[0] = glm::vec4(along, 0.0f);
  world[1] = glm::vec4(side, 0.0f);
  world[2] = glm::vec4(normal, 0.0f);
  world[3] = glm::vec4(a - side * 0.5f, 1.0f);
  r.DrawVertexModel(kGuideQuad, world);
}

void WriteGuideQuad(Renderer& r) {
  // A unit square in x and y, because DrawStrip puts all length, width and position into the world
  // matrix.
  const QuadVertex quad[4] = {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                              {1.0f, 0.0f, 0.0f, 1.0f, 0.0f},
                              {1.0f, 1.0f, 0.0f, 1.0f, 1.0f},
                              {0.0f, 1.0f, 0.0f, 0.0f, 1.0f}};
  void* data = nullptr;
  if (r.LockModelVertices(kGuideQuad, &data)) {
    std::memcpy(data, quad, sizeof(quad));
    r.UnlockModelVertices(kGuideQuad);
  }
}

}  // namespace

void DrawWellGuides(Renderer& r, const SceneRecords& s, const BoardShape& shape) {
  WriteGuideQuad(r);
  SetGuideAlpha(r, kGuideAlpha);
  const platform::Vec3 eye = s.state.camera.eye;
  // The same two values serve x and z, which holds only while the board is as deep as it is wide.
  const float corners[2] = {kWallLow, kWallHigh};
  for (float x : corners) {
    for (float z : corners) {
      DrawStrip(r, eye, {x, kFloorY, z}, {x, kRimY, z}, kGuideWidth);
    }
  }
  for (float c : corners) {
    DrawStrip(r, eye, {kWallLow, kRimY, c}, {kWallHigh, kRimY, c}, kGuideWidth);
    DrawStrip(r, eye, {c, kRimY, kWallLow}, {c, kRimY, kWallHigh}, kGuideWidth);
  }
  // One line more than there are cells, so that both outer edges are drawn.
  for (int i = 0; i <= rules::kBoardWidth; ++i) {
    const float c = kWallLow + 2.0f * static_cast<float>(i);
    DrawStrip(r, eye, {kWallLow, kFloorY, c}, {kWallHigh, kFloorY, c}, kGuideWidth);
    DrawStrip(r, eye, {c, kFloorY, kWallLow}, {c, kFloorY, kWallHigh}, kGuideWidth);
  }
  if (s.marker == 0) return;
  SetGuideAlpha(r, kDropLineAlpha);
  for (int i = 0; i < 2; ++i) {
    if (s.state.piece.landed[i]) continue;
    const rules::PieceBlock& block = s.state.piece.block[i];
    // The falling pair can be outside the well, where columnTop has no entry to read.
    if (block.x < 0 || block.x >= rules::kBoardWidth || block.z < 0 ||
        block.z >= rules::kBoardDepth) {
      continue;
    }
    // The line runs from the falling block's lower face to the upper face of the column. A block
    // at height 5 over a column topped at 1 gives 9 down to 3; an empty column, with top -1, gives
    // the floor at -1.
    const float top = 2.0f * static_cast<float>(block.height) - 1.0f;
    const float rest = 2.0f * static_cast<float>(shape.columnTop[block.x][block.z] + 1) - 1.0f;
    if (top <= rest) continue;
    const float x = 2.0f * static_cast<float>(block.x), z = 2.0f * static_cast<float>(block.z);
    DrawStrip(r, eye, {x, rest, z}, {x, top, z}, kDropLineWidth);
  }
}

// Calls f(kind, centre) for every block of the board marked for deletion.
template <typename F>
void ForEachDeleted(const SceneRecords& s, F f) {
  for (int x = 0; x < rules::kBoardWidth; ++x) {
    for (int h = 0; h < rules::kBoardHeight; ++h) {
      for (int z = 0; z < rules::kBoardDepth; ++z) {
        const int32_t kind = s.state.board.cells[x][h][z];
        // The kind is read from the board here, so a marked cell must keep its block there until
        // the effects end; an emptied one is passed over.
        if (!IsBlock(kind) || (s.state.deleteMark[x][h][z] & 1) == 0) continue;
        f(kind, platform::Vec3(2.0f * x, 2.0f * h - kBlockDrop, 2.0f * z));
      }
    }
  }
}

void DrawDeletionFlash(Renderer& r, const SceneRecords& s) {
  const uint32_t d = s.now - s.state.lastDeleteTime;
  if (d > kFlashMs) return;
  WriteGuideQuad(r);
  // Fades in a straight line from 0.55 to nothing, passing 0.275 at 100 ms.
  SetGuideAlpha(r, 0.55f * (1.0f - static_cast<float>(d) / kFlashMs));
  const platform::Vec3 eye = s.state.camera.eye;
  // Half the height of an upright strip 2.3 high and 2.3 wide, which covers a 2-unit cell with a
  // little to spare.
  const platform::Vec3 half(0.0f, 1.15f, 0.0f);
  ForEachDeleted(
      s, [&](int32_t, const platform::Vec3& at) { DrawStrip(r, eye, at - half, at + half, 2.3f); });
}

void DrawDeletionBurst(Renderer& r, const SceneRecords& s) {
  const uint32_t d = s.now - s.state.lastDeleteTime;
  // Starts just after the last flash frame, when HiddenByDeletion has stopped blinking and hides
  // the cells for good, so the pieces take the blocks' place.
  if (d <= kFlashMs || d > kBurstEndMs) return;
  const float flight = static_cast<float>(d - kFlashMs) / 1000.0f;
  // Six pieces per block, thrown up and out on different sides, falling back under gravity.
  constexpr float kOut[6][3] = {{1.0f, 1.2f, 0.3f},   {-1.0f, 1.0f, -0.3f}, {0.3f, 1.4f, 1.0f},
                                {-0.3f, 0.8f, -1.0f}, {0.7f, 1.8f, -0.7f},  {-0.7f, 1.6f, 0.7f}};
  ForEachDeleted(s, [&](int32_t kind, const platform::Vec3& at) {
    for (const auto& o : kOut) {
      // Position follows directly from the time in seconds, with no stored state. After 0.5 s the
      // first piece is 3 units out in x and 4.8 - 9 = -4.2 in y, already below its start.
      const platform::Vec3 p =
          at + platform::Vec3(o[0] * 6.0f * flight, o[1] * 8.0f * flight - 36.0f * flight * flight,
                              o[2] * 6.0f * flight);
      r.DrawMesh(BlockMesh(kind), kPieceScale, kPieceScale, kPieceScale, 0, 0, 0, p.x, p.y, p.z,
                 1.0f, false);
    }
  });
}

float Pulse(uint32_t now) {
  // A triangle wave of 3 seconds: t climbs from -500 to 1000 and the next line folds it back down.
  // The result runs from 0.95 to 1.1 and back; at 2000 ms, t = 1500 folds to 500 and gives 1.05.
  int t = static_cast<int>(now % 3000) - 500;
  if (t > 1000) t = 2000 - t;
  return 1.0f + static_cast<float>(t) / 10000.0f;
}

BoardShape MeasureBoard(const rules::PlayerState& state, uint32_t now) {
  BoardShape shape;
  for (int x = 0; x < rules::kBoardWidth; ++x) {
    for (int z = 0; z < rules::kBoardDepth; ++z) {
      // The top is the level below the first empty cell, so blocks above a gap do not count. A
      // full column keeps this starting value and an empty one gets -1, making top + 1 the landing
      // level.
      int top = rules::kBoardHeight - 1;
      for (int h = 0; h < rules::kBoardHeight; ++h) {
        if (state.board.cells[x][h][z] == rules::Empty) {
          top = h - 1;
          break;
        }
      }
      shape.columnTop[x][z] = top;
      uint32_t closest = 0;
      for (int h = 0; h < rules::kBoardHeight; ++h) {
        const uint32_t a = state.arriveTime[x][h][z];
        // Takes the past arrival nearest to 100 ms ago, the peak of the squash: of arrivals 30 and
        // 120 ms old, with distances 70 and 20, the second wins. Future arrivals are left out, and
        // 0 remains when none qualifies.
        if (a < now && DistanceFromSettle(now, a) < DistanceFromSettle(now, closest)) closest = a;
      }
      shape.columnArrive[x][z] = closest;
    }
  }
  return shape;
}

// The blocks are opaque and depth-tested, so they look the same drawn in any order; drawn
// nearest first, the pixels of the ones behind fail the depth test before they are shaded.
// Cells as far from the eye keep the board's order (x, then height, then z).
void DrawBoardCells(Renderer& r, const SceneRecords& s, const BoardShape& shape, float pulse) {
  struct Cell {
    float distance;
    int x, h, z;
  };
  // Sized for a full board, so count cannot run past the end; the entries from count on are
  // uninitialised and must not be read.
  std::array<Cell, rules::kBoardWidth * rules::kBoardHeight * rules::kBoardDepth> cells;
  size_t count = 0;
  const platform::Vec3 eye = s.state.camera.eye;
  for (int x = 0; x < rules::kBoardWidth; ++x) {
    for (int h = 0; h < rules::kBoardHeight; ++h) {
      for (int z = 0; z < rules::kBoardDepth; ++z) {
        if (!IsBlock(s.state.board.cells[x][h][z]) || HiddenByDeletion(s, x, h, z)) continue;
        // The squared distance sorts the same way without a root. It is measured to the cell's
        // place in the grid, ignoring any fall or squash.
        const platform::Vec3 d = platform::Vec3(2.0f * x, 2.0f * h, 2.0f * z) - eye;
        cells[count++] = {glm::dot(d, d), x, h, z};
      }
    }
  }
  std::stable_sort(cells.begin(), cells.begin() + ptrdiff_t(count),
                   [](const Cell& a, const Cell& b) { return a.distance < b.distance; });
  for (size_t i = 0; i < count; ++i)
    DrawCell(r, s, shape, pulse, cells[i].x, cells[i].h, cells[i].z);
}

void DrawFallingPiece(Renderer& r, const SceneRecords& s, const BoardShape& shape, float pulse) {
  for (int i = 0; i < 2; ++i) {
    // Each half lands on its own; once landed it gets no block, frame or marker here.
    if (s.state.piece.landed[i]) continue;
    const rules::PieceBlock& block = s.state.piece.block[i];
    const MeshId mesh = BlockMesh(s.state.piece.colour[i]);
    r.DrawMesh(mesh, kBlockWidth, kBlockHeight * pulse, kBlockWidth, 0, 0, 0, 2.0f * block.x,
               RestingY(block.height, pulse), 2.0f * block.z, 1.0f, false);
    // Block 0 is the pivot. Its frame keeps a fixed size and sits on the cell centre, without the
    // pulse or the drop of the block.
    if (i == 0) {
      r.DrawMesh(kPivotMesh, kPivotScale, kPivotScale, kPivotScale, 0, 0, 0, 2.0f * block.x,
                 2.0f * block.height, 2.0f * block.z, 1.0f, false);
    }
    const bool onBoard = block.x >= 0 && block.x < rules::kBoardWidth && block.z >= 0 &&
                         block.z < rules::kBoardDepth;
    if (s.marker != 0 && onBoard) {
      const int rest = shape.columnTop[block.x][block.z] + 1;
      r.DrawMesh(mesh, kMarkerScale, kMarkerScale * pulse, kMarkerScale, 0, 0, 0, 2.0f * block.x,
                 RestingY(rest, pulse), 2.0f * block.z, 1.0f, false);
    }
  }
}

void DrawBubbles(Renderer& r, const SceneRecords& s) {
  const uint32_t d = s.now - s.state.lastDeleteTime;
  if (d <= 200 || d > 700) return;
  const float df = static_cast<float>(d);
  // Grows from 0 to 0.25 in the first 100 ms, then shrinks to 0 at 700 ms; at d = 500 it is 0.125.
  const float radius =
      d < 300 ? (df - 200.0f) * 0.25f / 100.0f : 0.25f - (df - 300.0f) * 0.25f / 400.0f;
  const float rise = 2.0f * (df - 200.0f) / 500.0f;
  // Size and rise are the same for all bubbles of a frame, so they go into the shared vertices
  // once and only the matrix differs per bubble.
  const QuadVertex quad[4] = {{-radius, rise - radius, 0.0f, 0.0f, 0.0f},
                              {radius, rise - radius, 0.0f, 1.0f, 0.0f},
                              {radius, rise + radius, 0.0f, 1.0f, 1.0f},
                              {-radius, rise + radius, 0.0f, 0.0f, 1.0f}};
  void* data = nullptr;
  if (r.LockModelVertices(kBubbleQuad, &data)) {
    std::memcpy(data, quad, sizeof(quad));
    r.UnlockModelVertices(kBubbleQuad);
  }
  platform::Vec3 spread(0.0f, 0.0f, (df - 200.0f) * 0.5f / 100.0f);
  if (d >= 300) {
    // The half turn starts at angle 0 with the 0.5 offset that the outward move reaches at d =
    // 300, so the two phases join smoothly.
    const float angle = (df - 300.0f) / 400.0f * std::numbers::pi_v<float>;
    spread = platform::Vec3TransformCoord(platform::Vec3(0.0f, 0.0f, 0.5f),
                                          platform::MatrixRotationY(angle));
  }
  const float fade = d < 300 ? 1.0f : 1.0f - (df - 300.0f) / 400.0f;
  Material material;
  material.diffuse = material.ambient = material.emissive = {1.0f, 1.0f, 1.0f, fade};
  r.SetModelMaterial(kBubbleQuad, material);
  // During the outward move spread.x is 0, which puts the four bubbles on the four sides of the
  // cell.
  const platform::Vec3 offsets[4] = {{spread.x, spread.y, spread.z},
                                     {spread.x, spread.y, -spread.z},
                                     {spread.z, spread.y, spread.x},
                                     {-spread.z, spread.y, spread.x}};
  // One direction serves all bubbles, so their quads stay parallel to each other wherever they are
  // on the board.
  const platform::Vec3 towardEye = s.state.camera.eye - s.state.camera.target;
  for (int x = 0; x < rules::kBoardWidth; ++x) {
    for (int h = 0; h < rules::kBoardHeight; ++h) {
      for (int z = 0; z < rules::kBoardDepth; ++z) {
        if (!IsBlock(s.state.board.cells[x][h][z]) || (s.state.deleteMark[x][h][z] & 1) == 0) {
          continue;
        }
        for (const platform::Vec3& q : offsets) {
          const platform::Vec3 at = platform::Vec3(2.0f * x, 2.0f * h, 2.0f * z) + q;
          // The inverse of a view matrix placed at the bubble is a world matrix: it moves the quad
          // there and turns it to face along towardEye.
          const platform::Mat4 facing =
              platform::MatrixInverse(platform::MatrixLookAtLH(at, at + towardEye, s.cameraUp));
          r.DrawVertexModel(kBubbleQuad, facing);
        }
      }
    }
  }
}

}  // namespace velmora::render
