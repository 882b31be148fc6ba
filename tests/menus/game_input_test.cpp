#include "menus/game_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "menus/how_to_play.h"
#include "menus/support/menu_fixture.h"
#include "platform/cursor.h"
#include "platform/joystick.h"
#include "rules/commands.h"
#include "rules/ranking.h"

namespace velmora::rules {
namespace {

namespace vk = platform::vk;
using testing::kCancel;
using testing::kMenuMusic;
using testing::kMove;
using testing::kRankInMusic;

constexpr int kMid = 10;  // a height well inside the board

// A cell of the board for a blocking block; a negative height means that no block is placed.
struct Placed {
  int x, height, z;
};

// A match on screen whose start delay has passed, with its boards stopped (the pairs do not fall):
// the tests put the pair and the board where they need them and look at what one message does.
// A piece key or a camera turn is applied at the match's next tick: Tick() runs it.
class GameInput : public testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Match().versus = 0;
    Match().opponent = 0;
    Match().gameLevel = Normal;
    testing::ShowScreen(Playing);
    Match().matchStartTime = clock_.Now();
    clock_.Advance(2000);
    Match().now = clock_.Now();  // the next tick is due at once
    Pair(0, {0, kMid, 1}, {1, kMid, 1});
    Pair(1, {0, kMid, 1}, {1, kMid, 1});
    sound_.Clear();
  }

  void Pair(int p, PieceBlock b0, PieceBlock b1) {
    Piece& piece = Match().players[p].piece;
    piece = Piece{};
    piece.block[0] = b0;
    piece.block[1] = b1;
    piece.colour[0] = Red;
    piece.colour[1] = Blue;
  }
  Piece& PieceOf(int p) { return Match().players[p].piece; }
  // The next tick of the match, with the commands the input has taken since the last one.
  void Tick() { Run(kTickMs); }
  int32_t& Cell(int p, int x, int h, int z) { return Match().players[p].board.cells[x][h][z]; }

  void Key(int32_t code, int joystick = platform::kNoJoystick) {
    testing::SendInput(platform::KeyDown{code, joystick});
  }
  void MouseTo(int x, int y) {
    platform::SetCursorPos(x, y);
    testing::SendInput(platform::MouseMotion{{x, y}});
  }
  void Stick(int device, const platform::JoyState& state) {
    testing::SendInput(platform::JoystickRead{device, state});
  }
  // The match screen over a title, with the demo's screen over it for the attract demo.
  void ShowMatch(bool demo) {
    testing::ShowScreen(Playing);
    if (demo) menus::Screens().Push(menus::MakeDemoScreen(menus::Screens().Top()));
  }
  // How many screens stand over the match screen (the pause, the page over it).
  size_t OverMatch() const { return menus::Screens().Depth() - 2; }
  void EndMatch(uint32_t agoMs) {
    Match().over = 1;
    Match().overTime = clock_.Now();
    clock_.Advance(agoMs);
  }
  // How far player p's view has turned about the vertical since `from` (radians, -pi..pi).
  float TurnedSince(int p, float from) {
    float d = Heading(p) - from;
    while (d > 3.14159265f) d -= 2 * 3.14159265f;
    while (d < -3.14159265f) d += 2 * 3.14159265f;
    return d;
  }
  // The horizontal angle of the view of player p, in radians.
  float Heading(int p) {
    platform::Vec3 v = Match().players[p].camera.eye - Match().players[p].camera.target;
    return std::atan2(v.x, v.z);
  }
  float Elevation(int p) {
    platform::Vec3 v = Match().players[p].camera.eye - Match().players[p].camera.target;
    return std::atan2(v.y, std::hypot(v.x, v.z));
  }
};

bool SamePlace(const PieceBlock& a, const PieceBlock& b) {
  return a.x == b.x && a.height == b.height && a.z == b.z;
}

TEST_F(GameInput, NothingCountsInTheFirstTwoSeconds) {
  Match().matchStartTime = clock_.Now() - 1999;
  Config().Fullscreen = 0;
  platform::SetKeyHeld(vk::RButton, true);
  Camera camera = Match().players[0].camera;
  Key(vk::F1);
  Key(vk::Escape);
  Key('A');
  Key(vk::LButton);
  MouseTo(700, 500);
  platform::JoyState pushed;
  pushed.lX = 1000;
  Config().players[0].UseJoystick = 1;
  Stick(0, pushed);
  Config().players[0].UseJoystick = 0;
  EXPECT_EQ(AppScreen().load(), Playing);
  EXPECT_EQ(Match().paused, 0);
  EXPECT_EQ(PieceOf(0).block[0].x, 0);
  EXPECT_EQ(Match().players[0].camera.eye, camera.eye);
  EXPECT_EQ(menus::LastCursorX(), 0) << "the cursor is not even remembered";
  EXPECT_TRUE(sound_.Calls().empty());
  const TickCommands taken = menus::NextTickCommands();
  EXPECT_EQ(taken.board[0].count, 0) << "no move and no camera turn waits for the next tick";
  EXPECT_EQ(taken.board[1].count, 0);
  clock_.Advance(1);
  Key(vk::F1);
  EXPECT_EQ(Match().paused, 1);
}

