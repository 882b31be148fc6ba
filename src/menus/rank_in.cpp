/*
 * Edits the new ranking entry's name in place: a typed key changes the entry's own bytes and the
 * drawing reads the same bytes back, so there is no buffer to commit on Return. The entry is
 * looked up again on each typing key and frame from the level and rank index in the shared game
 * state. When either index is out of range, typing does nothing and no name is drawn, while Return
 * still leaves the screen.
 */
#include "menus/rank_in.h"

#include <cstring>
#include <string>

#include "menus/menu_keys.h"
#include "menus/menu_text.h"
#include "platform/keys.h"
#include "render/resources.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "rules/ranking.h"
#include "rules/services.h"

namespace velmora::menus {

namespace {

namespace vk = platform::vk;

constexpr char kCaret = '_';

// The name field being typed into: the new entry of the level just played, or null when no
// score has ranked in (nothing to type into).
char* NameField() {
  int32_t level = rules::gMatch.gameLevel;
  if (level < 0 || level >= rules::kRankingLevels) return nullptr;
  if (rules::gRankInIndex < 0 || rules::gRankInIndex >= rules::kRankingEntries) return nullptr;
  return rules::gRanking.name[level][rules::gRankInIndex];
}

// Capped one short of the field size, so a field without a terminator still gives an index inside
// it.
size_t NameLength(const char* field) { return strnlen(field, rules::kRankingNameSize - 1); }

void Confirm() {
  rules::Sound().Play(rules::gSounds.enter, 0);
  rules::SetAppScreen(rules::Ranking);
  gMenuCursor = rules::gMatch.gameLevel;
  rules::Sound().Play(rules::gSounds.menuMusic, 1);
}

}  // namespace

int64_t RankInKeyDown(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  if (message != platform::msg::KeyDown || (lParam & platform::kJoystickFlag) != 0) return 0;
  int32_t key = static_cast<int32_t>(wParam);
  // Comes before the field lookup, so the screen can be left even when there is no entry to type
  // into.
  if (key == vk::Return) {
    Confirm();
    return 0;
  }
  if (key == vk::Shift || key == vk::Control) return 0;
  char* name = NameField();
  if (name == nullptr) return 0;
  size_t length = NameLength(name);
  if (key == vk::Back) {
    if (length > 0) name[length - 1] = '\0';
    return 0;
  }
  // The 15th character goes to index 14 and its terminator to index 15, so the field needs at
  // least 16 bytes.
  if (length >= static_cast<size_t>(kMaxNameLength)) return 0;
  uint8_t c = KeyToChar(key);
  if (c == kNoChar) return 0;
  name[length] = static_cast<char>(c);
  name[length + 1] = '\0';
  return 0;
}

void DrawRankInScreen() {
  DrawMenuBackground(false);
  DrawMenuText(render::kLargeFont, "RANK IN!! PLEASE INPUT YOUR NAME!!",
               {20, 20, render::kLayoutWidth, render::kLayoutHeight}, kAlignTopLeft, Style::Bright);
  const char* name = NameField();
  if (name != nullptr) {
    // The caret stands where the next character goes, until the name is full.
    size_t length = NameLength(name);
    std::string shown(name, length);
    // The caret is added to the drawn copy and never reaches the ranking.
    if (length < static_cast<size_t>(kMaxNameLength)) shown += kCaret;
    DrawMenuText(render::kLargeFont, shown, render::kLayoutScreen, kAlignCentre, Style::Bright);
  }
  DrawMenuText(render::kSmallFont, kRankInKeysHint, {0, 640, render::kLayoutWidth, 720},
               kAlignCentre, Style::Bright);
  FinishMenuFrame();
}

}  // namespace velmora::menus
