/*
 * Draws each mesh from four angles and saves the four views as one picture. DrawView renders a
 * whole frame and presents it into one quarter of the output, so SnapshotMeshes reads the picture
 * back only after the fourth view.
 */
#include "snapshot/snapshot_meshes.h"

#include <cmath>
#include <vector>

#include "render/gl/gl_device.h"
#include "render/resources.h"
#include "snapshot/snapshot_png.h"

namespace velmora::tools {

namespace {

// Indexed by mesh id, for both the caption and the file name, so the order must follow the ids.
constexpr const char* kMeshNames[] = {"red",   "green", "blue", "yellow", "mizu",
                                      "white", "all",   "jama", "stage",  "cen"};

// Stage-0 state as the in-game scene sets it: blocks are shaded by the ramp picture, the stage
// shows its own texture.
void UseBlockShading(render::Renderer& r) {
  r.BindTexture(0, render::kShadowTexture);
  r.SetStageState(0, render::kStageColorOp, render::kOpModulate2x);
  r.SetStageState(0, render::kStageColorArg1, render::kArgTexture);
  r.SetStageState(0, render::kStageColorArg2, render::kArgCurrent);
  r.SetStageState(0, render::kStageTextureTransformFlags, render::kTexCoordCount1);
}

// Colour argument 1 is not set here; the value already in force applies.
void UseStageShading(render::Renderer& r) {
  r.SetStageState(0, render::kStageTextureTransformFlags, render::kTexCoordCount2);
  r.SetStageState(0, render::kStageTexCoordIndex, 0);
  r.SetStageState(0, render::kStageColorOp, render::kOpSelectArg1);
}

// One of four views: three around the mesh at different heights, and one from straight above.
struct ViewAngle {
  float around;     // radians about the vertical axis
  float elevation;  // radians above the horizontal
};
// The last elevation, 1.45, stays just below a right angle (about 1.571), so the view direction
// never lines up with the camera's up vector.
constexpr ViewAngle kViews[4] = {{0.35f, 0.45f}, {2.0f, 0.15f}, {3.8f, -0.35f}, {0.0f, 1.45f}};

void DrawView(render::Renderer& r, render::MeshId mesh, const ViewAngle& view,
              const render::Rect& quarter) {
  const bool stage = mesh == render::kStageMesh;
  const float distance = stage ? 20.0f : 6.5f;
  const float centreY = stage ? -1.0f : 0.0f;
  // Splits the distance into a horizontal and a vertical part. For a block in the first view, 6.5
  // at elevation 0.45 gives about 5.85 outwards and 2.83 up.
  const float flat = distance * std::cos(view.elevation);
  r.SetCamera(flat * std::sin(view.around), centreY + distance * std::sin(view.elevation),
              -flat * std::cos(view.around), 0.0f, centreY, 0.0f, 0.0f, 1.0f, 0.0f);
  r.ClearScreen(0xFF303848u);
  r.BeginDraw();
  if (stage) {
    UseStageShading(r);
  } else {
    UseBlockShading(r);
  }
  r.DrawMesh(mesh, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1.0f, stage);
  r.DrawShadowedString(render::kSmallFont, kMeshNames[mesh], {20, 700, 1024, 760}, 0, 0xFFFFFFFFu,
                       0xFF000000u, 2);
  r.EndDraw();
  r.PresentFrame(&quarter, nullptr);
}

}  // namespace

int SnapshotMeshes(render::Renderer& renderer, const std::string& outDir) {
  int written = 0;
  const render::Rect quarters[4] = {
      {0, 0, 512, 384}, {512, 0, 1024, 384}, {0, 384, 512, 768}, {512, 384, 1024, 768}};
  // The bound of 10 is the length of kMeshNames, which DrawView indexes without a check.
  for (render::MeshId mesh = 0; mesh < renderer.MeshCount() && mesh < 10; ++mesh) {
    for (int side = 0; side < 4; ++side) {
      DrawView(renderer, mesh, kViews[side], quarters[side]);
    }
    std::vector<uint32_t> argb;
    int width = 0, height = 0;
    // A picture that cannot be read back is not written, and a failure only leaves that mesh out
    // of the count.
    if (render::gl::OffscreenGlDevice::ReadPresented(renderer.Device(), &argb, &width, &height) &&
        WritePng(outDir + "/mesh_" + kMeshNames[mesh] + ".png", argb, width, height)) {
      ++written;
    }
  }
  return written;
}

}  // namespace velmora::tools