TEST_F(GameInput, MovesFollowTheInitialCamera) {
  struct Case {
    int32_t key;
    int dx, dz;
  };
  // 1P's defaults: W forward, S back, A left, D right. The initial camera looks along +z.
  for (Case c : {Case{'W', 0, 1}, Case{'S', 0, -1}, Case{'A', -1, 0}, Case{'D', 1, 0}}) {
    SCOPED_TRACE(static_cast<char>(c.key));
    // A pair across the move, in the middle of the floor.
    if (c.dx != 0) {
      Pair(0, {1, kMid, 0}, {1, kMid, 1});
    } else {
      Pair(0, {0, kMid, 1}, {1, kMid, 1});
    }
    Piece before = PieceOf(0);
    sound_.Clear();
    Key(c.key);
    EXPECT_TRUE(SamePlace(PieceOf(0).block[0], before.block[0])) << "not before the next tick";
    EXPECT_TRUE(sound_.Effects().empty());
    Tick();
    for (int b = 0; b < 2; ++b) {
      EXPECT_EQ(PieceOf(0).block[b].x, before.block[b].x + c.dx);
      EXPECT_EQ(PieceOf(0).block[b].z, before.block[b].z + c.dz);
      EXPECT_EQ(PieceOf(0).block[b].height, kMid);
    }
    EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{kMove}));
  }
}

TEST_F(GameInput, AQuarterTurnOfTheCameraSwapsTheAxes) {
  const Camera initial = Match().players[0].camera;
  menus::TurnCamera(0, 3.14159265f / 2, 0.0f);  // looking along +x from the next tick
  EXPECT_EQ(Match().players[0].camera.eye, initial.eye) << "the view turns at the next tick";
  Tick();
  EXPECT_NEAR(TurnedSince(0, std::atan2(1.0f, -49.0f)), 3.14159265f / 2, 1e-4);
  Pair(0, {0, kMid, 1}, {0, kMid, 2});
  Key('W');
  Tick();
  EXPECT_EQ(PieceOf(0).block[0].x, 1);
  EXPECT_EQ(PieceOf(0).block[1].x, 1);
  Key('A');  // left is now +z... block 1 is at the far wall
  Tick();
  EXPECT_EQ(PieceOf(0).block[0].z, 1);
  Key('D');
  Tick();
  EXPECT_EQ(PieceOf(0).block[0].z, 0);
  EXPECT_EQ(PieceOf(0).block[1].z, 1);
  Key('A');
  Tick();
  EXPECT_EQ(PieceOf(0).block[1].z, 2);
}

