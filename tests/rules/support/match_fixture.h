// Shared fixture of the rules tests: a simulated clock, a recording sound sink, scripted
// joysticks and a clean program state for every test.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/sim_clock.h"
#include "rules/commands.h"
#include "rules/game_state.h"
#include "rules/services.h"

namespace velmora::testing {

// One call the rules made to the sound player, stamped with the game time.
struct SoundEvent {
  uint32_t time = 0;
  bool tempo = false;  // a SetTempo call (factor), else a Play call (id, asMusic)
  rules::SoundId id = -1;
  int32_t asMusic = 0;
  float factor = 0.0f;
};

class RecordingSound final : public rules::SoundSink {
 public:
  int32_t Play(rules::SoundId id, int32_t asMusic) override;
  float SetTempo(float factor) override;

  std::vector<SoundEvent> Events() const;
  // Number of effect plays of id.
  int Effects(rules::SoundId id) const;
  // The tempo factors set, in order.
  std::vector<float> Tempos() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<SoundEvent> events_;
};

class ScriptedJoysticks final : public rules::JoystickSource {
 public:
  uint8_t JoystickButton(int32_t device, int32_t button) const override;
  void Hold(int32_t device, int32_t button, bool held);

 private:
  std::atomic<uint8_t> buttons_[2][128] = {};
};

// The sound ids the tests see: distinct small numbers, as start-up would give them.
rules::SoundIds TestSoundIds();

// A cell and what it holds, for writing small boards.
struct Placed {
  int x;
  int height;
  int z;
  int32_t kind;
};

class MatchTest : public ::testing::Test {
 protected:
  MatchTest();
  ~MatchTest() override;

  // Runs f (the match has no lock: everything runs on the test's thread).
  void Locked(const std::function<void()>& f);
  // Moves the game clock on by ms (or to t), running every match tick whose time passes on the
  // way, as the main loop does: the clock shows each tick's time while it runs, the tick's sounds
  // go to the sound player and the watcher sees the match after it. The ticks run while the
  // screen is Playing; the tick of the moment the clock stops at has not run yet.
  void Run(uint32_t ms);
  void RunUntil(uint32_t t);
  // What each board is given for the next ticks: held bits (kept until changed) and commands
  // (for the next tick only).
  void Hold(int p, uint8_t bit, bool held);
  void Give(int p, const rules::Command& command);
  // Puts blocks on player p's board (under the lock).
  void PutBlocks(int p, const std::vector<Placed>& blocks);
  // Number of cells of player p's board that hold kind.
  int CountKind(int p, int32_t kind);
  // Sets player p's falling pair: both blocks free at the given height, block 0 at (x0, z0),
  // block 1 at (x1, z1), colours c0 and c1, spawned long ago.
  void SetPair(int p, int height, int x0, int z0, int x1, int z1, int32_t c0, int32_t c1);

  platform::SimClock clock_{100000};
  rules::TickCommands next_;
  RecordingSound sound_;
  ScriptedJoysticks joysticks_;
  rules::SoundIds ids_;
};

}  // namespace velmora::testing
