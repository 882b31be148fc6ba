// What the shell keeps for the game that is running: where this run keeps its files, and the
// recorder that writes every match as a replay once start-up has made it. The game
// (shell::Game, or a test's own) owns one in a platform::Owned<shell::Records>. Main thread only.
#pragma once

#include <memory>

#include "platform/owned.h"
#include "replay/recorder.h"
#include "shell/file_places.h"

namespace velmora::shell {

struct Records {
  static constexpr const char* kLayer = "shell";

  Records() = default;
  // A recorder still watching is taken off the watchers before it goes.
  ~Records();
  Records(const Records&) = delete;
  Records& operator=(const Records&) = delete;

  // For the whole program.
  FilePlaces places{"config.ini", "score.dat", "."};  // until start-up sets them
  std::unique_ptr<replay::Recorder> recorder;
};

inline Records& TheRecords() { return platform::Installed<Records>::Get(); }

}  // namespace velmora::shell
