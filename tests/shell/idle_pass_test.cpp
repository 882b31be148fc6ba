#include "shell/idle_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menus/support/draw_fixture.h"
#include "menus/support/menu_fixture.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"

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
      if (rules::AppScreen().load() != screen) return clock_.Now() - start;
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
  EXPECT_EQ(rules::AppScreen().load(), rules::Playing);
  EXPECT_NE(rules::Match().demoStart, 0u);
}

// On the Playing screen a pass plays every tick whose time has come since the last pass (the
// tick of the pass's own moment waits for the next one), so the match keeps up with the clock
// however far apart the passes are; a pass with the clock where it was plays nothing.
TEST_F(IdlePasses, APassPlaysTheTicksThatTimeHasBrought) {
  rules::Match().versus = 0;
  rules::Match().gameLevel = rules::Normal;
  testing::ShowScreen(rules::Playing);
  rules::StartMatch();
  const uint32_t start = clock_.Now();
  IdlePass();
  EXPECT_EQ(rules::Match().now, start) << "no time has passed: no tick";
  for (uint32_t gap : {5u, 1u, 16u, 33u, 7u}) {
    SCOPED_TRACE(gap);
    clock_.Advance(gap);
    IdlePass();
    const uint32_t ticks = (clock_.Now() - start + rules::kTickMs - 1) / rules::kTickMs;
    EXPECT_EQ(rules::Match().now, start + ticks * rules::kTickMs);
  }
  // Past the start delay and a while of play, the pair has fallen from where it appeared.
  EXPECT_EQ(rules::Match().players[0].piece.block[0].height, rules::kSpawnHeight);
  EXPECT_EQ(RunPasses(rules::Playing, 3500), -1);
  EXPECT_LT(rules::Match().players[0].piece.block[0].height, rules::kSpawnHeight);
}

TEST_F(IdlePasses, NoOtherScreenEverStartsTheDemonstration) {
  for (int32_t screen : {rules::Options, rules::Ranking, rules::LevelSelect, rules::VersusSelect,
                         rules::JamaRate, rules::RankIn}) {
    testing::ShowScreen(screen);
    EXPECT_EQ(RunPasses(screen, 20000), -1) << "screen " << screen;
  }
  // Back on the title, its idle time counts from when it was last reset.
  testing::ShowScreen(rules::Title);
  rules::Match().titleIdleStart = clock_.Now();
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
  testing::ShowScreen(GetParam().screen);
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
