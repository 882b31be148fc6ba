/*
 * Runs the game's real drawing code against a device that records calls, then answers questions
 * about the recording. Set-up hands the device to the global renderer and keeps a raw pointer to
 * it; DrawFrame refills the call list, and the query methods filter that list by operation and by
 * mesh, texture, text or source rectangle. The match records and the clock are global too, so
 * tear-down must follow each set-up.
 */
#include "render/support/scene_fixture.h"

#include <memory>

#include "render/game_scene.h"
#include "render/renderer.h"
#include "render/resources.h"

namespace velmora::testing {

using namespace velmora::render;

namespace {

// Indexed directly by block kind, so the first slot holds the place of kind 0 and kinds 1 to 8
// need no offset.
const char* const kBlockPaths[] = {"",
                                   "data\\red.x",
                                   "data\\green.x",
                                   "data\\blue.x",
                                   "data\\yellow.x",
                                   "data\\mizu.x",
                                   "data\\white.x",
                                   "data\\all.x",
                                   "data\\jama.x"};

}  // namespace

void SceneTest::SetUp() {
  platform::SetGameClock(&clock);
  auto owned = std::make_unique<RecordingDevice>();
  device = owned.get();
  device->SetImageSize("data\\blIcons.png", 512, 64);
  ASSERT_EQ(gRenderer.CreateDevice(std::move(owned), 1024, 768, true), 1);
  LoadGameResources(gRenderer);
  now = clock.Now();
  rules::MatchState& match = rules::Match();
  match.versus = 0;
  match.matchStartTime = now - 60000;
  for (rules::PlayerState& p : match.players) {
    p.lastDeleteTime = now - 60000;
    for (auto& column : p.arriveTime)
      for (auto& level : column)
        for (uint32_t& t : level) t = now - 60000;
  }
  // At 500 ms into the 3 s breathing cycle the blocks are at their rest size (pulse 1).
  AdvanceToResidue(3000, 500);
}

void SceneTest::TearDown() {
  // The clock is a member of the fixture, so the global pointer to it is cleared before the
  // fixture goes.
  gRenderer.ReleaseAll();
  platform::SetGameClock(nullptr);
}

void SceneTest::AdvanceToResidue(uint32_t period, uint32_t residue) {
  // Adding period first keeps the unsigned subtraction from wrapping; the outer remainder gives no
  // step when the clock is already there. From 1000000, with period 3000 and residue 500, the step
  // is 2500.
  const uint32_t step = (residue + period - clock.Now() % period) % period;
  clock.Advance(step);
  // Measured from now rather than taken from step, so time a test added to the clock directly is
  // carried into the stamps as well.
  const uint32_t moved = clock.Now() - now;
  // Keep every stamp of the match as old (relative to now) as it was.
  now = clock.Now();
  rules::MatchState& match = rules::Match();
  match.matchStartTime += moved;
  for (rules::PlayerState& p : match.players) {
    p.lastDeleteTime += moved;
    p.levelUpTime += moved;
    for (auto& column : p.arriveTime)
      for (auto& level : column)
        for (uint32_t& t : level) t += moved;
  }
}

const std::vector<GpuCall>& SceneTest::DrawFrame() {
  device->ClearCalls();
  DrawGameFrame();
  return device->Calls();
}

std::vector<GpuCall> SceneTest::MeshDraws(const std::string& meshPath) const {
  std::vector<GpuCall> draws;
  for (const GpuCall& call : device->Calls()) {
    if (call.op == GpuOp::DrawSubset && call.mesh == meshPath) draws.push_back(call);
  }
  return draws;
}

// The kind is not checked: it must be 0 to 8.
std::vector<GpuCall> SceneTest::BlockDraws(int kind) const { return MeshDraws(kBlockPaths[kind]); }

std::vector<GpuCall> SceneTest::QuadDraws(const std::string& texture) const {
  std::vector<GpuCall> draws;
  for (const GpuCall& call : device->Calls()) {
    if (call.op == GpuOp::DrawIndexed && call.texture == texture) draws.push_back(call);
  }
  return draws;
}

size_t SceneTest::WholeBlocks(int kind) const {
  size_t count = 0;
  for (const GpuCall& call : BlockDraws(kind)) count += call.matrix[0][0] > 0.5f;
  return count;
}

// The pointer leads into the device's own list, so use it before the next DrawFrame clears that.
const GpuCall* SceneTest::Text(const std::string& text) const {
  const GpuCall* found = nullptr;
  for (const GpuCall& call : device->Calls()) {
    if (call.op == GpuOp::DrawText && call.name == text) found = &call;
  }
  return found;
}

std::vector<GpuCall> SceneTest::Sprites(const Rect& source) const {
  std::vector<GpuCall> sprites;
  for (const GpuCall& call : device->Calls()) {
    if (call.op == GpuOp::DrawSprite && call.source == source) sprites.push_back(call);
  }
  return sprites;
}

// Takes a pointer from Text, not the address of a copy from the vector queries, since the index is
// a pointer difference. A smaller index was drawn earlier; null gives -1.
int SceneTest::IndexOf(const GpuCall* call) const {
  return call ? static_cast<int>(call - device->Calls().data()) : -1;
}

// A triangle wave over 3 s: 0.95 at residue 0, 1.0 at 500, a peak of 1.1 at 1500, and back through
// 1.0 at 2500. It reads now, which AdvanceToResidue updates, not the clock.
float SceneTest::PulseNow() const {
  int u = static_cast<int>(now % 3000) - 500;
  if (u > 1000) u = 2000 - u;
  return 1.0f + u / 10000.0f;
}

// Layers are 2 units apart, and the pulse lifts them all equally: height 3 gives 5.94 at rest and
// 6.14 at the peak.
float SceneTest::RestingY(int height) const {
  return 2.0f * height - 0.06f + 2.0f * (PulseNow() - 1.0f);
}

}  // namespace velmora::testing
