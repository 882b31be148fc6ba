// A fresh game: every record a test of the screens can change starts at its program-start value,
// whichever layer keeps it, and the game it stood in front of comes back as it was when it goes.
// The program-wide key table and quit request are let go of as a test starts.
#include <gtest/gtest.h>

#include "menus/game_input.h"
#include "menus/how_to_play.h"
#include "menus/menu_keys.h"
#include "menus/records.h"
#include "platform/cursor.h"
#include "platform/data_path.h"
#include "platform/keys.h"
#include "platform/quit.h"
#include "render/notice.h"
#include "rules/game_state.h"
#include "rules/ranking.h"
#include "rules/services.h"

namespace velmora {
namespace {

// Every record of every layer away from its start value.
void ChangeEveryRecord() {
  rules::Match().random.Seed(99);
  platform::SetCursorPos(300, 200);
  platform::ShowCursor(false);
  platform::SetDataFolder("/elsewhere/data");
  rules::Match().score = 1234;
  rules::Match().players[1].board.cells[1][2][1] = rules::Jama;
  menus::Screens().Push(menus::MakeOptionsScreen(3));  // over the title
  rules::Config().players[0].MoveFall = 13;
  rules::Sounds().move = 7;
  rules::RankTable().score[0][0] = 500;
  rules::RankInIndex() = 2;
  rules::Match().players[1].cp.targetReachedAt = 77;
  rules::Match().now = 4321;
  rules::Match().run[0].phase = rules::BoardPhase::DeletePass;
  net::Online().active = true;
  render::PostNotice("JOYSTICK 1 CONNECTED", 10);
  menus::OptionPlayer() = 1;
  menus::CaptureItem() = menus::kSpeedItem;
  menus::HowToPlayHint() = true;
  menus::LastCursorX() = 40;
  menus::TurnCamera(0, 0.25f, 0.0f);  // a command queued for the next tick
}

TEST(FreshGame, StartsEveryRecordOfEveryLayerAsTheProgramDoes) {
  const int32_t firstDraw = rules::Match().random.Next();
  ChangeEveryRecord();
  {
    menus::OwnedGame fresh;
    EXPECT_EQ(rules::Match().random.Next(), firstDraw);
    EXPECT_EQ(platform::GetCursorPos().x, 0);
    EXPECT_TRUE(platform::CursorVisible());
    EXPECT_EQ(platform::DataFolder(), "");
    EXPECT_EQ(rules::Match().score, 0u);
    EXPECT_EQ(rules::Match().players[1].board.cells[1][2][1], rules::Empty);
    EXPECT_EQ(rules::AppScreen().load(), rules::Title);
    EXPECT_EQ(rules::Config().players[0].MoveFall, rules::DefaultControls(0).MoveFall);
    EXPECT_EQ(rules::Sounds().move, -1);
    EXPECT_EQ(rules::RankTable().score[0][0], 0u);
    EXPECT_EQ(rules::RankInIndex(), -1);
    EXPECT_EQ(rules::Match().players[1].cp.targetReachedAt, 0u);
    EXPECT_EQ(rules::Match().now, 0u);
    EXPECT_EQ(rules::Match().run[0].phase, rules::BoardPhase::Stopped);
    EXPECT_FALSE(net::Online().active);
    EXPECT_EQ(render::NoticeAt(10), "");
    ASSERT_EQ(menus::Screens().Depth(), 1u) << "a new title alone on the stack";
    EXPECT_EQ(menus::Screens().Top().Id(), rules::Title);
    ASSERT_NE(menus::TopMenu(), nullptr);
    EXPECT_EQ(menus::TopMenu()->cursor, 0);
    EXPECT_EQ(menus::OptionPlayer(), 0);
    EXPECT_EQ(menus::CaptureItem(), menus::kNoCapture);
    EXPECT_FALSE(menus::HowToPlayHint());
    EXPECT_EQ(menus::LastCursorX(), 0);
    const rules::TickCommands next = menus::NextTickCommands();
    EXPECT_EQ(next.board[0].count, 0) << "the queued command stayed with the other game";
    EXPECT_EQ(next.board[0].held, 0);
  }
  // The test's own game, as the fresh one found it.
  EXPECT_EQ(platform::GetCursorPos().x, 300);
  EXPECT_FALSE(platform::CursorVisible());
  EXPECT_EQ(platform::DataFolder(), "/elsewhere/data");
  EXPECT_EQ(rules::Match().score, 1234u);
  EXPECT_EQ(rules::Match().now, 4321u);
  EXPECT_EQ(rules::AppScreen().load(), rules::Options);
  EXPECT_EQ(rules::Config().players[0].MoveFall, 13);
  EXPECT_EQ(rules::Sounds().move, 7);
  EXPECT_EQ(rules::RankTable().score[0][0], 500u);
  EXPECT_EQ(rules::RankInIndex(), 2);
  EXPECT_TRUE(net::Online().active);
  EXPECT_EQ(render::NoticeAt(10), "JOYSTICK 1 CONNECTED");
  EXPECT_EQ(menus::Screens().Depth(), 2u);
  EXPECT_EQ(menus::OptionPlayer(), 1);
  EXPECT_EQ(menus::CaptureItem(), menus::kSpeedItem);
  EXPECT_TRUE(menus::HowToPlayHint());
  EXPECT_EQ(menus::LastCursorX(), 40);
  EXPECT_EQ(menus::NextTickCommands().board[0].count, 1) << "its queued camera turn";
}

// What stays program-wide is let go of before a test, as ReleaseAllKeys and ForgetQuitRequest
// do for a harness that starts another game in the same process.
TEST(FreshGame, KeysAndTheQuitRequestAreLetGoOf) {
  EXPECT_FALSE(platform::KeyHeld('W'));
  EXPECT_FALSE(platform::QuitRequested());
  platform::SetKeyHeld('W', true);
  platform::RequestQuit(3);
  ASSERT_TRUE(platform::KeyHeld('W'));
  ASSERT_TRUE(platform::QuitRequested());
  platform::ReleaseAllKeys();
  platform::ForgetQuitRequest();
  EXPECT_FALSE(platform::KeyHeld('W'));
  EXPECT_FALSE(platform::QuitRequested());
  EXPECT_EQ(platform::QuitExitCode(), 0);
}

}  // namespace
}  // namespace velmora