TEST_F(GameInput, RefusedMovesMoveNeitherBlockAndStaySilent) {
  struct Case {
    const char* what;
    PieceBlock b0, b1;
    int32_t key;
    Placed blocker;  // height -1: none
  };
  const Case cases[] = {
      {"left wall", {0, kMid, 1}, {1, kMid, 1}, 'A', {0, -1, 0}},
      {"right wall", {1, kMid, 1}, {2, kMid, 1}, 'D', {0, -1, 0}},
      {"far wall", {1, kMid, 1}, {1, kMid, 2}, 'W', {0, -1, 0}},
      {"near wall", {1, kMid, 0}, {2, kMid, 0}, 'S', {0, -1, 0}},
      {"block ahead of block 1", {0, kMid, 1}, {1, kMid, 1}, 'D', {2, kMid, 1}},
      {"block beside block 0", {0, kMid, 1}, {1, kMid, 1}, 'W', {0, kMid, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Match().players[0].board = Board{};
    if (c.blocker.height >= 0) Cell(0, c.blocker.x, c.blocker.height, c.blocker.z) = Jama;
    Pair(0, c.b0, c.b1);
    sound_.Clear();
    Key(c.key);
    Tick();
    EXPECT_TRUE(SamePlace(PieceOf(0).block[0], c.b0));
    EXPECT_TRUE(SamePlace(PieceOf(0).block[1], c.b1));
    EXPECT_TRUE(sound_.Effects().empty());
  }
}

TEST_F(GameInput, ASplitPairMovesItsFreeBlockButNeitherTurnsNorSwaps) {
  // Block 1 has landed on the floor (it is in the board now); block 0 is still falling above.
  Pair(0, {0, kMid, 1}, {1, 0, 1});
  PieceOf(0).landed[1] = 1;
  Cell(0, 1, 0, 1) = Blue;
  for (int32_t key : {int32_t{'E'}, int32_t{'Q'}, vk::LButton}) Key(key);
  Tick();
  EXPECT_TRUE(SamePlace(PieceOf(0).block[0], {0, kMid, 1}));
  EXPECT_TRUE(SamePlace(PieceOf(0).block[1], {1, 0, 1}));
  EXPECT_TRUE(sound_.Effects().empty());
  Key('D');
  Tick();
  EXPECT_TRUE(SamePlace(PieceOf(0).block[0], {1, kMid, 1}));
  EXPECT_TRUE(SamePlace(PieceOf(0).block[1], {1, 0, 1}));
  // The landed block itself is part of the board and blocks its own pair.
  Pair(0, {0, 0, 1}, {1, 0, 1});
  PieceOf(0).landed[1] = 1;
  Key('D');
  Tick();
  EXPECT_EQ(PieceOf(0).block[0].x, 0);
}

TEST_F(GameInput, TurnsGoAQuarterAroundThePivot) {
  struct Case {
    int rx, rz;
    int cwX, cwZ;
    int ccwX, ccwZ;
  };
  const Case cases[] = {
      {1, 0, 0, -1, 0, 1},
      {0, -1, -1, 0, 1, 0},
      {-1, 0, 0, 1, 0, -1},
      {0, 1, 1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    for (bool cw : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.rx << "," << c.rz << (cw ? " cw" : " ccw"));
      Pair(0, {1, kMid, 1}, {1 + c.rx, kMid, 1 + c.rz});
      sound_.Clear();
      Key(cw ? 'E' : 'Q');
      Tick();
      EXPECT_TRUE(SamePlace(PieceOf(0).block[0], {1, kMid, 1}));
      EXPECT_EQ(PieceOf(0).block[1].x - 1, cw ? c.cwX : c.ccwX);
      EXPECT_EQ(PieceOf(0).block[1].z - 1, cw ? c.cwZ : c.ccwZ);
      EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{kMove}));
    }
  }
}

TEST_F(GameInput, TurnsIntoAWallOrABlockAreRefusedWithoutAKick) {
  Pair(0, {0, kMid, 0}, {1, kMid, 0});
  Key('E');  // block 1 would go to z = -1
  Tick();
  EXPECT_TRUE(SamePlace(PieceOf(0).block[1], {1, kMid, 0}));
  EXPECT_TRUE(SamePlace(PieceOf(0).block[0], {0, kMid, 0}));
  Pair(0, {1, kMid, 1}, {2, kMid, 1});
  Cell(0, 1, kMid, 0) = Green;
  Key('E');
  Tick();
  EXPECT_TRUE(SamePlace(PieceOf(0).block[1], {2, kMid, 1}));
  EXPECT_TRUE(sound_.Effects().empty());
  Key('Q');  // the other way is free
  Tick();
  EXPECT_TRUE(SamePlace(PieceOf(0).block[1], {1, kMid, 2}));
}

TEST_F(GameInput, SwapExchangesThePlacesAndKeepsTheColours) {
  Pair(0, {0, kMid, 1}, {1, kMid, 1});
  Key(vk::LButton);
  Tick();
  EXPECT_TRUE(SamePlace(PieceOf(0).block[0], {1, kMid, 1}));
  EXPECT_TRUE(SamePlace(PieceOf(0).block[1], {0, kMid, 1}));
  EXPECT_EQ(PieceOf(0).colour[0], Red);
  EXPECT_EQ(PieceOf(0).colour[1], Blue);
  EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{kMove}));
}

