// The title, game-level, opponent, jama-rate and ranking screens, and the cursor icon.
#include "menus/menu_screens.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "menus/how_to_play.h"
#include "menus/menu_keys.h"
#include "menus/menu_text.h"
#include "platform/clock.h"
#include "render/renderer.h"
#include "render/resources.h"
#include "rules/game_state.h"
#include "rules/joystick_owner.h"
#include "rules/ranking.h"
#include "rules/services.h"

namespace velmora::menus {

namespace {

using render::kLargeFont;
using render::kSmallFont;
using render::Rect;

// Indexed by TitleItem, so the order must follow that enum. A missing name would leave a null
// pointer, which cannot be made into the std::string that DrawMenuText takes.
const char* const kModeNames[kTitleItemCount] = {"SINGLE MODE", "VS MODE", "NET MODE", "RANKING",
                                                 "REPLAY",      "OPTION",   kHowToPlayItem};

Style Selected(bool selected) { return selected ? Style::Bright : Style::Dim; }

void DrawTitle(int32_t cursor) {
  // Outside the table nothing is drawn, not even the hint. Inside it, only the item under the
  // cursor is shown, not the whole list.
  if (cursor < 0 || cursor >= kTitleItemCount) return;
  DrawMenuText(kLargeFont, kModeNames[cursor],
               {0, 614, render::kLayoutWidth, render::kLayoutHeight}, kAlignCentre, Style::Bright);
  if (HowToPlayHint()) {
    DrawMenuText(render::kNoteFont, kHowToPlayHintText, {0, 722, render::kLayoutWidth, 762},
                 kAlignCentre, Style::Bright);
  }
}

// A heading over five large items, one per 128 units, the one under the cursor bright.
template <typename ItemText>
void DrawFiveItemList(int32_t cursor, const char* heading, ItemText itemText) {
  DrawMenuText(kLargeFont, heading, {0, 0, render::kLayoutWidth, 128}, kAlignCentre, Style::Bright);
  // Item 0 takes 128..256 and item 4 takes 640..768, which fills the layout below the heading. A
  // cursor outside 0..4 leaves all five dim.
  for (int i = 0; i < 5; ++i) {
    DrawMenuText(kLargeFont, itemText(i), {0, 128 + 128 * i, render::kLayoutWidth, 256 + 128 * i},
                 kAlignCentre, Selected(i == cursor));
  }
}

void DrawLevelSelect(int32_t cursor) {
  DrawFiveItemList(cursor, "GAME LEVEL",
                   [](int i) { return std::string(rules::kGameLevelLabels[i]); });
}

// True when 2P is set to a joystick and its device is not attached.
bool SecondPlayerPadMissing() {
  if (!rules::Config().players[1].UseJoystick) return false;
  return !rules::Joysticks().DevicePresent(rules::JoystickOfPlayer(1));
}

void DrawVersusSelect(int32_t cursor) {
  DrawFiveItemList(cursor, "VS", [](int i) {
    // Row 0 is the human opponent, so the row index of the others is also their CP level, 1 to 4.
    if (i == 0) return std::string("PLAYER 2");
    return "CP LEVEL " + std::to_string(i);
  });
  // The warning's 214..250 lies within row 0 (128..256), clear of "CP LEVEL 1", which starts at
  // 256.
  if (SecondPlayerPadMissing()) {
    DrawMenuText(kSmallFont, kNoPadWarning, {0, 214, render::kLayoutWidth, 250}, kAlignCentre,
                 Style::Clash);
  }
}

// The name of a ranking entry, never read past its field.
std::string EntryName(int level, int index) {
  const char* field = rules::RankTable().name[level][index];
  // A name that fills the whole field has no terminating zero; strnlen then gives the field size.
  return std::string(field, strnlen(field, rules::kRankingNameSize));
}

void DrawRanking(int32_t cursor) {
  int level = cursor;
  if (level < 0 || level >= rules::kGameLevelCount) return;
  for (int i = 0; i < 10; ++i) {
    // Multiplying before dividing spreads the remainder of 668 / 10 over the rows: 100..166,
    // 166..233, and the last 701..768. Each bottom is the next row's top, so no gaps build up.
    int top = 100 + 668 * i / 10;
    int bottom = 100 + 668 * (i + 1) / 10;
    std::string name = EntryName(level, i);
    // An entry without a name still shows its score.
    if (!name.empty()) {
      DrawMenuText(kSmallFont, name, {128, top, render::kLayoutWidth, bottom}, kAlignLeft,
                   Style::Bright);
    }
    char score[16];
    // Zero padding keeps the scores equally wide. The largest 32-bit value, 4294967295, has ten
    // digits, so it fits with its terminator.
    std::snprintf(score, sizeof score, "%010u", rules::RankTable().score[level][i]);
    DrawMenuText(kSmallFont, score, {614, top, render::kLayoutWidth, bottom}, kAlignLeft,
                 Style::Bright);
  }
  std::string heading = std::string(rules::kGameLevelLabels[level]) + " MODE RANKING";
  DrawMenuText(kLargeFont, heading, {0, 0, render::kLayoutWidth, 100}, kAlignCentre, Style::Bright);
}

void DrawJamaRate(int32_t cursor) {
  DrawMenuText(kLargeFont, "JAMA LATE", {0, 0, render::kLayoutWidth, 100}, kAlignCentre,
               Style::Bright);
  DrawMenuText(kLargeFont, "1P", {0, 100, 512, 195}, kAlignCentre, Style::Bright);
  DrawMenuText(kLargeFont, "2P", {512, 100, render::kLayoutWidth, 195}, kAlignCentre,
               Style::Bright);
  DrawMenuText(kLargeFont, "MAX", {60, 195, render::kLayoutWidth, 290}, kAlignLeft, Style::Bright);
  DrawMenuText(kLargeFont, "MAX", {0, 195, 964, 290}, kAlignRight, Style::Bright);
  DrawMenuText(kLargeFont, "MIN", {60, 672, render::kLayoutWidth, render::kLayoutHeight},
               kAlignLeft, Style::Bright);
  DrawMenuText(kLargeFont, "MIN", {0, 672, 964, 768}, kAlignRight, Style::Bright);
  bool blinkShown = BlinkVisible(platform::Now());
  const int columnLeft[2] = {256, 712};
  for (int row = 0; row < 6; ++row) {
    // Rates run downwards from 5 to 0, so a screen opened on rate r needs cursor 5 - r, as
    // FollowSession passes for 1P.
    int rate = 5 - row;
    // Seven bands with the first left to "1P" and "2P": row 0 is 195..290, level with "MAX", and
    // row 5 is 672..768, level with "MIN".
    int top = 100 + 668 * (row + 1) / 7;
    int bottom = 100 + 668 * (row + 2) / 7;
    for (int side = 0; side < 2; ++side) {
      // Cursor 0..5 is the 1P column and 6..11 the 2P column: 8 is row 2 of 2P, rate 3.
      bool blinking = cursor == row + 6 * side;
      if (blinking && !blinkShown) continue;
      // Brightness marks the stored rate and blinking marks the cursor, so the two can be on
      // different cells.
      bool chosen = rules::Match().players[side].jamaRate == rate;
      DrawMenuText(kLargeFont, std::to_string(rate),
                   {columnLeft[side], top, columnLeft[side] + 56, bottom}, kAlignCentre,
                   Selected(chosen));
    }
  }
}

}  // namespace

void DrawTitlePage(int32_t cursor) { DrawTitle(cursor); }
void DrawLevelSelectPage(int32_t cursor) { DrawLevelSelect(cursor); }
void DrawVersusSelectPage(int32_t cursor) { DrawVersusSelect(cursor); }
void DrawRankingPage(int32_t cursor) { DrawRanking(cursor); }
void DrawJamaRatePage(int32_t cursor) { DrawJamaRate(cursor); }

void DrawCursorIcon(int32_t cursor, int /*left*/, int top, int /*right*/, int bottom, int x) {
  // The remainder of a negative number is negative in C++, so 7 is added and the remainder taken
  // again: cursor -1 gives cell 6.
  int cell = (cursor % 7 + 7) % 7;
  Rect source{64 * cell, 0, 64 * cell + 64, 64};
  int mid = top + (bottom - top) / 2;
  // Reduced to one period while still an integer, because a float cannot hold large millisecond
  // counts exactly and the motion would turn jerky.
  uint32_t t = platform::Now() % 3000;
  float s = std::sin(2.0f * 3.14159265f * static_cast<float>(t) / 3000.0f);
  // Only the top edge moves; the bottom stays at mid + 18. The icon is 32 units high at rest and
  // about 30 at t = 750, where the sine peaks.
  Rect destination{x, static_cast<int>(static_cast<float>(mid) - 14.0f + 2.0f * s), x + 32,
                   mid + 18};
  render::gRenderer.BeginSprites();
  render::gRenderer.DrawSprite(render::kIconTexture, destination, source, 0xFFFFFFFFu);
  render::gRenderer.EndSprites();
}

}  // namespace velmora::menus
