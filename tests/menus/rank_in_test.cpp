/*
 * Drives the name entry by input events and checks what comes of them in the ranking table, the
 * screen value, the sounds and the recorded frame. A score has to be offered before the name
 * screen goes up, because the typed name belongs to the row that the score took. Keys change that
 * row at once, so the tests read the name straight from the table without confirming it; Return
 * only moves on to the ranking page.
 */
#include "menus/rank_in.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>

#include "menus/game_input.h"
#include "menus/menu_keys.h"
#include "menus/support/draw_fixture.h"
#include "rules/ranking.h"

namespace velmora::menus {
namespace {

namespace vk = platform::vk;
using rules::AppScreen;
using rules::Match;

// A single-mode game at NORMAL whose score has just ranked in at index 1.
class RankIn : public testing::DrawFixture {
 protected:
  // The 900 has to be in the table before the offer: it is what sends the 500 to index 1, the row
  // that Name() reads.
  void SetUp() override {
    DrawFixture::SetUp();
    rules::RankTable().score[rules::Normal][0] = 900;
    std::strcpy(rules::RankTable().name[rules::Normal][0], "TOP");
    Match().gameLevel = rules::Normal;
    ASSERT_EQ(rules::OfferScore(rules::Normal, 500), 1);
    testing::ShowScreen(rules::RankIn);
  }

  // Without a joystick argument the event counts as a keyboard key; with a device number the same
  // code is a button of that joystick.
  void Key(int32_t code, int joystick = platform::kNoJoystick) {
    testing::SendInput(platform::KeyDown{code, joystick});
  }
  // Each character is sent as a key code, so letters have to be given as capitals. They arrive in
  // lower case unless Shift is held.
  void Type(const std::string& keys) {
    for (char c : keys) Key(c);
  }
  const char* Name() const { return rules::RankTable().name[rules::Normal][1]; }
};

// The P is dropped, not stored out of sight: Back then takes the o, and Z fills the fifteenth
// place, giving "...mnz".
TEST_F(RankIn, SixteenLettersKeepTheFirstFifteen) {
  Type("ABCDEFGHIJKLMNOP");
  EXPECT_STREQ(Name(), "abcdefghijklmno");
  for (int i = 15; i < rules::kRankingNameSize; ++i) ASSERT_EQ(Name()[i], '\0') << i;
  Key(vk::Back);
  Type("Z");
  EXPECT_STREQ(Name(), "abcdefghijklmnz");
}

// The third Back meets an empty name. A step below zero would misplace the C or spoil the row
// before, hence the look at "TOP".
TEST_F(RankIn, BackRemovesTheLastCharacterAndNothingOnAnEmptyName) {
  Key(vk::Back);
  EXPECT_STREQ(Name(), "");
  Type("AB");
  Key(vk::Back);
  Key(vk::Back);
  Key(vk::Back);
  Type("C");
  EXPECT_STREQ(Name(), "c");
  EXPECT_STREQ(rules::RankTable().name[rules::Normal][0], "TOP");
}

// The case comes from the held state of Shift, not from its key event. While it is held, A and 1
// give "A!" and both 0 and Space give nothing; after release come "a", "5" and the blank.
TEST_F(RankIn, ShiftIsReadAtEachKey) {
  platform::SetKeyHeld(vk::Shift, true);
  Key(vk::Shift);
  Type("A1");
  Key('0');
  Key(vk::Space);
  platform::SetKeyHeld(vk::Shift, false);
  Type("A");
  Key(101);  // keypad 5
  Key(vk::Space);
  EXPECT_STREQ(Name(), "A!a5 ");
}

TEST_F(RankIn, KeysThatTypeNothingNeitherTypeNorLeave) {
  for (int32_t key : {vk::Escape, vk::Left, vk::Up, vk::Right, vk::Down, vk::F1, vk::LButton,
                      vk::Control, vk::Tab}) {
    Key(key, key == vk::LButton ? 0 : 1);
  }
  EXPECT_STREQ(Name(), "");
  EXPECT_EQ(AppScreen().load(), rules::RankIn);
  EXPECT_TRUE(sound_.Calls().empty());
}

TEST_F(RankIn, JoystickButtonsDoNothing) {
  // Button 13 has VK_RETURN's number and button 65 the A key's.
  for (int32_t button : {13, 65, 8}) Key(button, Joystick(0));
  testing::SendInput(platform::KeyUp{'A'});
  EXPECT_STREQ(Name(), "");
  EXPECT_EQ(AppScreen().load(), rules::RankIn);
}

TEST_F(RankIn, ReturnShowsTheRankingOfTheLevelJustPlayed) {
  Type(" ");
  Type("JO");
  Key(vk::Return);
  EXPECT_EQ(AppScreen().load(), rules::Ranking);
  EXPECT_EQ(testing::MenuCursor(), rules::Normal);
  EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{testing::kEnter}));
  EXPECT_EQ(sound_.LastMusic(), testing::kMenuMusic);
  EXPECT_STREQ(Name(), " jo") << "a leading blank stays";
  menus::Screens().Draw();
  EXPECT_EQ(TextAt(128, 166), " jo");
  EXPECT_EQ(TextAt(614, 166), "0000000500");
}

