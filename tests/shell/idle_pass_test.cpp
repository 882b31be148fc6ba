#include "shell/idle_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "menus/support/draw_fixture.h"
#include "menus/support/menu_fixture.h"
#include "rules/game_state.h"
#include "rules/match_lock.h"

namespace velmora::shell {
namespace {

// The main loop's idle passes on the simulated clock, one every 5 ms, with no drawing device (so
// every frame draws nothing) and no joysticks.
class IdlePasses : public testing::GameFixture {
 protected:
  // Runs passes until the screen leaves `screen` or `ms` have gone by; the time it left, or -1.
  int64_t RunPasses(int32_t screen, uint32_t ms) {
    const uint32_t start = clock_.Now();
    while (clock_.Now() - start <= ms) {
      IdlePass();
      if (rules::gAppScreen.load() != screen) return clock_.Now() - start;
      clock_.Advance(5);
    }
    return -1;
  }
};

TEST_F(IdlePasses, TitleLeftIdleStartsTheDemonstrationAfterTenSeconds) {
  rules::SetAppScreen(rules::Title);
  int64_t left = RunPasses(rules::Title, 15000);
  EXPECT_GT(left, 10000);
  EXPECT_LE(left, 10005);
  EXPECT_EQ(rules::gAppScreen.load(), rules::Playing);
  std::lock_guard<std::mutex> lock(rules::MatchLock());
  EXPECT_NE(rules::gMatch.demoStart, 0u);
}

TEST_F(IdlePasses, NoOtherScreenEverStartsTheDemonstration) {
  for (int32_t screen : {rules::Options, rules::Ranking, rules::LevelSelect, rules::VersusSelect,
                         rules::JamaRate, rules::RankIn}) {
    rules::SetAppScreen(screen);
    EXPECT_EQ(RunPasses(screen, 20000), -1) << "screen " << screen;
  }
  // Back on the title, its idle time counts from when it was last reset.
  rules::SetAppScreen(rules::Title);
  rules::gMatch.titleIdleStart = clock_.Now();
  EXPECT_GT(RunPasses(rules::Title, 15000), 10000);
}

// Which screen an idle pass draws, told apart by a text only that screen shows.
struct FrameCase {
  int32_t screen;
  const char* shown;
};

class IdleFrame : public testing::DrawFixture, public ::testing::WithParamInterface<FrameCase> {
 protected:
  bool Drawn(const std::string& text) const {
    std::vector<std::string> texts = device_->Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_P(IdleFrame, DrawsTheCurrentScreen) {
  rules::SetAppScreen(GetParam().screen);
  IdlePass();
  const char* markers[] = {"NEXT", "RANK IN!! PLEASE INPUT YOUR NAME!!", "SINGLE MODE"};
  for (const char* marker : markers) {
    EXPECT_EQ(Drawn(marker), std::string(marker) == GetParam().shown) << marker;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, IdleFrame,
                         ::testing::Values(FrameCase{rules::Playing, "NEXT"},
                                           FrameCase{rules::RankIn,
                                                     "RANK IN!! PLEASE INPUT YOUR NAME!!"},
                                           FrameCase{rules::Title, "SINGLE MODE"}));

}  // namespace
}  // namespace velmora::shell
