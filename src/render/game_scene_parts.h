// The pieces of one in-game frame (game_scene.cpp puts them together). Each draws from a copy
// of the match records taken at the start of the frame, so none of them touches the match.
#pragma once

#include <cstdint>

#include "platform/d3dx_math.h"
#include "render/renderer.h"
#include "rules/game_state.h"

namespace velmora::render {

struct SceneRecords {
  uint32_t now = 0;
  int player = 0;  // the board this frame shows
  bool versus = false;
  rules::PlayerState state;       // of that player
  int32_t singlePendingJama = 0;  // player 0's, for the single-mode icons
  int32_t gameLevel = 0;
  uint32_t matchStartTime = 0;
  bool over = false;
  uint32_t overTime = 0;
  int32_t winner = -1;
  bool paused = false;
  uint32_t score = 0;
  platform::Vec3 cameraUp{0.0f, 1.0f, 0.0f};
  int32_t marker = 0;
  uint32_t hiscore = 0;  // the single-mode high score the HUD shows
};

// The records of one frame of match, showing the board of player at time now.
SceneRecords RecordsOf(const rules::MatchState& match, int player, uint32_t now, int32_t marker,
                       uint32_t hiscore);

// Per column (x, z): the highest height of its unbroken stack from the floor (-1 = empty
// column) and the arrival time in it that lies closest to 100 ms before now.
struct BoardShape {
  int columnTop[rules::kBoardWidth][rules::kBoardDepth] = {};
  uint32_t columnArrive[rules::kBoardWidth][rules::kBoardDepth] = {};
};

// The breathing of the blocks: 0.95 .. 1.10 and back over 3 s.
float Pulse(uint32_t now);
BoardShape MeasureBoard(const rules::PlayerState& state, uint32_t now);

void DrawBoardCells(Renderer& r, const SceneRecords& s, const BoardShape& shape, float pulse);
void DrawFallingPiece(Renderer& r, const SceneRecords& s, const BoardShape& shape, float pulse);
void DrawBubbles(Renderer& r, const SceneRecords& s);
// The well's faint outline and floor grid, and the drop line of the falling pair (with the
// marker on), drawn after the blocks so that they show only where nothing stands in front.
void DrawWellGuides(Renderer& r, const SceneRecords& s, const BoardShape& shape);
// The burst of small pieces in the deleted blocks' colours (with the blocks' shading set up),
// and the white flash over the deleted cells before it (with the guides).
void DrawDeletionBurst(Renderer& r, const SceneRecords& s);
void DrawDeletionFlash(Renderer& r, const SceneRecords& s);
void DrawHudTexts(Renderer& r, const SceneRecords& s);
void DrawHudIcons(Renderer& r, const SceneRecords& s);
void DrawMatchOver(Renderer& r, const SceneRecords& s);
void DrawCountdown(Renderer& r, const SceneRecords& s);
void DrawPause(Renderer& r, const SceneRecords& s);
// Online: the round trip in the lower corner of this machine's half, and the session's notice.
void DrawOnlineStatus(Renderer& r, const SceneRecords& s);

}  // namespace velmora::render