// The score is in its row from the offer on, so confirming without a name keeps the 500.
TEST_F(RankIn, AnEmptyNameIsConfirmedAsItIs) {
  Key(vk::Return);
  EXPECT_EQ(AppScreen().load(), rules::Ranking);
  EXPECT_STREQ(Name(), "");
  EXPECT_EQ(rules::RankTable().score[rules::Normal][1], 500u);
}

TEST_F(RankIn, ScreenShowsThePromptAndTheNameSoFar) {
  Type("KAI");
  // Drops the calls recorded so far, so that the counts below are those of a single frame.
  device_->ClearCalls();
  DrawRankInScreen();
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "RANK IN!! PLEASE INPUT YOUR NAME!!");
  EXPECT_EQ(texts[0].rect, (render::Rect{20, 20, 1024, 768}));
  EXPECT_EQ(texts[0].format, 0u);
  EXPECT_EQ(texts[1].text, "kai_") << "the caret follows the name";
  EXPECT_EQ(texts[1].rect, (render::Rect{0, 0, 1024, 768}));
  EXPECT_EQ(texts[1].format, 5u);
  EXPECT_TRUE(texts[1].bright);
  EXPECT_EQ(texts[1].fontHeight, 40);
  EXPECT_EQ(texts[2].text, kRankInKeysHint);
  // Three letters and these twelve make fifteen, the full length, so no place is left for the
  // caret to mark.
  Type("ABCDEFGHIJKL");
  device_->ClearCalls();
  DrawRankInScreen();
  EXPECT_EQ(Texts()[1].text, "kaiabcdefghijkl") << "a full name has no caret";
  ASSERT_EQ(Sprites().size(), 1u);
  EXPECT_EQ(Sprites()[0].name, "data/titlebg.png");
  EXPECT_EQ(device_->Calls().back().op, render::GpuOp::Present);
}

// From the end of a single game to the ranking page: Escape offers the score, the name is typed,
// Return shows it in place.
TEST_F(RankIn, FromTheGameToTheRankingPage) {
  // Clears away the 900 and 500 of SetUp, so that the offer made by the game itself is what counts
  // here.
  rules::ResetRanking();
  Match().versus = 0;
  Match().gameLevel = rules::Hard;
  Match().score = 4321;
  testing::ShowScreen(rules::Playing);
  // ShowScreen leaves starting the match to its caller. Setting the start time by hand is enough
  // here, and the 2500 ms that follow carry Escape past the guard at the start of a match.
  Match().matchStartTime = clock_.Now();
  clock_.Advance(2500);
  testing::SendInput(platform::KeyDown{vk::Escape});
  ASSERT_EQ(AppScreen().load(), rules::RankIn);
  EXPECT_EQ(sound_.LastMusic(), testing::kRankInMusic);
  Type("MIA");
  Key(vk::Return);
  EXPECT_EQ(testing::MenuCursor(), rules::Hard);
  EXPECT_STREQ(rules::RankTable().name[rules::Hard][0], "mia");
  EXPECT_EQ(rules::TopScore(rules::Hard), 4321u);
}

}  // namespace
}  // namespace velmora::menus