TEST_F(GameInput, BindingsPickThePlayerAndTheDevice) {
  Match().versus = 1;
  Match().opponent = 0;  // 2P is a person on joystick 0 (the defaults)
  Key(2, Joystick(0));  // 2P's MoveLeft button
  Tick();
  EXPECT_EQ(PieceOf(1).block[0].x, 0) << "at the wall";
  Key(3, Joystick(0));  // MoveRight
  Tick();
  EXPECT_EQ(PieceOf(1).block[0].x, 1);
  EXPECT_EQ(PieceOf(0).block[0].x, 0) << "1P is on the keyboard";
  Key(3);               // a keyboard key with 2P's button number does nothing
  Key(3, Joystick(1));  // the second device belongs to nobody while 1P uses the keyboard
  Tick();
  EXPECT_EQ(PieceOf(0).block[0].x, 0);
  EXPECT_EQ(PieceOf(1).block[0].x, 1);
  // Against the computer, board 1 takes no input at all.
  Match().opponent = 3;
  Key(2, Joystick(0));
  Tick();
  EXPECT_EQ(PieceOf(1).block[0].x, 1);
  // One key bound for both keyboard players moves both pairs.
  Match().opponent = 0;
  Config().players[1] = Config().players[0];
  Pair(1, {0, kMid, 1}, {1, kMid, 1});
  Key('D');
  Tick();
  EXPECT_EQ(PieceOf(0).block[0].x, 1);
  EXPECT_EQ(PieceOf(1).block[0].x, 1);
}

TEST_F(GameInput, SinglePlayTakesNoInputForBoardOne) {
  Config().players[1] = Config().players[0];
  Key('D');
  Tick();
  EXPECT_EQ(PieceOf(0).block[0].x, 1);
  EXPECT_EQ(PieceOf(1).block[0].x, 0);
}

TEST_F(GameInput, JamaFallingLocksOutOnlyThatPlayer) {
  Match().versus = 1;
  Config().players[1] = Config().players[0];
  Match().players[0].jamaFalling = 1;
  Key('D');
  Tick();
  // Nor is the key kept for later: once the jama has landed the pair stays where it was.
  Match().players[0].jamaFalling = 0;
  Tick();
  EXPECT_EQ(PieceOf(0).block[0].x, 0);
  EXPECT_EQ(PieceOf(1).block[0].x, 1);
}

TEST_F(GameInput, PauseHoldsEverythingButF1AndShiftsTheVersusTimer) {
  for (uint8_t versus : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(versus));
    Match().versus = versus;
    uint32_t start = Match().matchStartTime;
    Key(vk::F1);
    EXPECT_EQ(Match().paused, 1);
    clock_.Advance(1500 - kTickMs);
    Key('D');
    Key(vk::Escape);
    Tick();  // 1500 ms into the pause
    EXPECT_EQ(PieceOf(0).block[0].x, 0);
    EXPECT_EQ(AppScreen().load(), Playing);
    Key(vk::F1);
    EXPECT_EQ(Match().paused, 0);
    EXPECT_EQ(Match().matchStartTime, versus ? start + 1500 : start);
    Match().matchStartTime = start;
  }
}

// The how-to-play page opens over a pause with H; any key closes it, F1 also goes on playing.
TEST_F(GameInput, HOpensTheHowToPlayPageOverThePause) {
  Key('H');
  EXPECT_EQ(OverMatch(), 0u) << "H opens nothing while the match runs";
  Key(vk::F1);
  EXPECT_EQ(OverMatch(), 1u) << "the pause";
  Key('H', Joystick(0));
  EXPECT_EQ(OverMatch(), 1u) << "joystick button 72 is not the H key";
  Key('H');
  EXPECT_EQ(OverMatch(), 2u) << "the page over the pause";
  Key('D');
  EXPECT_EQ(OverMatch(), 1u);
  Tick();
  EXPECT_EQ(PieceOf(0).block[0].x, 0) << "the key that closes the page moves nothing";
  EXPECT_EQ(Match().paused, 1);
  Key('H');
  Key(vk::F1);
  EXPECT_EQ(Match().paused, 0);
  EXPECT_EQ(OverMatch(), 0u);
  Key(vk::F1);
  EXPECT_EQ(OverMatch(), 1u) << "a new pause starts without the page";
  EXPECT_EQ(AppScreen().load(), Playing);
}

