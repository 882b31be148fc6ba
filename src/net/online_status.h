// What the in-game frame shows of an online match: the round trip in a corner and a notice
// ("CONNECTION LOST", "OPPONENT LEFT", "WAITING FOR THE OTHER PLAYER"). Main thread only:
// written by the net screens on every idle pass, read by the heads-up display.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::net {

struct OnlineStatus {
  bool active = false;  // an online match is on screen
  uint32_t rttMs = 0;
  bool opponentThere = false;  // the other player is still there (for a next match, a round trip)
  std::string notice;
};
OnlineStatus& Online();  // the running game's (rules/records.h)

}  // namespace velmora::net
