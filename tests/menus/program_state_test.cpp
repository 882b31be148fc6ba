// The one reset of the program-wide records: every record a test of the screens can change comes
// back to its program-start value, whichever layer defines it.
#include "platform/program_state.h"

#include <gtest/gtest.h>

#include "menus/game_input.h"
#include "menus/menu_keys.h"
#include "platform/cursor.h"
#include "platform/keys.h"
#include "platform/quit.h"
#include "rules/game_state.h"
#include "rules/ranking.h"
#include "rules/services.h"

namespace velmora {
namespace {

// Works in three steps: note the start state, change records in the platform, rules and menus
// layers, then reset and compare. A new program-wide record needs a line in both the changing and
// the checking part.
TEST(ProgramState, OneResetPutsBackTheRecordsOfEveryLayer) {
  platform::ResetProgramState();
  // Drawn right after a reset, so it is the first number of the start sequence. The same draw
  // after the second reset must repeat it.
  const int32_t firstDraw = rules::Match().random.Next();
  // Every record away from its start value.
  platform::SetKeyHeld('W', true);
  platform::RequestQuit(3);
  rules::Match().random.Seed(99);
  platform::SetCursorPos(300, 200);
  platform::ShowCursor(false);
  rules::Match().score = 1234;
  rules::Match().players[1].board.cells[1][2][1] = rules::Jama;
  // Makes the stack two deep, so the reset has to drop a screen and not just rewind the top one.
  menus::Screens().Push(menus::MakeOptionsScreen(3));  // over the title
  rules::Config().players[0].MoveFall = 13;
  rules::Sounds().move = 7;
  rules::RankTable().score[0][0] = 500;
  rules::RankInIndex() = 2;
  rules::Match().players[1].cp.targetReachedAt = 77;
  rules::Match().now = 4321;
  rules::Match().run[0].phase = rules::BoardPhase::DeletePass;
  menus::OptionPlayer() = 1;
  menus::CaptureItem() = menus::kSpeedItem;
  menus::LastCursorX() = 40;
  menus::TurnCamera(0, 0.25f, 0.0f);  // a command queued for the next tick

  platform::ResetProgramState();

  EXPECT_FALSE(platform::KeyHeld('W'));
  EXPECT_FALSE(platform::QuitRequested());
  // The exit code is checked apart from the request flag, as clearing the flag alone would leave
  // the 3 behind.
  EXPECT_EQ(platform::QuitExitCode(), 0);
  EXPECT_EQ(rules::Match().random.Next(), firstDraw);
  EXPECT_EQ(platform::GetCursorPos().x, 0);
  EXPECT_TRUE(platform::CursorVisible());
  EXPECT_EQ(rules::Match().score, 0u);
  EXPECT_EQ(rules::Match().players[1].board.cells[1][2][1], rules::Empty);
  EXPECT_EQ(rules::AppScreen().load(), rules::Title);
  EXPECT_EQ(rules::Config().players[0].MoveFall, rules::DefaultControls(0).MoveFall);
  // Here and for the rank index the start value is -1, so zeroing the records would not be enough.
  EXPECT_EQ(rules::Sounds().move, -1);
  EXPECT_EQ(rules::RankTable().score[0][0], 0u);
  EXPECT_EQ(rules::RankInIndex(), -1);
  EXPECT_EQ(rules::Match().players[1].cp.targetReachedAt, 0u);
  EXPECT_EQ(rules::Match().now, 0u);
  EXPECT_EQ(rules::Match().run[0].phase, rules::BoardPhase::Stopped);
  // Stops the test here on a wrong depth, before Top() is called on the stack.
  ASSERT_EQ(menus::Screens().Depth(), 1u) << "a new title alone on the stack";
  EXPECT_EQ(menus::Screens().Top().Id(), rules::Title);
  ASSERT_NE(menus::TopMenu(), nullptr);
  EXPECT_EQ(menus::TopMenu()->cursor, 0);
  EXPECT_EQ(menus::OptionPlayer(), 0);
  EXPECT_EQ(menus::CaptureItem(), menus::kNoCapture);
  EXPECT_EQ(menus::LastCursorX(), 0);
  // Taking the next tick's commands is how a leftover shows: the camera turn queued above would
  // come out here.
  const rules::TickCommands next = menus::NextTickCommands();
  EXPECT_EQ(next.board[0].count, 0) << "the queued command went with the reset";
  EXPECT_EQ(next.board[0].held, 0);
}

}  // namespace
}  // namespace velmora