TEST_F(GameInput, LosingTheFocusPausesASingleModeMatchOnly) {
  struct Case {
    const char* what;
    uint8_t versus;
    bool demo;
    bool over;
    uint8_t pausedAfter;
    uint32_t sinceStart = 2000;
  };
  const Case cases[] = {
      {"single", 0, false, false, 1},
      {"single, in the first two seconds, when keys do not count yet", 0, false, false, 1, 0},
      {"versus: the other player may be playing", 1, false, false, 0},
      {"the demonstration", 0, true, false, 0},
      {"a finished match", 0, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Match().matchStartTime = clock_.Now() - c.sinceStart;
    Match().versus = c.versus;
    Match().demoStart = c.demo ? clock_.Now() : 0;
    Match().over = c.over ? 1 : 0;
    Match().paused = 0;
    ShowMatch(c.demo);
    testing::SendInput(platform::FocusLost{});
    EXPECT_EQ(Match().paused, c.pausedAfter);
    EXPECT_EQ(OverMatch(), c.demo ? 1u : c.pausedAfter) << "the pause screen comes with it";
    EXPECT_EQ(AppScreen().load(), Playing);
  }
  // A match already paused stays paused; F1 goes on as before.
  Match().versus = 0;
  Match().demoStart = 0;
  Match().over = 0;
  Match().paused = 0;
  ShowMatch(false);
  Key(vk::F1);
  testing::SendInput(platform::FocusLost{});
  EXPECT_EQ(Match().paused, 1);
  EXPECT_EQ(OverMatch(), 1u);
  Key(vk::F1);
  EXPECT_EQ(Match().paused, 0);
  EXPECT_EQ(OverMatch(), 0u);
}

TEST_F(GameInput, F1AfterTheEndNeverPauses) {
  Match().versus = 1;
  EndMatch(999);
  Key(vk::F1);
  EXPECT_EQ(Match().paused, 0);
  clock_.Advance(1);
  Key(vk::F1);  // versus: any key but Enter and Escape is ignored
  EXPECT_EQ(Match().paused, 0);
  EXPECT_EQ(AppScreen().load(), Playing);
  Match().versus = 0;
  Key(vk::F1);  // single: any key leaves
  EXPECT_EQ(Match().paused, 0);
  EXPECT_EQ(AppScreen().load(), Title);
}

TEST_F(GameInput, VersusEndOffersARematchWithEnterAndTheTitleWithEscape) {
  Match().versus = 1;
  Match().opponent = 2;
  Match().gameLevel = Hard;
  EndMatch(500);
  Key(vk::Return);
  EXPECT_EQ(Match().over, 1) << "too early";
  clock_.Advance(500);
  Key('D');
  Key(1, Joystick(0));
  EXPECT_EQ(Match().over, 1);
  EXPECT_EQ(AppScreen().load(), Playing);
  Key(vk::Return);
  EXPECT_EQ(Match().over, 0);
  EXPECT_EQ(Match().matchStartTime, clock_.Now());
  EXPECT_EQ(AppScreen().load(), Playing);
  EXPECT_EQ(Match().opponent, 2);
  EXPECT_EQ(Match().gameLevel, Hard);
  EXPECT_EQ(sound_.LastMusic(), testing::kPlayMusic);
  // The new match's start delay, a fresh end, and Escape at once: back to the title.
  Run(2000);
  Match().over = 1;
  Match().overTime = clock_.Now();
  dynamic_cast<menus::MenuScreen&>(menus::Screens().At(0)).cursor = 3;  // the title under it
  Match().tempoRaised = 1;
  sound_.Clear();
  Key(vk::Escape);
  EXPECT_EQ(AppScreen().load(), Title);
  EXPECT_EQ(menus::Screens().Depth(), 1u);
  EXPECT_EQ(testing::MenuCursor(), 0);
  EXPECT_EQ(Match().titleIdleStart, clock_.Now());
  EXPECT_EQ(sound_.Effects(), (std::vector<int32_t>{kCancel}));
  EXPECT_EQ(sound_.LastMusic(), kMenuMusic);
  EXPECT_EQ(sound_.Tempos(), (std::vector<float>{1.0f}));
  EXPECT_EQ(Match().tempoRaised, 0);
}

TEST_F(GameInput, SingleEscapeOffersTheScore) {
  struct Case {
    uint32_t score;
    int32_t screen;
    int32_t music;
  };
  for (Case c : {Case{0, Title, kMenuMusic}, Case{1234, RankIn, kRankInMusic}}) {
    SCOPED_TRACE(c.score);
    rules::ResetRanking();
    testing::ShowScreen(Playing);
    Match().score = c.score;
    Match().gameLevel = VeryHard;
    sound_.Clear();
    Key(vk::Escape);
    EXPECT_EQ(AppScreen().load(), c.screen);
    EXPECT_EQ(sound_.LastMusic(), c.music);
    EXPECT_EQ(rules::TopScore(VeryHard), c.score);
    if (c.screen == RankIn) {
      EXPECT_EQ(rules::RankInIndex(), 0);
    }
  }
}

TEST_F(GameInput, SingleEndLeavesWithAnyKeyFromAnyDeviceAfterASecond) {
  Match().score = 50;
  EndMatch(999 - kTickMs);
  Key('D');
  Tick();  // 999 ms after the end
  EXPECT_EQ(AppScreen().load(), Playing);
  EXPECT_EQ(PieceOf(0).block[0].x, 0) << "no piece control after the end";
  clock_.Advance(1);
  Key(7, Joystick(0));
  EXPECT_EQ(AppScreen().load(), RankIn);
}

// Any key, from any device, after the demo match's start guard: the title it started from is
// back, its cursor where it was.
TEST_F(GameInput, AnyKeyEndsTheDemo) {
  struct Case {
    const char* what;
    int32_t key;
    int joystick;
  };
  for (const Case& c : {Case{"a key", 'K', platform::kNoJoystick},
                        Case{"a mouse button", vk::RButton, platform::kNoJoystick},
                        Case{"a joystick button", 5, Joystick(1)}}) {
    SCOPED_TRACE(c.what);
    Match().versus = 1;
    Match().opponent = 4;
    Match().matchStartTime = clock_.Now() - 2000;
    Match().demoStart = clock_.Now();
    menus::ScreenStack& stack = menus::Screens();
    stack.Reset(menus::MakeTitleScreen(menus::kTitleRanking));
    stack.Push(menus::MakeMatchScreen());
    stack.Push(menus::MakeDemoScreen(stack.Top()));
    sound_.Clear();
    clock_.Advance(300);
    Key(c.key, c.joystick);
    EXPECT_EQ(AppScreen().load(), Title);
    EXPECT_EQ(stack.Depth(), 1u);
    EXPECT_EQ(testing::MenuCursor(), menus::kTitleRanking);
    EXPECT_EQ(Match().titleIdleStart, clock_.Now());
    EXPECT_EQ(sound_.LastMusic(), kMenuMusic);
    EXPECT_EQ(sound_.Tempos(), (std::vector<float>{1.0f}));
  }
}

// For the first 2000 ms of each demo match a key is a leftover: the demo goes on.
TEST_F(GameInput, TheDemoTakesNoKeyInItsStartGuard) {
  menus::ScreenStack& stack = menus::Screens();
  stack.Reset(menus::MakeTitleScreen(0));
  Match().demoStart = clock_.Now();
  Match().matchStartTime = clock_.Now();
  stack.Push(menus::MakeMatchScreen());
  stack.Push(menus::MakeDemoScreen(stack.Top()));
  clock_.Advance(1999);
  Key('K');
  EXPECT_EQ(AppScreen().load(), Playing);
  EXPECT_EQ(stack.Depth(), 3u);
  clock_.Advance(1);
  Key('K');
  EXPECT_EQ(AppScreen().load(), Title);
}

TEST_F(GameInput, MouseCameraTurnsOnlyWhileTheMoveButtonIsHeld) {
  Config().Fullscreen = 0;
  MouseTo(400, 300);
  float heading = Heading(0);
  MouseTo(500, 300);  // not held: remembered, not turned
  Tick();
  EXPECT_FLOAT_EQ(Heading(0), heading);
  platform::SetKeyHeld(vk::RButton, true);
  MouseTo(600, 300);
  Tick();
  EXPECT_NEAR(TurnedSince(0, heading), 100 * 0.005f, 1e-4);
  float elevation = Elevation(0);
  MouseTo(600, 310);
  Tick();
  EXPECT_NEAR(Elevation(0) - elevation, -10 * 0.005f, 1e-3);  // down the screen looks up
  MouseTo(1000, 700);  // windowed: the cursor may go anywhere
  EXPECT_EQ(menus::LastCursorX(), 1000);
  EXPECT_EQ(menus::LastCursorY(), 700);
}

TEST_F(GameInput, FullScreenPutsTheCursorBackWithoutTurningByTheJump) {
  Config().Fullscreen = 1;
  platform::SetKeyHeld(vk::RButton, true);
  MouseTo(600, 400);
  Tick();
  float heading = Heading(0);
  MouseTo(800, 400);  // beyond the central region: turns by the move, then re-centres
  Tick();
  EXPECT_NEAR(TurnedSince(0, heading), 200 * 0.005f, 1e-4);
  EXPECT_EQ(menus::LastCursorX(), 512);
  EXPECT_EQ(menus::LastCursorY(), 384);
  EXPECT_EQ(platform::GetCursorPos().x, 512);
  EXPECT_EQ(platform::GetCursorPos().y, 384);
  heading = Heading(0);
  MouseTo(520, 384);
  Tick();
  EXPECT_NEAR(TurnedSince(0, heading), 8 * 0.005f, 1e-4);
  MouseTo(768, 576);  // the edges of the region are inside
  EXPECT_EQ(menus::LastCursorX(), 768);
}

TEST_F(GameInput, MouseBelongsToTheFirstMousePlayerOnly) {
  Config().Fullscreen = 0;
  Config().players[0].CameraUseMouse = 0;  // 1P on camera keys, 2P on a joystick
  platform::SetKeyHeld(vk::RButton, true);
  MouseTo(700, 500);
  EXPECT_EQ(menus::LastCursorX(), 0) << "nobody's mouse: not even remembered";
  Match().versus = 1;
  Config().players[1] = DefaultControls(0);  // 2P on keyboard and mouse
  float heading = Heading(1);
  MouseTo(750, 500);
  Tick();
  EXPECT_EQ(menus::LastCursorX(), 750);
  EXPECT_NE(Heading(1), heading);
  EXPECT_FLOAT_EQ(Heading(0), std::atan2(1.0f, -49.0f));
}

TEST_F(GameInput, JoystickCameraByStickOrButtons) {
  Match().versus = 1;  // 2P on joystick 0 (defaults), a person
  struct Case {
    int32_t mode;
    platform::JoyState state;
    float yaw, pitch;
  };
  platform::JoyState first, second, buttons;
  first.lX = -1000;
  first.lY = 500;
  second.lZ = 400;
  second.lRz = -1000;
  buttons.rgbButtons[13] = 0x80;  // 2P's camera left
  buttons.rgbButtons[11] = 0x80;  // camera up
  const Case cases[] = {
      {1, first, 1000 * 0.00005f, -500 * 0.00002f},
      {2, second, 400 * 0.00005f, 1000 * 0.00002f},
      {0, buttons, -0.05f, 0.05f},
      {0, platform::JoyState{}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Config().players[1].CameraUseMouse = c.mode;
    Match().players[1].camera = Camera{};
    Camera expected = Camera{};
    TurnView(expected, c.yaw, c.pitch, Match().cameraUp);
    Stick(0, c.state);
    Tick();
    EXPECT_NEAR(Match().players[1].camera.eye.x, expected.eye.x, 1e-4);
    EXPECT_NEAR(Match().players[1].camera.eye.y, expected.eye.y, 1e-4);
    EXPECT_NEAR(Match().players[1].camera.eye.z, expected.eye.z, 1e-4);
  }
}

TEST_F(GameInput, JoystickCameraIgnoredWhenItBelongsToNobodyOrThePlayIsHeld) {
  Match().versus = 1;
  platform::JoyState pushed;
  pushed.lX = 1000;
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(Match().players[1].camera.eye, Camera{}.eye) << what;
    EXPECT_EQ(Match().players[0].camera.eye, Camera{}.eye) << what;
  };
  Stick(1, pushed);
  Tick();
  unchanged("device 1 while 1P uses the keyboard");
  Match().paused = 1;
  Stick(0, pushed);
  Tick();
  unchanged("paused");
  Match().paused = 0;
  Match().players[1].jamaFalling = 1;
  Stick(0, pushed);
  Tick();
  Match().players[1].jamaFalling = 0;
  Tick();  // nor kept for after the jama
  unchanged("jama falling on 2P");
  Config().players[1].UseJoystick = 0;
  Stick(0, pushed);
  Tick();
  unchanged("nobody uses a joystick");
  Config().players[1].UseJoystick = 1;
  Stick(2, pushed);
  Tick();
  unchanged("a device the game has no slot for");
  Stick(-1, pushed);
  Tick();
  unchanged("no device");
  Stick(0, pushed);
  Tick();
  EXPECT_NE(Match().players[1].camera.eye, Camera{}.eye);
}

}  // namespace
}  // namespace velmora::rules

