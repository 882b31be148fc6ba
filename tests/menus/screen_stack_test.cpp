#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "menus/how_to_play.h"
#include "menus/screen.h"
#include "menus/screens.h"
#include "menus/support/menu_fixture.h"
#include "render/recording_device.h"
#include "render/renderer.h"
#include "render/resources.h"
#include "rules/services.h"

namespace velmora::menus {
namespace {

namespace vk = platform::vk;
using rules::AppScreen;
using rules::Match;

// Counts what the match tells its watchers.
class CountingWatcher final : public rules::MatchWatcher {
 public:
  void MatchStarted(const rules::MatchState&) override { ++started; }
  void Shown(const rules::MatchState&) override {}
  void MatchLeft() override { ++left; }
  int started = 0;
  int left = 0;
};

// The screen value follows the top of the stack, and the match stops (its watchers told) only
// when the match screen and every screen over it are gone.
TEST(ScreenStackOrder, TheScreenValueFollowsTheTopAndOnlyLeavingTheMatchStopsIt) {
  CountingWatcher watcher;
  rules::AddWatcher(&watcher);
  ScreenStack& stack = Screens();
  ASSERT_EQ(stack.Depth(), 1u);
  EXPECT_EQ(AppScreen().load(), rules::Title);
  stack.Push(MakeLevelSelectScreen(2));
  EXPECT_EQ(AppScreen().load(), rules::LevelSelect);
  stack.Replace(MakeMatchScreen());
  rules::StartMatch();
  EXPECT_EQ(AppScreen().load(), rules::Playing);
  EXPECT_EQ(stack.Depth(), 2u) << "the match in the level list's place";
  EXPECT_EQ(Match().run[0].phase, rules::BoardPhase::StartDelay);
  stack.Push(MakePauseScreen(stack.Top()));
  stack.Push(MakePausedHowToPlayScreen(stack.Top()));
  EXPECT_EQ(AppScreen().load(), rules::Playing);
  stack.Pop();
  stack.Pop();
  EXPECT_EQ(watcher.left, 0) << "the screens over the match are the match's";
  EXPECT_EQ(Match().run[0].phase, rules::BoardPhase::StartDelay);
  stack.Pop();
  EXPECT_EQ(AppScreen().load(), rules::Title);
  EXPECT_EQ(watcher.left, 1);
  EXPECT_EQ(Match().run[0].phase, rules::BoardPhase::Stopped);
  stack.Pop();
  EXPECT_EQ(stack.Depth(), 1u) << "the last screen stays";
  rules::RemoveWatcher(&watcher);
}

// A match on screen over the title, past its start guard, on the real renderer's recording device
// with the game's resources, so that a frame of each screen can be told apart.
class OverTheMatch : public testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    auto device = std::make_unique<render::RecordingDevice>();
    device_ = device.get();
    ASSERT_EQ(render::gRenderer.CreateDevice(std::move(device), 1024, 768, true), 1);
    render::LoadGameResources(render::gRenderer);
    Match().versus = 0;
    Match().gameLevel = rules::Easy;
    testing::ShowScreen(rules::Playing);
    rules::StartMatch();
    Run(2500);
    sound_.Clear();
  }
  void TearDown() override {
    render::gRenderer.ReleaseAll();
    GameFixture::TearDown();
  }
  void Key(int32_t key) { testing::SendInput(platform::KeyDown{key}); }
  // One idle pass of the top screen: its work, then its frame.
  void Pass() {
    clock_.Advance(20);
    device_->ClearCalls();
    Screens().Update(clock_.Now());
    Screens().Draw();
  }
  bool Drawn(const std::string& text) const {
    const std::vector<std::string> texts = device_->Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  int Meshes() const { return device_->CountOf(render::GpuOp::DrawSubset); }

  render::RecordingDevice* device_ = nullptr;
};

// What each screen over the match draws, and that the match goes on ticking under it.
TEST_F(OverTheMatch, ThePauseDrawsTheMatchAndThePageDrawsItselfWhileTheTicksGoOn) {
  struct Case {
    const char* what;
    std::vector<int32_t> keys;  // from the running match
    size_t depth;
    bool match;  // the match's frame (its meshes, NEXT) rather than the page
    bool paused;
  };
  const Case cases[] = {
      {"the match", {}, 2, true, false},
      {"the pause", {vk::F1}, 3, true, true},
      {"the page over the pause", {vk::F1, 'H'}, 4, false, true},
      {"a key closed the page", {vk::F1, 'H', 'D'}, 3, true, true},
      {"Escape closed the page, not the match", {vk::F1, 'H', vk::Escape}, 3, true, true},
      {"F1 on the page goes on with the match", {vk::F1, 'H', vk::F1}, 2, true, false},
      {"F1 again", {vk::F1, vk::F1}, 2, true, false},
      {"Escape in the pause leaves nothing", {vk::F1, vk::Escape}, 3, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t key : c.keys) Key(key);
    EXPECT_EQ(Screens().Depth(), c.depth);
    EXPECT_EQ(AppScreen().load(), rules::Playing);
    EXPECT_EQ(Match().paused, c.paused ? 1 : 0);
    const uint32_t before = Match().now;
    Pass();
    EXPECT_GT(Match().now, before) << "the ticks run under every screen of the match";
    EXPECT_EQ(Drawn("NEXT"), c.match);
    EXPECT_EQ(Meshes() > 0, c.match);
    EXPECT_EQ(Drawn(kHowToPlayItem), !c.match);
    // Back to the running match for the next case.
    while (Screens().Depth() > 2) Key(vk::F1);
    ASSERT_EQ(Match().paused, 0);
  }
  EXPECT_EQ(AppScreen().load(), rules::Playing);
}

// The pause's frame is the match's own: it shows PAUSE and the key to the page.
TEST_F(OverTheMatch, ThePauseShowsItsWordsOverTheMatch) {
  Key(vk::F1);
  bool pauseShown = false;
  for (int i = 0; i < 60 && !pauseShown; ++i) {
    Pass();
    pauseShown = Drawn("PAUSE");
  }
  EXPECT_TRUE(pauseShown);
  EXPECT_TRUE(Drawn("H: HOW TO PLAY"));
  EXPECT_TRUE(Drawn("NEXT"));
}

// Escape leaves a running match for the title (a single match's score is offered first); the
// screens over it go with it.
TEST_F(OverTheMatch, EscapeLeavesTheRunningMatchForANewTitle) {
  Key(vk::Escape);
  EXPECT_EQ(AppScreen().load(), rules::Title);
  EXPECT_EQ(Screens().Depth(), 1u);
  EXPECT_EQ(testing::MenuCursor(), 0);
}

// Every menu has its cursor of its own: the way back to a screen finds its cursor where the game
// puts it (the one it had, or the one the way back gives it).
TEST_F(OverTheMatch, EachMenuKeepsItsOwnCursor) {
  struct Case {
    const char* what;
    std::vector<int32_t> keys;  // from a new title
    int32_t screen;
    int32_t cursor;
  };
  Match().players[0].jamaRate = 2;
  const Case cases[] = {
      {"the versus list starts on PLAYER 2 whatever the title's cursor",
       {vk::Down, vk::Return},
       rules::VersusSelect,
       0},
      {"the jama rates start on 1P's rate",
       {vk::Down, vk::Return, vk::Down, vk::Return},
       rules::JamaRate,
       3},
      {"the level list and back: the rates' cursor on 1P's rate again",
       {vk::Down, vk::Return, vk::Return, vk::Right, vk::Return, vk::Down, vk::Escape},
       rules::JamaRate,
       3},
      {"the rates and back: the versus list on PLAYER 2 again",
       {vk::Down, vk::Return, vk::Down, vk::Down, vk::Return, vk::Escape},
       rules::VersusSelect,
       0},
      {"net mode and back: the title on NET MODE",
       {vk::Down, vk::Down, vk::Return, vk::Down, vk::Escape},
       rules::Title,
       kTitleNet},
      {"the ranking and back: a new title on its first item",
       {vk::Down, vk::Down, vk::Down, vk::Return, vk::Right, vk::Escape},
       rules::Title,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackToTitle();
    for (int32_t key : c.keys) Key(key);
    EXPECT_EQ(AppScreen().load(), c.screen);
    EXPECT_EQ(testing::MenuCursor(), c.cursor);
  }
}

}  // namespace
}  // namespace velmora::menus
