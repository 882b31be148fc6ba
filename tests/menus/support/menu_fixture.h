// Shared set-up for the tests of the menus and the in-game input: a simulated clock, the game's
// records at their program-start values, and a sound sink that records what the game asked for.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "menus/game_input.h"
#include "menus/menu_keys.h"
#include "menus/screen.h"
#include "menus/screens.h"
#include "platform/input_event.h"
#include "platform/keys.h"
#include "platform/quit.h"
#include "platform/sim_clock.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "rules/services.h"
#include "rules/support/run_ticks.h"

namespace velmora::testing {

struct SoundCall {
  int32_t id;
  int32_t asMusic;
  bool operator==(const SoundCall&) const = default;
};

// Sounds and tempo changes in the order the game asked for them: the menus' own, and the match's
// as each tick's events are played. It keeps its own lock, as the real player does.
class RecordingSound final : public rules::SoundSink {
 public:
  int32_t Play(rules::SoundId id, int32_t asMusic) override {
    std::lock_guard hold(lock_);
    calls_.push_back({id, asMusic});
    return id >= 0;
  }
  float SetTempo(float factor) override {
    std::lock_guard hold(lock_);
    tempos_.push_back(factor);
    return factor;
  }
  void SetLevels(int32_t music, int32_t effects) override {
    std::lock_guard hold(lock_);
    levels_.push_back({music, effects});
  }
  std::vector<SoundCall> Calls() {
    std::lock_guard hold(lock_);
    return calls_;
  }
  // The (music, effects) pairs handed to SetLevels, in order.
  std::vector<std::pair<int32_t, int32_t>> Levels() {
    std::lock_guard hold(lock_);
    return levels_;
  }
  std::vector<float> Tempos() {
    std::lock_guard hold(lock_);
    return tempos_;
  }
  // Effects only (asMusic 0), the ids in order.
  std::vector<int32_t> Effects() {
    std::vector<int32_t> ids;
    for (const SoundCall& c : Calls())
      if (c.asMusic == 0) ids.push_back(c.id);
    return ids;
  }
  int32_t LastMusic() {
    int32_t id = -2;
    for (const SoundCall& c : Calls())
      if (c.asMusic == 1) id = c.id;
    return id;
  }
  void Clear() {
    std::lock_guard hold(lock_);
    calls_.clear();
    tempos_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<SoundCall> calls_;
  std::vector<float> tempos_;
  std::vector<std::pair<int32_t, int32_t>> levels_;
};

// The ids the tests give the game's sounds (start-up would get them from the sound player).
enum TestSound : int32_t {
  kMenuMusic = 100,
  kPlayMusic,
  kGameOver,
  kRankInMusic,
  kCancel,
  kEnter,
  kCursor,
  kMove,
  kFall,
  kDelete,
  kJama,
};

// Puts up the screen whose rules::AppScreenValue is `screen` as the game reaches it, with its
// cursor on `cursor` where it has one: the title alone on the stack, every other screen over a
// title. Playing puts up the match screen (the caller starts the match); RankIn the name entry;
// ReplayList reads the replay folder.
inline void ShowScreen(int32_t screen, int32_t cursor = 0) {
  menus::ScreenStack& stack = menus::Screens();
  if (screen == rules::Title) {
    stack.Reset(menus::MakeTitleScreen(cursor));
    return;
  }
  stack.Reset(menus::MakeTitleScreen(0));
  switch (screen) {
    case rules::Playing:
      return stack.Push(menus::MakeMatchScreen());
    case rules::Options:
      return stack.Push(menus::MakeOptionsScreen(cursor));
    case rules::RankIn:
      return stack.Push(menus::MakeRankInScreen());
    case rules::Ranking:
      return stack.Push(menus::MakeRankingScreen(cursor));
    case rules::LevelSelect:
      return stack.Push(menus::MakeLevelSelectScreen(cursor));
    case rules::VersusSelect:
      return stack.Push(menus::MakeVersusSelectScreen(cursor));
    case rules::JamaRate:
      return stack.Push(menus::MakeJamaRateScreen(cursor));
    case rules::HowToPlay:
      return stack.Push(menus::MakeHowToPlayScreen());
    case rules::ReplayList:
      return stack.Push(menus::MakeReplayListScreen(cursor));
    case rules::ReplayWatch:
      return stack.Push(menus::MakeReplayWatchScreen());
    case rules::NetMode:
      return stack.Push(menus::MakeNetModeScreen(cursor));
    case rules::NetHost:
      return stack.Push(menus::MakeNetHostScreen());
    case rules::NetJoin:
      return stack.Push(menus::MakeNetJoinScreen());
    case rules::NetLobby:
      return stack.Push(menus::MakeNetLobbyScreen());
    default:
      ADD_FAILURE() << "no screen " << screen;
  }
}

// The cursor of the menu on top of the stack (a failure when the top is no menu).
inline int32_t& MenuCursor() {
  static int32_t none = 0;
  menus::MenuScreen* menu = menus::TopMenu();
  if (menu == nullptr) {
    ADD_FAILURE() << "the screen on top (" << menus::Screens().Top().Id() << ") is no menu";
    none = -100;
    return none;
  }
  return menu->cursor;
}

// An input event for the screen on top, as the shell's input handler hands it on.
inline void SendInput(const platform::InputEvent& event) { menus::Screens().HandleInput(event); }

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetGameClock(&clock_);
    rules::Sounds() = {kMenuMusic, kPlayMusic, kGameOver, kRankInMusic, kCancel, kEnter,
                       kCursor,    kMove,      kFall,     kDelete,      kJama};
    rules::SetSound(&sound_);
    rules::Match().titleIdleStart = clock_.Now();
  }

  void TearDown() override {
    rules::SetSound(nullptr);
    rules::Sounds() = {};
    platform::SetGameClock(nullptr);
  }

  // The `joystick` of a key event from joystick device (0 or 1), for the tests' Key helpers.
  static constexpr int Joystick(int device) { return device; }

  // Moves the clock on by ms, playing the match's ticks on the way with the commands the in-game
  // input has taken (as the main loop does).
  void Run(uint32_t ms) { RunTicksUntil(clock_, clock_.Now() + ms, menus::NextTickCommands); }

  platform::SimClock clock_;
  RecordingSound sound_;
};

}  // namespace velmora::testing