namespace velmora::rules {
namespace {

// A real match with keys arriving between its ticks: the pair never leaves the floor or overlaps
// a block, whatever the keys do to it while it falls and lands.
TEST_F(GameInput, KeysDuringARunningMatchKeepThePairOnTheBoard) {
  Match().random.Seed(7);
  Match().gameLevel = Easy;
  StartMatch();
  Run(2000);
  const int32_t keys[] = {'A', 'E', 'W', 'D', 'Q', 'S', vk::LButton, 'D', 'W', 'E'};
  int locks = 0;
  uint32_t lastSpawn = 0;
  for (int step = 0; step < 600 && !Match().over; ++step) {
    Key(keys[step % 10]);
    if (step % 7 == 0) platform::SetKeyHeld(vk::Space, step % 14 == 0);
    Run(45);
    const Piece& piece = Match().players[0].piece;
    if (piece.spawnTime != lastSpawn) {
      lastSpawn = piece.spawnTime;
      ++locks;
    }
    for (int b = 0; b < 2; ++b) {
      const PieceBlock& block = piece.block[b];
      ASSERT_TRUE(block.x >= 0 && block.x < kBoardWidth && block.z >= 0 && block.z < kBoardDepth)
          << "step " << step;
      if (!piece.landed[b]) {
        EXPECT_EQ(Cell(0, block.x, block.height, block.z), Empty) << "step " << step;
      }
    }
  }
  platform::SetKeyHeld(vk::Space, false);
  EXPECT_GT(locks, 5) << "pairs kept coming";
  EXPECT_GT(sound_.Effects().size(), 10u);
}

}  // namespace
}  // namespace velmora::rules

