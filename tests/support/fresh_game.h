// Every test of a binary plays in a game of its own: a fresh one is made before the test (its
// fixture's constructor and SetUp see it) and is gone once the test and its fixture are, so no
// test sees what another left. The program-wide values that are not the game's are put back
// too: no key held, no quit asked for.
//
// A test folder's support/fresh_game.cpp names the game its layer sees:
//
//   VELMORA_FRESH_GAME_EACH_TEST(velmora::rules::OwnedGame);
//
// A test that wants another fresh game partway (one per case of a loop, say) makes one where it
// wants it: it stands in front of the test's own until it goes.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "platform/keys.h"
#include "platform/quit.h"

namespace velmora::testing {

template <typename Game, void (*kAfterMade)() = nullptr>
class FreshGameEachTest final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    platform::ReleaseAllKeys();
    platform::ForgetQuitRequest();
    game_.emplace();
    if constexpr (kAfterMade != nullptr) kAfterMade();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { game_.reset(); }

 private:
  std::optional<Game> game_;
};

template <typename Game, void (*kAfterMade)() = nullptr>
bool ListenForFreshGames() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshGameEachTest<Game, kAfterMade>);
  return true;
}

}  // namespace velmora::testing

#define VELMORA_FRESH_GAME_EACH_TEST(...)                 \
  [[maybe_unused]] static const bool kFreshGameEachTest = \
      ::velmora::testing::ListenForFreshGames<__VA_ARGS__>()
