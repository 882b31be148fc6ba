/*
 * Draws a frame of the match in three steps: copy the records, draw the scene from the copy, then
 * end the drawing and present. A phase flag kept between frames picks the player in versus play,
 * and each frame flips it after reading it. The live path and the replay path differ only in where
 * their records come from and in the overlay; both share the scene, the present and the flag.
 */
#include "render/game_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>

#include "platform/clock.h"
#include "render/game_scene_parts.h"
#include "render/notice.h"
#include "render/records.h"
#include "render/renderer.h"
#include "render/resources.h"
#include "rules/game_state.h"
#include "rules/ranking.h"

namespace velmora::render {

namespace {

bool& FramePhase() { return TheRecords().framePhase; }

// Everything a frame reads, taken in one go so that the frame shows one moment of the match.
SceneRecords CopyRecords() {
  const rules::MatchState& match = rules::Match();
  // With the flag false a versus frame shows player 1, with it true player 0; outside versus it is
  // player 0 either way.
  const int player = (!FramePhase() && match.versus != 0) ? 1 : 0;
  // The level is clamped before the score lookup, so one outside the range uses the nearest valid
  // entry.
  return RecordsOf(
      match, player, platform::Now(), rules::Config().players[player].Marker,
      rules::TopScore(std::clamp<int32_t>(match.gameLevel, 0, rules::kGameLevelCount - 1)));
}

void DrawBackground(Renderer& r, const SceneRecords& s) {
  // Half the height that a 45 degree vertical view spans at distance 200: 200 * tan(22.5°), about
  // 82.8.
  const float h = 200.0f * std::tan(std::numbers::pi_v<float> / 8.0f);
  const float w = h * float(kLayoutWidth) / float(kLayoutHeight);
  const QuadVertex quad[4] = {{-w, -h, 200.0f, 0.0f, 1.0f},
                              {w, -h, 200.0f, 1.0f, 1.0f},
                              {w, h, 200.0f, 1.0f, 0.0f},
                              {-w, h, 200.0f, 0.0f, 0.0f}};
  void* data = nullptr;
  if (r.LockModelVertices(kBackgroundQuad, &data)) {
    std::memcpy(data, quad, sizeof(quad));
    r.UnlockModelVertices(kBackgroundQuad);
  }
  // The quad is laid out in camera space, 200 units ahead. The inverse of the view matrix carries
  // it into the world, so it follows the camera and keeps facing it.
  const platform::Mat4 cameraFrame = platform::MatrixInverse(
      platform::MatrixLookAtLH(s.state.camera.eye, s.state.camera.target, s.cameraUp));
  r.DrawVertexModel(kBackgroundQuad, cameraFrame);
}

// Doubling the product makes a mid-grey texel leave the block's colour about as it was, while
// lighter texels brighten it. The setup has to hold until DrawStage changes stage 0.
void UseBlockShading(Renderer& r) {
  r.BindTexture(0, kShadowTexture);
  r.SetStageState(0, kStageColorOp, kOpModulate2x);
  r.SetStageState(0, kStageColorArg1, kArgTexture);
  r.SetStageState(0, kStageColorArg2, kArgCurrent);
  r.SetStageState(0, kStageTextureTransformFlags, kTexCoordCount1);
}

void DrawStage(Renderer& r, const SceneRecords& s) {
  r.SetStageState(0, kStageTextureTransformFlags, kTexCoordCount2);
  r.SetStageState(0, kStageTexCoordIndex, 0);
  r.SetStageState(0, kStageColorOp, kOpModulate);
  r.SetStageState(0, kStageColorOp, kOpSelectArg1);
  // Mirrored so that the same side of the stage always faces the camera's quadrant.
  const float sx = s.state.camera.eye.x >= 0.0f ? 1.0f : -1.0f;
  // The sign runs opposite to that of x: an eye at x = 5, z = 3 gives sx = 1 and sz = -1.
  const float sz = s.state.camera.eye.z > 0.0f ? -1.0f : 1.0f;
  r.DrawMesh(kStageMesh, sx, 1.0f, sz, 0, 0, 0, 2.0f, -2.0f, 2.0f, 1.0f, true);
}

void Present(Renderer& r, const SceneRecords& s) {
  // Timed by the live clock even when the frame shows a replay, and drawn before EndDraw so that
  // it lands in this frame.
  DrawNotice(r, platform::Now());
  r.EndDraw();
  if (!s.versus) {
    r.PresentFrame(nullptr, nullptr);
    return;
  }
  // The strip is 512 wide, like each half of the window, so its width is not scaled.
  const Rect source{256, 0, 768, 768};
  const Rect destination =
      s.player == 0 ? Rect{0, 0, 512, kLayoutHeight} : Rect{512, 0, kLayoutWidth, kLayoutHeight};
  r.PresentFrame(&destination, &source);
}

// Leaves the drawing open for an overlay; Present must follow to end it.
void DrawScene(const SceneRecords& s) {
  Renderer& r = gRenderer;
  r.SetCamera(s.state.camera.eye, s.state.camera.target, s.cameraUp);
  r.ClearScreen(0x00000000u);
  r.BeginDraw();
  DrawBackground(r, s);
  UseBlockShading(r);
  const BoardShape shape = MeasureBoard(s.state, s.now);
  const float pulse = Pulse(s.now);
  DrawBoardCells(r, s, shape, pulse);
  DrawFallingPiece(r, s, shape, pulse);
  DrawDeletionBurst(r, s);
  DrawStage(r, s);
  DrawWellGuides(r, s, shape);
  DrawDeletionFlash(r, s);
  DrawBubbles(r, s);
  DrawHudTexts(r, s);
  DrawHudIcons(r, s);
  DrawMatchOver(r, s);
  DrawCountdown(r, s);
  DrawPause(r, s);
  DrawOnlineStatus(r, s);
}

}  // namespace

SceneRecords RecordsOf(const rules::MatchState& match, int player, uint32_t now, int32_t marker,
                       uint32_t hiscore) {
  SceneRecords records;
  records.now = now;
  records.versus = match.versus != 0;
  records.player = player;
  records.state = match.players[player];
  // Taken from player 0 whichever player is shown.
  records.singlePendingJama = match.players[0].pendingJama;
  records.gameLevel = match.gameLevel;
  records.matchStartTime = match.matchStartTime;
  records.over = match.over != 0;
  records.overTime = match.overTime;
  records.winner = match.winner;
  records.paused = match.paused != 0;
  records.score = match.score;
  records.cameraUp = match.cameraUp;
  records.marker = marker;
  records.hiscore = hiscore;
  return records;
}

void ResetGameScene() { FramePhase() = false; }

void DrawGameFrame() {
  const SceneRecords s = CopyRecords();
  // Flipped only after the copy, which reads it to choose the player. It flips outside versus too,
  // so a match may open with either player.
  FramePhase() = !FramePhase();
  DrawScene(s);
  Present(gRenderer, s);
}

void DrawShownFrame(const rules::MatchState& match, uint32_t hiscore, const int32_t marker[2],
                    uint32_t now, const SceneOverlay& overlay) {
  const int player = (!FramePhase() && match.versus != 0) ? 1 : 0;
  const SceneRecords s = RecordsOf(match, player, now, marker[player], hiscore);
  FramePhase() = !FramePhase();
  DrawScene(s);
  // An empty std::function throws when called, so no overlay means no call.
  if (overlay) overlay(gRenderer, player, s.versus);
  Present(gRenderer, s);
}

}  // namespace velmora::render