namespace velmora::rules {
namespace {

TEST_F(GameInput, LeavingAMatchRestartsTheTitleIdlePeriod) {
  Match().gameLevel = Easy;
  StartMatch();
  Run(3000);
  Key(vk::Escape);
  ASSERT_EQ(AppScreen().load(), Title);
  uint32_t left = clock_.Now();
  while (clock_.Now() - left < 10000) {
    clock_.Advance(16);
    menus::Screens().AfterFrame(clock_.Now());
    ASSERT_EQ(AppScreen().load(), Title) << clock_.Now() - left << " ms after leaving";
  }
  clock_.Advance(16);
  menus::Screens().AfterFrame(clock_.Now());  // the title's attract timer, after its frame
  EXPECT_EQ(AppScreen().load(), Playing) << "the demo starts after 10 s without a key";
  EXPECT_EQ(menus::Screens().Depth(), 3u) << "the demo over its match over the title";
  EXPECT_NE(Match().demoStart, 0u);
}

}  // namespace
}  // namespace velmora::rules

namespace velmora::rules {
namespace {

// One pad whose buttons in `held` read as pressed.
struct HeldButtons final : rules::JoystickSource {
  std::vector<int32_t> held;
  uint8_t JoystickButton(int32_t device, int32_t button) const override {
    return device == 0 && std::find(held.begin(), held.end(), button) != held.end() ? 0x80 : 0;
  }
  int32_t DeviceCount() const override { return 1; }
};

// What a player holds becomes the held bits of each tick: step-down and drop from the keys or the
// pad's buttons, the camera keys only for a keyboard player who turns the view by keys, and
// nothing for a board the computer plays.
TEST_F(GameInput, HeldKeysAndButtonsBecomeTheTicksHeldBits) {
  using rules::kHoldCameraLeft;
  using rules::kHoldCameraUp;
  using rules::kHoldDrop;
  using rules::kHoldStepDown;
  struct Case {
    const char* name;
    int useJoystick;      // 1P's device
    int cameraUseMouse;   // 1P's camera mode
    bool versusComputer;  // board 1 is the computer's
    int board;            // whose bits are looked at
    uint8_t expected;
  };
  const Case cases[] = {
      {"keyboard, camera by keys", 0, 0, false, 0,
       kHoldStepDown | kHoldDrop | kHoldCameraUp | kHoldCameraLeft},
      {"keyboard, camera by mouse: the camera keys are not read", 0, 1, false, 0,
       kHoldStepDown | kHoldDrop},
      {"joystick: its buttons, not the keys", 1, 0, false, 0, kHoldStepDown},
      {"the computer's board holds nothing", 0, 0, true, 1, 0},
  };
  HeldButtons pads;
  rules::SetJoysticks(&pads);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config().players[0] = rules::ControlsForDevice(0, c.useJoystick != 0);
    Config().players[0].CameraUseMouse = c.cameraUseMouse;
    Config().players[1] = rules::ControlsForDevice(1, false);
    Match().versus = c.versusComputer ? 1 : 0;
    Match().opponent = c.versusComputer ? 3 : 0;
    const rules::PlayerControls& k = Config().players[0];
    const rules::PlayerControls& k2 = Config().players[1];
    // The keys of both players' keyboard sets are held, and the pad's step-down button.
    for (int32_t key : {k.MoveDown, k.MoveFall, k.CameraUp, k.CameraLeft, k2.MoveDown,
                        k2.MoveFall, k2.CameraUp}) {
      if (c.useJoystick == 0 || key != k.MoveDown) platform::SetKeyHeld(key, true);
    }
    pads.held = {rules::ControlsForDevice(0, true).MoveDown};
    EXPECT_EQ(menus::NextTickCommands().board[c.board].held, c.expected);
    platform::ReleaseAllKeys();
  }
  rules::SetJoysticks(nullptr);
  // A held camera key turns the view by the player's camera speed each tick.
  Config().players[1].CameraSpeed = 2.5f;
  EXPECT_FLOAT_EQ(menus::NextTickCommands().board[1].cameraStep, 0.005f);
}

}  // namespace
}  // namespace velmora::rules
