// Shared helpers of the replay tests: a folder of their own, and a simulated match recorded while
// a probe keeps what the match showed at every moment the recorder was told about.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/recorder.h"
#include "rules/game_state.h"
#include "sim/sim_match.h"

namespace velmora::replay::test_support {

// A new empty folder under the test's temporary directory, of this process alone.
std::string FreshFolder(const std::string& name);

// One moment of the live match: its records, whenever they changed, with the match time.
struct LiveMoment {
  uint32_t time = 0;
  rules::MatchState match;
};

struct RecordedMatch {
  tools::SimResult result;
  std::vector<std::string> files;
  std::vector<LiveMoment> live;
};

// Plays a simulated match with a recorder writing into folder and returns what was shown live.
RecordedMatch RecordSimMatch(const tools::SimOptions& options, const std::string& folder);

// The live records at time t: the last moment at or before t.
const rules::MatchState& LiveAt(const RecordedMatch& m, uint32_t t);

// The first difference between what two match records show at clock value now, or "" when
// they show the same. A block that settled more than a second ago is drawn at rest, and the
// level and chain texts show for two seconds, so older times of those count as the same. With
// now 0 every time must be equal. The players' cameras are left out when withCameras is false.
std::string ShownDifference(const rules::MatchState& a, const rules::MatchState& b, uint32_t now,
                            bool withCameras = true);

// True when each camera of replayed is one the live match showed at some moment of the window
// ms up to t.
bool CamerasShownWithin(const RecordedMatch& m, uint32_t t, uint32_t window,
                        const rules::MatchState& replayed);

std::string ReadAll(const std::string& path);

}  // namespace velmora::replay::test_support
