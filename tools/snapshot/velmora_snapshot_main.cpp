// velmora-snapshot: draws the game's scenes off screen into PNG files, to look at the meshes,
// pictures and the in-game screen without running the game.
//
//   velmora-snapshot <output folder> [scene ...]
//   velmora-snapshot <output folder> replay FILE SECONDS
//
// Run it in a folder that holds data/ (the build folder does). Scenes: meshes (a turntable of
// every mesh), single, versus, over, pause; no scene names = all of them.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/gl/gl_device.h"
#include "render/records.h"
#include "render/renderer.h"
#include "render/resources.h"
#include "snapshot/snapshot_meshes.h"
#include "snapshot/snapshot_scenes.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

}  // namespace

int main(int argc, char** argv) {
  // What the game keeps, for the whole run; each scene is drawn in a fresh one of its own.
  velmora::render::OwnedGame game;
  using namespace velmora;
  const bool replay = argc >= 3 && std::string(argv[2]) == "replay";
  char* end = nullptr;
  const double seconds = replay && argc == 5 ? std::strtod(argv[4], &end) : 0.0;
  if (argc < 2 || (replay && (argc != 5 || end == argv[4] || *end != '\0' || !(seconds >= 0.0)))) {
    std::fprintf(stderr,
                 "usage: velmora-snapshot <output folder> [meshes|single|versus|over|pause ...]\n"
                 "       velmora-snapshot <output folder> replay FILE SECONDS\n");
    return 2;
  }
  const std::string outDir = argv[1];
  std::vector<std::string> scenes(argv + 2, argv + argc);
  if (scenes.empty()) scenes = {"meshes", "single", "versus", "over", "pause"};
  render::Renderer& renderer = render::gRenderer;
  if (!renderer.CreateDevice(render::gl::OffscreenGlDevice::Create(kWidth, kHeight), kWidth,
                             kHeight, true)) {
    std::fprintf(stderr, "velmora-snapshot: no off-screen drawing device\n");
    return 1;
  }
  render::LoadGameResources(renderer);
  if (replay) {
    const bool ok = tools::SnapshotReplay(renderer, argv[3], seconds, outDir);
    if (ok) std::printf("replay written\n");
    renderer.ReleaseAll();
    return ok ? 0 : 1;
  }
  int failures = 0;
  for (const std::string& scene : scenes) {
    bool ok = false;
    if (scene == "meshes") {
      ok = tools::SnapshotMeshes(renderer, outDir) > 0;
    } else {
      ok = tools::SnapshotScene(renderer, scene, outDir);
    }
    if (!ok) {
      std::fprintf(stderr, "velmora-snapshot: scene %s was not written\n", scene.c_str());
      ++failures;
    } else {
      std::printf("%s written\n", scene.c_str());
    }
  }
  renderer.ReleaseAll();
  return failures == 0 ? 0 : 1;
}
