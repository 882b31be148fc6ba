// Set-up for the tests of the in-game frame: a simulated clock, the game's records at their
// program-start values with a quiet match (started long ago, nothing moving or deleting), and
// the game's Renderer with every resource loaded on a recording device.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim_clock.h"
#include "render/recording_device.h"
#include "rules/game_state.h"

namespace velmora::testing {

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Moves the clock forward to the next time whose remainder modulo period is residue.
  void AdvanceToResidue(uint32_t period, uint32_t residue);
  // Draws one frame and returns what it drew (the calls of earlier frames are dropped).
  const std::vector<render::GpuCall>& DrawFrame();

  // Mesh draws of one block kind (1..8), the pivot mesh (9) or the stage (0 here means none).
  std::vector<render::GpuCall> MeshDraws(const std::string& meshPath) const;
  // The vertex-model quads drawn with that texture, named as the model names it
  // ("data\\bubble.dds").
  std::vector<render::GpuCall> QuadDraws(const std::string& texture) const;
  // Draws of a block mesh at full size (not a marker or a piece of a burst).
  size_t WholeBlocks(int kind) const;
  std::vector<render::GpuCall> BlockDraws(int kind) const;
  // The last text drawn with exactly this content (the text itself, not its shadow).
  const render::GpuCall* Text(const std::string& text) const;
  bool Drew(const std::string& text) const { return Text(text) != nullptr; }
  std::vector<render::GpuCall> Sprites(const render::Rect& source) const;
  int IndexOf(const render::GpuCall* call) const;

  // The y at which a resting block of the given height is drawn this frame.
  float RestingY(int height) const;
  float PulseNow() const;

  platform::SimClock clock{1000000};
  render::RecordingDevice* device = nullptr;
  uint32_t now = 0;
};

// Translation and vertical scale of a recorded draw's world matrix.
inline platform::Vec3 Where(const render::GpuCall& call) {
  return {call.matrix[3][0], call.matrix[3][1], call.matrix[3][2]};
}
inline float VerticalScale(const render::GpuCall& call) { return call.matrix[1][1]; }

}  // namespace velmora::testing
