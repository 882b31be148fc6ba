// The in-game scenes of the snapshot tool: made-up matches (a single board two thirds full, a
// versus match in the middle of a deletion, a match over, the pause) drawn by the game's own
// scene code on the simulated clock, one PNG each.
#pragma once

#include <string>

#include "render/renderer.h"

namespace velmora::tools {

// scene: "single", "versus", "over" or "pause". Writes <outDir>/<scene>.png; false for an
// unknown scene or a failed write.
bool SnapshotScene(render::Renderer& renderer, const std::string& scene, const std::string& outDir);

// The frame a replay shows at seconds into its match, as the match looked (without the playback
// bar). Writes <outDir>/replay.png; false, with one line on stderr, for a file that cannot be
// read or a failed write.
bool SnapshotReplay(render::Renderer& renderer, const std::string& file, double seconds,
                    const std::string& outDir);

}  // namespace velmora::tools
