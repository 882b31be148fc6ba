/*
 * Draws nothing and returns false for whatever scene is asked.
 */
#include "snapshot_scenes.h"

namespace velmora::tools {

bool SnapshotScene(render::Renderer&, const std::string&, const std::string&) { return false; }

}  // namespace velmora::tools
