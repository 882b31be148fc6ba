// The in-game frame on the recording device: which board is shown and where it is presented,
// the block animations, the falling pair's markers, the HUD rules and the layer order.
#include "render/game_scene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "net/online_status.h"
#include "platform/d3dx_math.h"
#include "render/resources.h"
#include "render/support/scene_fixture.h"

namespace velmora::render {
namespace {

using namespace velmora::testing;

using rules::Match;

// Source rectangle of the jama icon, 64 by 64 texels. The tests below use it to pick jama sprites
// out of all the sprites of a frame, whatever size they are drawn at.
constexpr Rect kJamaIcon{448, 0, 512, 64};

// The two eyes differ so that a frame drawn from player 1's camera would give another view matrix.
// Three frames are needed because the versus alternation would show up from one frame to the next.
// A present without rectangles covers the whole window.
TEST_F(SceneTest, SingleModeShowsPlayerZeroOnEveryFrame) {
  Match().players[0].camera.eye = {10, 30, -40};
  Match().players[1].camera.eye = {-40, 30, 10};
  const platform::Mat4 view0 =
      platform::MatrixLookAtLH({10, 30, -40}, Match().players[0].camera.target, {0, 1, 0});
  for (int frame = 0; frame < 3; ++frame) {
    DrawFrame();
    // The view is the first transform a frame sets, so index 0 is the camera and the world
    // matrices of the meshes come later.
    EXPECT_EQ(device->CallsOf(GpuOp::SetTransform).at(0).matrix, view0) << frame;
    const GpuCall present = device->CallsOf(GpuOp::Present).at(0);
    EXPECT_FALSE(present.hasSource);
    EXPECT_FALSE(present.hasDestination);
  }
}

// A versus frame draws one player and presents one half, so the window is complete only after two
// frames. The order starts with player 1, and other tests here count on that when they draw once
// and expect player 1.
TEST_F(SceneTest, VersusAlternatesPlayersAndPresentsEachIntoItsHalf) {
  Match().versus = 1;
  Match().players[0].camera.eye = {10, 30, -40};
  Match().players[1].camera.eye = {-40, 30, 10};
  const int expectedPlayer[4] = {1, 0, 1, 0};
  for (int frame = 0; frame < 4; ++frame) {
    DrawFrame();
    const int p = expectedPlayer[frame];
    const rules::Camera& camera = Match().players[p].camera;
    EXPECT_EQ(device->CallsOf(GpuOp::SetTransform).at(0).matrix,
              platform::MatrixLookAtLH(camera.eye, camera.target, {0, 1, 0}));
    const GpuCall present = device->CallsOf(GpuOp::Present).at(0);
    // Only the middle 512 columns of the 1024 wide picture reach the window, at their own size: x
    // 256 to 768 goes to 0 to 512 for player 0 and to 512 to 1024 for player 1. Anything drawn
    // outside that strip is lost in versus.
    EXPECT_EQ(present.source, (Rect{256, 0, 768, 768}));
    EXPECT_EQ(present.destination, p == 0 ? (Rect{0, 0, 512, 768}) : (Rect{512, 0, 1024, 768}));
  }
}

TEST_F(SceneTest, TheMarkerSitsWhereTheBlockWouldComeToRest) {
  rules::Config().players[0].Marker = 1;
  rules::PlayerState& p = Match().players[0];
  // Cells 0 to 2 of column (2, 2) are filled, so a block falling there rests at level 3, while
  // column (0, 0) is empty and its block rests at level 0.
  for (int h = 0; h < 3; ++h) p.board.cells[2][h][2] = rules::Green;
  p.piece.block[0] = {0, 18, 0};
  p.piece.block[1] = {2, 18, 2};
  p.piece.colour[0] = rules::Red;
  p.piece.colour[1] = rules::Blue;
  DrawFrame();
  // Two colours that are not on the board keep the piece apart from the stack. Draws come back in
  // the order they were made, so index 0 is the falling block and index 1 its marker, told apart
  // by the marker's 0.4 scale.
  const auto red = BlockDraws(rules::Red);
  const auto blue = BlockDraws(rules::Blue);
  ASSERT_EQ(red.size(), 2u);  // the block and its marker
  ASSERT_EQ(blue.size(), 2u);
  EXPECT_FLOAT_EQ(red[1].matrix[0][0], 0.4f);
  EXPECT_NEAR(Where(red[1]).y, RestingY(0), 1e-4f);  // an empty column: on the floor
  EXPECT_NEAR(Where(blue[1]).y, RestingY(3), 1e-4f);
  EXPECT_NEAR(Where(red[0]).y, RestingY(18), 1e-4f);
  // The pivot frame is centred on block 0 without the breathing offsets.
  const auto pivot = MeshDraws("data\\cen.x");
  ASSERT_EQ(pivot.size(), 1u);
  // A cell is 2 units wide and high, so block 0 at level 18 puts the frame at y = 36. An exact
  // comparison works because no time-dependent offset is added here.
  EXPECT_EQ(Where(pivot[0]), platform::Vec3(0, 36, 0));
  EXPECT_FLOAT_EQ(pivot[0].matrix[0][0], 1.92f);

  rules::Config().players[0].Marker = 0;
  // A landed half belongs to the board from then on. The test puts no blue cell there, so a blue
  // draw could come only from the piece and would mean the block is drawn twice.
  p.piece.landed[1] = 1;
  DrawFrame();
  EXPECT_EQ(BlockDraws(rules::Red).size(), 1u);
  EXPECT_EQ(BlockDraws(rules::Blue).size(), 0u);  // a landed piece block is drawn as a cell
  EXPECT_EQ(BlockDraws(rules::Green).size(), 3u);
}

// The height follows from the time left: 500 ms / 50 = 10 levels, or 20 units above the rest, and
// 125 ms / 50 = 2.5 levels, or 5 units. The fall is therefore smooth and not in whole levels. Cell
// index 1 lies at x = 2 and z = 2, and neither changes during the drop.
TEST_F(SceneTest, ADroppingBlockHangsOneLevelPerFiftyMsAboveItsCell) {
  struct Case {
    uint32_t ahead;
    float levelsUp;
  };
  for (const Case c : {Case{500, 10.0f}, Case{125, 2.5f}}) {
    rules::PlayerState& p = Match().players[0];
    p.board.cells[1][0][1] = rules::Red;
    p.arriveTime[1][0][1] = now + c.ahead;
    DrawFrame();
    const auto red = BlockDraws(rules::Red);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_NEAR(Where(red[0]).y, RestingY(0) + 2.0f * c.levelsUp, 1e-3f) << c.ahead;
    EXPECT_EQ(Where(red[0]).x, 2.0f);
    EXPECT_EQ(Where(red[0]).z, 2.0f);
  }
}

// The squash halves with each level down from the block that arrived: at 100 ms the top loses 1/4
// of its height, the middle 1/8 and the bottom 1/16, which is the 100 / 1600 below.
TEST_F(SceneTest, AColumnSquashesMostAtItsTopHundredMsAfterAnArrival) {
  rules::PlayerState& p = Match().players[0];
  for (int h = 0; h < 3; ++h) p.board.cells[0][h][0] = rules::Yellow;
  p.arriveTime[0][2][0] = now - 100;
  // The blocks of the column, lowest first (they are drawn nearest the eye first).
  auto column = [&] {
    auto draws = BlockDraws(rules::Yellow);
    std::sort(draws.begin(), draws.end(),
              [&](const auto& a, const auto& b) { return Where(a).y < Where(b).y; });
    return draws;
  };
  DrawFrame();
  const auto yellow = column();
  ASSERT_EQ(yellow.size(), 3u);
  // The top block flattens to three quarters; each block sinks by the squash of those below.
  EXPECT_NEAR(VerticalScale(yellow[2]), 0.91f * 0.75f, 1e-5f);
  EXPECT_NEAR(VerticalScale(yellow[0]), 0.91f * (1.0f - 100.0f / 1600.0f), 1e-5f);
  // The sum includes the top block's own quarter as well as the shares of the two below: 2 *
  // 0.4375 = 0.875 units under its normal place.
  EXPECT_NEAR(Where(yellow[2]).y, RestingY(2) - 2.0f * (0.0625f + 0.125f + 0.25f), 1e-4f);
  clock.Advance(150);  // 250 ms after the arrival: at rest again
  // The fixture's now is a copy of the clock, so it must be read again after each Advance, or the
  // expected pulse would belong to an earlier moment.
  now = clock.Now();
  DrawFrame();
  EXPECT_NEAR(VerticalScale(column()[2]), 0.91f * PulseNow(), 1e-5f);
}

TEST_F(SceneTest, DeletedCellsBlinkThenHideWhileTheirBubblesRise) {
  struct Case {
    uint32_t sinceDelete;
    uint32_t nowMod100;
    bool cellShown;
    bool bubbles;
  };
  // The rows stand on both sides of each limit. Up to and including 200 ms the cell blinks with
  // the clock, hidden at 20 and shown at 70 of each 100 ms; from 201 to 700 it is hidden and has
  // bubbles; at 701 it is drawn again, because the mark and the cell are still on the board.
  const Case cases[] = {
      {100, 20, false, false}, {100, 70, true, false}, {200, 70, true, false},
      {201, 70, false, true},  {700, 70, false, true}, {701, 20, true, false},
  };
  for (const Case& c : cases) {
    // The clock is moved first, since lastDeleteTime is computed from now and has to match the
    // frame that is drawn.
    AdvanceToResidue(100, c.nowMod100);
    rules::PlayerState& p = Match().players[0];
    p.board.cells[1][4][1] = rules::Mizu;
    p.deleteMark[1][4][1] = 1;
    p.board.cells[0][0][0] = rules::Mizu;  // not marked: always drawn
    p.lastDeleteTime = now - c.sinceDelete;
    DrawFrame();
    // The unmarked cell gives the constant 1. The count must leave out the small pieces of the
    // burst, which are drawn with the same block mesh after the flash.
    EXPECT_EQ(WholeBlocks(rules::Mizu), c.cellShown ? 2u : 1u) << c.sinceDelete;
    // Four bubbles around each marked cell.
    EXPECT_EQ(QuadDraws("data\\bubble.dds").size(), c.bubbles ? 4u : 0u) << c.sinceDelete;
  }
}

TEST_F(SceneTest, BubblesStartAtTheCellCentreAndFaceTheCamera) {
  rules::PlayerState& p = Match().players[0];
  p.board.cells[1][4][1] = rules::Mizu;
  p.deleteMark[1][4][1] = 1;
  p.lastDeleteTime = now - 250;  // moving straight out: 0.25 units along z
  DrawFrame();
  const auto bubbles = QuadDraws("data\\bubble.dds");
  ASSERT_EQ(bubbles.size(), 4u);
  // Cell (1, 4, 1) times the 2 unit cell size.
  const platform::Vec3 centre(2, 8, 2);
  const platform::Vec3 expected[4] = {
      centre + platform::Vec3(0, 0, 0.25f), centre + platform::Vec3(0, 0, -0.25f),
      centre + platform::Vec3(0.25f, 0, 0), centre + platform::Vec3(-0.25f, 0, 0)};
  const platform::Vec3 towardEye = glm::normalize(p.camera.eye - p.camera.target);
  for (int i = 0; i < 4; ++i) {
    const GpuCall& b = bubbles[i];
    const platform::Vec3 at = Where(b);
    EXPECT_NEAR(glm::length(at - expected[i]), 0.0f, 1e-4f) << i;
    // The quad's own z axis (row 2 of its world) points along the view line.
    const platform::Vec3 facing(b.matrix[2][0], b.matrix[2][1], b.matrix[2][2]);
    // The row also carries the quad's scale, so it is normalized before the angle is compared. A
    // dot product of 1 means facing the eye, and -1 would be a quad seen from behind.
    EXPECT_NEAR(glm::dot(glm::normalize(facing), towardEye), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(b.material.diffuse.a, 1.0f);
  }
}

// The well's faint outline: its four upright edges from the floor to the rim, its rim and the
// floor grid; and with the marker on, a drop line from each falling block down to its rest.
TEST_F(SceneTest, TheWellHasFaintEdgesAFloorGridAndADropLine) {
  rules::PlayerState& p = Match().players[0];
  // Column (0, 0) is empty and column (1, 0) is five high, so the two drop lines end at different
  // levels. No cell is marked as deleted, because the deletion flash uses the same mask texture
  // and would be counted as a strip.
  p.piece.block[0] = {0, 18, 0};
  p.piece.block[1] = {1, 18, 0};
  for (int h = 0; h < 5; ++h) p.board.cells[1][h][0] = rules::Green;
  struct Strip {
    platform::Vec3 from, along;
  };
  auto strips = [&] {
    std::vector<Strip> all;
    for (const GpuCall& q : QuadDraws("data\\mask.png")) {
      EXPECT_GT(q.material.diffuse.a, 0.0f);
      EXPECT_LT(q.material.diffuse.a, 0.5f) << "faint";
      // Row 0 of the world matrix is the strip's long axis with its length, so from plus along is
      // the far end.
      all.push_back({Where(q), {q.matrix[0][0], q.matrix[0][1], q.matrix[0][2]}});
    }
    return all;
  };
  for (int marker : {0, 1}) {
    SCOPED_TRACE(marker);
    rules::Config().players[0].Marker = marker;
    DrawFrame();
    int uprights = 0, rims = 0, floor = 0, drops = 0;
    for (const Strip& s : strips()) {
      const bool upright = std::fabs(s.along.x) < 1e-4f && std::fabs(s.along.z) < 1e-4f;
      // Edges and drop lines are both vertical and differ only in length: an edge runs the full
      // height, 39.97 units, and a drop line is shorter.
      if (upright && std::fabs(s.along.y - 39.97f) < 1e-3f) {
        ++uprights;
        // Three cells of 2 units make the well 6 wide around x = z = 2, so its corners are 3 units
        // from the centre on both axes. The 0.1 leaves room for the strip's own offset.
        EXPECT_NEAR(std::fabs(s.from.x - 2.0f), 3.0f, 0.1f) << "at a corner of the well";
        EXPECT_NEAR(std::fabs(s.from.z - 2.0f), 3.0f, 0.1f);
      } else if (upright) {
        ++drops;
        EXPECT_GT(s.along.y, 0.0f);
      } else {
        EXPECT_NEAR(glm::length(s.along), 6.0f, 1e-4f) << "across the whole well";
        (s.from.y > 30.0f ? rims : floor) += 1;
      }
    }
    EXPECT_EQ(uprights, 4);
    EXPECT_EQ(rims, 4);
    // A grid of three by three cells takes four lines each way, eight in all.
    EXPECT_EQ(floor, 8);
    EXPECT_EQ(drops, marker ? 2 : 0);
  }
}

// A deletion flashes white over the deleted cells, fading, then throws six small pieces of each
// block's colour up and out, and they fall back.
TEST_F(SceneTest, ADeletionFlashesThenBurstsIntoPiecesOfItsColour) {
  rules::PlayerState& p = Match().players[0];
  p.board.cells[1][4][1] = rules::Yellow;
  p.deleteMark[1][4][1] = 1;
  const platform::Vec3 centre(2.0f, 8.0f - 0.06f, 2.0f);
  // Returns the strongest alpha among the mask quads whose middle is within 1.5 units of the cell,
  // or 0 when there is none. The distance is needed because the well's outline uses the same
  // texture; its strips have their middles much farther away.
  auto flash = [&](uint32_t since) {
    p.lastDeleteTime = now - since;
    DrawFrame();
    float alpha = 0.0f;
    for (const GpuCall& q : QuadDraws("data\\mask.png")) {
      if (glm::length(Where(q) +
                      platform::Vec3(q.matrix[0][0], q.matrix[0][1], q.matrix[0][2]) * 0.5f -
                      centre) < 1.5f) {
        alpha = std::max(alpha, q.material.diffuse.a);
      }
    }
    return alpha;
  };
  const float early = flash(20), late = flash(180);
  EXPECT_GT(early, 0.3f);
  EXPECT_GT(early, late);
  EXPECT_EQ(flash(300), 0.0f);
  // Pieces and whole blocks share one mesh, so they are separated by scale: a whole block is about
  // 0.91 wide and a piece less than 0.5.
  auto pieces = [&](uint32_t since) {
    p.lastDeleteTime = now - since;
    DrawFrame();
    std::vector<platform::Vec3> at;
    for (const GpuCall& b : BlockDraws(rules::Yellow)) {
      if (b.matrix[0][0] < 0.5f) at.push_back(Where(b));
    }
    return at;
  };
  EXPECT_TRUE(pieces(100).empty()) << "no pieces during the flash";
  // Both moments lie inside the burst, which ends after 700 ms; 701 below is the first moment past
  // it.
  const auto rising = pieces(300), falling = pieces(690);
  ASSERT_EQ(rising.size(), 6u);
  ASSERT_EQ(falling.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_GT(rising[i].y, centre.y) << i;
    EXPECT_GT(glm::length(falling[i] - centre), glm::length(rising[i] - centre)) << i;
    EXPECT_LT(falling[i].y, rising[i].y) << i << " falls back";
  }
  EXPECT_TRUE(pieces(701).empty());
}

TEST_F(SceneTest, PendingJamaIconsCountFortyFivesNinesAndTheRest) {
  struct Case {
    bool versus;
    int pending;
    std::vector<Rect> icons;
  };
  // Pending jama is split greedily: 95 = 45 + 45 + 5 gives two 128 pixel icons and a 44 pixel one,
  // and 13 = 9 + 4 gives a 64 pixel icon and a 44 pixel one. A remainder is one icon whatever its
  // size. Each icon starts where the last one ends, from x = 259, just inside the strip that
  // versus presents. The row is near the top in versus and at the bottom in single mode.
  const Case cases[] = {
      {true, 50, {{259, 3, 387, 131}, {387, 23, 431, 67}}},
      {true, 95, {{259, 3, 387, 131}, {387, 3, 515, 131}, {515, 23, 559, 67}}},
      {true, 18, {{259, 3, 323, 67}, {323, 3, 387, 67}}},
      {false, 9, {{259, 701, 323, 765}}},
      {false, 13, {{259, 701, 323, 765}, {323, 721, 367, 765}}},
      {false, 0, {}},
  };
  for (const Case& c : cases) {
    Match().versus = c.versus;
    Match().players[0].pendingJama = c.pending;
    // Both players get the same count, so the result does not depend on whose turn the versus
    // frame is.
    Match().players[1].pendingJama = c.pending;
    ResetGameScene();
    DrawFrame();
    std::vector<Rect> drawn;
    for (const GpuCall& s : Sprites(kJamaIcon)) {
      drawn.push_back({int(s.spriteDestination.left), int(s.spriteDestination.top),
                       int(s.spriteDestination.right), int(s.spriteDestination.bottom)});
    }
    EXPECT_EQ(drawn, c.icons) << c.versus << " " << c.pending;
  }
}

TEST_F(SceneTest, NextPiecesShowAsIconsInTheirColumn) {
  Match().players[0].queue[0].colour[0] = rules::Green;
  Match().players[0].queue[0].colour[1] = rules::White;
  // Entries are 70 pixels apart, so entry 4 starts at 100 + 4 * 70 = 380.
  Match().players[0].queue[4].colour[0] = rules::Jama;
  DrawFrame();
  const auto green = Sprites({64, 0, 128, 64});
  ASSERT_EQ(green.size(), 1u);
  EXPECT_EQ(green[0].spriteDestination, (PixelRect{853, 100, 917, 170}));
  EXPECT_EQ(Sprites({320, 0, 384, 64}).at(0).spriteDestination, (PixelRect{917, 100, 981, 170}));
  EXPECT_EQ(Sprites(kJamaIcon).at(0).spriteDestination, (PixelRect{853, 380, 917, 450}));
  // Player 0 gives up its green entry before player 1 receives one, so the green icon looked for
  // below belongs to player 1. The reset then restarts the alternation, which makes the next frame
  // player 1's.
  Match().players[0].queue[0] = Match().players[1].queue[0];
  Match().players[1].queue[0].colour[0] = rules::Green;
  Match().versus = 1;
  ResetGameScene();
  DrawFrame();  // player 1 in versus: the column moves into the middle strip
  // The column moves from x = 853 to 625, because 853 lies outside the presented strip of 256 to
  // 768.
  EXPECT_EQ(Sprites({64, 0, 128, 64}).at(0).spriteDestination, (PixelRect{625, 100, 689, 170}));
}

TEST_F(SceneTest, LevelBannerOnlyInSingleModeAfterALevelChange) {
  struct Case {
    bool versus;
    int level;
    uint32_t sinceLevelUp;
    uint32_t nowMod500;
    bool shown;
  };
  // The first three rows cover the blink, shown at 100 and hidden at 300 of each 500 ms, and the
  // end at exactly 2000 ms. Level 0 is the starting level and gets no banner. The text counts from
  // one, so level 2 reads LEVEL 03.
  const Case cases[] = {
      {false, 2, 1000, 100, true},  {false, 2, 1000, 300, false}, {false, 2, 2000, 100, false},
      {false, 0, 1000, 100, false}, {true, 2, 1000, 100, false},
  };
  for (const Case& c : cases) {
    AdvanceToResidue(500, c.nowMod500);
    Match().versus = c.versus;
    for (rules::PlayerState& p : Match().players) {
      p.level = c.level;
      p.levelUpTime = now - c.sinceLevelUp;
    }
    DrawFrame();
    const std::string banner = "LEVEL 0" + std::to_string(c.level + 1);
    EXPECT_EQ(Drew(banner), c.shown) << c.versus << c.level << " " << c.sinceLevelUp;
  }
}

TEST_F(SceneTest, SingleModeHeadsUpTexts) {
  Match().gameLevel = rules::Mania;
  Match().score = 4321;
  Match().players[0].level = 6;
  // The last millisecond in which the chain texts show; the one millisecond advance below makes it
  // 2000 and they are gone.
  Match().players[0].lastDeleteTime = now - 1999;
  Match().players[0].chainCount = 3;
  Match().players[0].chainDeleted = 21;
  DrawFrame();
  ASSERT_TRUE(Drew("07"));
  EXPECT_EQ(Text("07")->destination, (Rect{180, 20, 1024, 768}));
  EXPECT_TRUE(Drew("0000004321"));
  EXPECT_EQ(Text("MANIA")->a, kTextBottom);
  EXPECT_EQ(Text("3 COMBO!!")->destination, (Rect{20, 140, 1024, 768}));
  EXPECT_EQ(Text("21 BLOCKS DELETED!!")->destination, (Rect{20, 180, 1024, 768}));
  EXPECT_EQ(Text("NEXT")->destination, (Rect{819, 0, 1024, 100}));
  clock.Advance(1);
  now = clock.Now();
  DrawFrame();
  EXPECT_FALSE(Drew("3 COMBO!!"));
}

TEST_F(SceneTest, ScoresAboveTheSignedRangeStillPrintAsTenDigits) {
  // Above 2147483647, the largest signed 32-bit value, so formatting it as signed would print a
  // negative number.
  Match().score = 3000000000u;
  DrawFrame();
  EXPECT_TRUE(Drew("3000000000"));
}

TEST_F(SceneTest, CorruptCellKindsAndOffBoardPiecesDrawNothingStray) {
  rules::Config().players[0].Marker = 1;
  Match().players[0].board.cells[0][0][0] = 9;  // would be the stage mesh's id
  // Columns run from 0 to 2, so this block has no column to rest on. Looking one up for the marker
  // would read outside the board, while the block itself can still be drawn.
  Match().players[0].piece.block[0] = {5, 10, -3};
  Match().players[0].piece.colour[0] = rules::Red;
  Match().players[0].piece.landed[1] = 1;
  DrawFrame();
  EXPECT_EQ(MeshDraws("data\\stage.x").size(), 1u);  // only the stage itself
  EXPECT_EQ(BlockDraws(rules::Red).size(), 1u);      // the block, but no marker
}

TEST_F(SceneTest, CountdownSlidesInShowsAndFades) {
  struct Case {
    int32_t sinceStart;
    const char* text;
    Rect rect;
    Colour colour;
  };
  // A word moves 512 pixels in 100 ms: x is -512 at 0 and -256 at 50 ms. It rests in the middle
  // and leaves to the right at the same speed, 256 at 950 ms. The second word enters the same way
  // from 1000 ms, but fades instead of leaving: at 2250 ms its alpha is 0x7F, half, and at 2500 ms
  // nothing is drawn.
  const Case cases[] = {
      {0, "READY?", {-512, 0, 512, 768}, 0xFFFFFFFF},
      {50, "READY?", {-256, 0, 768, 768}, 0xFFFFFFFF},
      {500, "READY?", {0, 0, 1024, 768}, 0xFFFFFFFF},
      {950, "READY?", {256, 0, 1280, 768}, 0xFFFFFFFF},
      {1050, "GO!!", {-256, 0, 768, 768}, 0xFFFFFFFF},
      {2250, "GO!!", {0, 0, 1024, 768}, 0x7FFFFFFF},
      {2500, nullptr, {}, 0},
  };
  for (const Case& c : cases) {
    Match().matchStartTime = now - uint32_t(c.sinceStart);
    DrawFrame();
    if (!c.text) {
      EXPECT_FALSE(Drew("READY?") || Drew("GO!!"));
      continue;
    }
    const GpuCall* text = Text(c.text);
    ASSERT_NE(text, nullptr) << c.sinceStart;
    EXPECT_EQ(text->destination, c.rect) << c.sinceStart;
    EXPECT_EQ(text->colour, c.colour) << c.sinceStart;
    // The call just before the word is black with the word's own alpha, so the dark copy under it
    // fades along with it and does not remain as a black word.
    EXPECT_EQ(device->Calls()[IndexOf(text) - 1].colour, c.colour & 0xFF000000u);
  }
}

TEST_F(SceneTest, MatchOverTextDropsInBouncesAndSettles) {
  struct Case {
    int32_t sinceOver;
    Rect band;
  };
  // The band is 50 pixels high and its top goes from 142 through 294 to the resting place at 334.
  // The prompt starts at the band's lower edge, so it moves with it.
  const Case cases[] = {
      {350, {0, 142, 1024, 192}}, {850, {0, 294, 1024, 344}}, {1200, {0, 334, 1024, 384}}};
  Match().over = 1;
  for (const Case& c : cases) {
    Match().overTime = now - uint32_t(c.sinceOver);
    DrawFrame();
    ASSERT_TRUE(Drew("GAME OVER"));
    EXPECT_EQ(Text("GAME OVER")->destination, c.band) << c.sinceOver;
    EXPECT_EQ(Text("PRESS ANY KEY TO RETRY AGAIN")->destination,
              (Rect{0, c.band.top + 50, 1024, 768}));
    EXPECT_EQ(Sprites({0, 0, 1, 1}).at(0).colour, 0x80000000u);
    // The prompt sits on a dark panel of its own, drawn before it.
    const auto plain = Sprites({0, 0, 1, 1});
    ASSERT_GE(plain.size(), 2u);
    const render::GpuCall& panel = plain[1];
    EXPECT_GE(panel.colour >> 24, 0xA0u);
    EXPECT_EQ(panel.colour & 0xFFFFFFu, 0u);
    EXPECT_LE(panel.spriteDestination.left, 250);
    EXPECT_GE(panel.spriteDestination.right, 774);
    EXPECT_LE(panel.spriteDestination.top, c.band.top + 50);
    EXPECT_GE(panel.spriteDestination.bottom, c.band.top + 80);
  }
}

TEST_F(SceneTest, VersusMatchOverNamesTheWinnerOnEachHalf) {
  Match().versus = 1;
  Match().over = 1;
  Match().overTime = now - 2000;
  Match().winner = 0;
  const char* prompt = "PRESS RETURN TO CONTINUE\nPRESS ESCAPE TO END";
  DrawFrame();  // player 1
  ASSERT_TRUE(Drew("LOSE..."));
  // A light blue that reads on the night sky.
  const Colour lose = Text("LOSE...")->colour;
  EXPECT_GE(lose & 0xFF, 0xF0u);
  EXPECT_GE((lose >> 8) & 0xFF, 0x60u);
  EXPECT_GE((lose >> 16) & 0xFF, 0x60u);
  // This rectangle is centred on x = 256, the left edge of player 1's strip, and player 0's below
  // on x = 768, the right edge of its strip. Both edges meet at x = 512 in the window, so the two
  // halves join into one prompt across the middle.
  EXPECT_EQ(Text(prompt)->destination, (Rect{0, 384, 512, 768}));
  DrawFrame();  // player 0
  ASSERT_TRUE(Drew("WIN!!"));
  EXPECT_EQ(Text("WIN!!")->colour, 0xFFFF0000u);
  EXPECT_EQ(Text(prompt)->destination, (Rect{512, 384, 1024, 768}));
}

// Online: the round trip in this machine's half, the session's notice on both halves, and neither
// a rematch offered nor a round trip shown once the other player has gone.
TEST_F(SceneTest, OnlineMatchShowsTheRoundTripAndTheSessionsNotice) {
  Match().versus = 1;
  Match().online = 1;
  Match().over = 1;
  Match().overTime = now - 2000;
  Match().winner = 0;
  net::Online() = net::OnlineStatus{true, 42, true, "WAITING FOR THE OTHER PLAYER"};
  DrawFrame();  // player 1, the opponent's half
  EXPECT_FALSE(Drew("RTT 42 MS"));
  EXPECT_TRUE(Drew("WAITING FOR THE OTHER PLAYER"));
  // The checks see only the latest frame, so the half under test must be the one drawn last. The
  // pairs of frames below end on player 0 for the same reason: on the other half the round trip
  // would be absent anyway.
  DrawFrame();  // player 0, this machine's half
  EXPECT_TRUE(Drew("RTT 42 MS"));
  EXPECT_TRUE(Drew("PRESS RETURN TO CONTINUE\nPRESS ESCAPE TO END"));
  net::Online().opponentThere = false;
  net::Online().notice = "OPPONENT LEFT";
  DrawFrame();
  DrawFrame();
  EXPECT_TRUE(Drew("PRESS ESCAPE TO END"));
  EXPECT_FALSE(Drew("PRESS RETURN TO CONTINUE\nPRESS ESCAPE TO END"));
  EXPECT_TRUE(Drew("OPPONENT LEFT"));
  EXPECT_FALSE(Drew("RTT 42 MS")) << "no round trip to a player who has gone";
  // Match().online is still 1 here, so it is the cleared status that removes the texts. The status
  // is shared state reached by reference, and clearing it also keeps this test's values from
  // staying there.
  net::Online() = net::OnlineStatus{};  // outside online play nothing of it shows
  DrawFrame();
  DrawFrame();
  EXPECT_FALSE(Drew("RTT 42 MS"));
  EXPECT_FALSE(Drew("OPPONENT LEFT"));
}

TEST_F(SceneTest, PauseHidesEverythingIncludingGameOver) {
  Match().over = 1;
  Match().overTime = now - 5000;
  Match().paused = 1;
  AdvanceToResidue(1000, 200);
  DrawFrame();
  const auto& calls = device->Calls();
  const GpuCall* gameOver = Text("GAME OVER");
  // Keeps the last opaque black sprite, so the loop further down checks just what is drawn on top
  // of it. The game-over text must come earlier in the list to be covered.
  int black = -1;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op == GpuOp::DrawSprite && calls[i].colour == 0xFF000000u) black = int(i);
  }
  ASSERT_GE(black, 0);
  EXPECT_GT(black, IndexOf(gameOver));
  EXPECT_EQ(calls[size_t(black)].spriteDestination, (PixelRect{0, 0, 1024, 768}));
  // After the black layer only the blinking word and the way to the how-to-play page.
  for (size_t i = size_t(black) + 1; i < calls.size(); ++i) {
    if (calls[i].op == GpuOp::DrawText) {
      EXPECT_TRUE(calls[i].name == "PAUSE" || calls[i].name == "H: HOW TO PLAY") << calls[i].name;
    }
    // No mesh may be drawn after the black layer, or the board could be studied during a pause.
    EXPECT_NE(calls[i].op, GpuOp::DrawSubset);
  }
  EXPECT_TRUE(Drew("PAUSE"));
  // The word blinks once a second: visible at 200 and hidden at 700 of each 1000 ms.
  AdvanceToResidue(1000, 700);
  DrawFrame();
  EXPECT_FALSE(Drew("PAUSE"));
  EXPECT_TRUE(Drew("H: HOW TO PLAY")) << "the way to the page does not blink";
}

TEST_F(SceneTest, TheStageIsMirroredTowardTheCameraQuadrant) {
  struct Case {
    platform::Vec3 eye;
    float sx, sz;
  };
  // One eye for each quadrant. A negative x flips the stage along x and a positive z flips it
  // along z, while its position stays at the middle of the well.
  const Case cases[] = {
      {{3, 55, -47}, 1, 1}, {{-3, 55, -47}, -1, 1}, {{3, 55, 47}, 1, -1}, {{-3, 55, 47}, -1, -1}};
  for (const Case& c : cases) {
    Match().players[0].camera.eye = c.eye;
    DrawFrame();
    const auto stage = MeshDraws("data\\stage.x");
    ASSERT_EQ(stage.size(), 1u);
    EXPECT_FLOAT_EQ(stage[0].matrix[0][0], c.sx);
    EXPECT_FLOAT_EQ(stage[0].matrix[2][2], c.sz);
    EXPECT_EQ(Where(stage[0]), platform::Vec3(2, -2, 2));
  }
  // These are the values left when the frame is done. The blocks need others, as the next test
  // shows, so the states have to be switched between the two kinds of mesh.
  EXPECT_EQ(device->StageState(kStageColorOp), kOpSelectArg1);
  EXPECT_EQ(device->StageState(kStageTextureTransformFlags), kTexCoordCount2);
}

TEST_F(SceneTest, BlocksAreShadedByTheRampWithoutTheirOwnTextures) {
  Match().players[0].board.cells[0][0][0] = rules::Red;
  DrawFrame();
  const auto red = BlockDraws(rules::Red);
  ASSERT_EQ(red.size(), 1u);
  EXPECT_EQ(red[0].texture, "data\\shadow.png");
  const auto& calls = device->Calls();
  // The state at the end of the frame says nothing about the moment a block was drawn. The calls
  // before the red mesh are replayed and the last value set for each state is kept; -1 means it
  // was not set and fails the checks.
  int redAt = 0;
  while (redAt < int(calls.size()) && calls[redAt].mesh != "data\\red.x") ++redAt;
  int64_t op = -1, count = -1;
  for (int i = 0; i < redAt; ++i) {
    if (calls[i].op != GpuOp::SetStageState) continue;
    if (calls[i].b == kStageColorOp) op = calls[i].c;
    if (calls[i].b == kStageTextureTransformFlags) count = calls[i].c;
  }
  EXPECT_EQ(op, kOpModulate2x);
  EXPECT_EQ(count, kTexCoordCount1);
}

}  // namespace
}  // namespace velmora::render
