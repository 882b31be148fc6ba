// Headless online matches for velmora-sim, its tests and the benchmarks: this process's board,
// played by the computer player, against another process's over ENet, on the real clock or on
// one sped up by a factor both sides are given (the guest checks it against the host's).
//
// The session's own times (keep-alive, the 5 s time-out) are always real time, whatever the
// speed of the match clock.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::tools {

struct NetOptions {
  bool host = false;
  std::string address = "127.0.0.1";  // the guest's host; the host listens on it too
  uint16_t port = 28710;
  uint32_t speed = 1;         // the match clock's factor; the guest's must be the host's
  uint32_t seed = 1;          // this process's random seed
  int32_t level = 5;          // computer player level 1..5
  int32_t gameLevel = 4;      // host: the game level
  int32_t matches = 1;        // host: how many matches (rematches follow at once)
  uint32_t limitMs = 120000;  // real time after which the process gives up
  int32_t badMessages = 0;    // for tests: malformed messages to send once the match runs
};

// Plays and returns the lines to print: one per match, then one if the session ended early.
// Each match line: role, the winner as this side saw it (host / guest / none), jama batches and
// blocks sent and received, bytes per second each way, board frames, bad messages, the last
// round trip, and a hash of this board's final view and of the opponent's board as shown here.
std::string RunNetMatch(const NetOptions& options, int& status);

}  // namespace velmora::tools
