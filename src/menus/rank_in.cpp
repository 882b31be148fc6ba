#include "menus/rank_in.h"

#include <cstring>
#include <memory>
#include <string>

#include "menus/menu_keys.h"
#include "menus/menu_text.h"
#include "menus/screens.h"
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
  int32_t level = rules::Match().gameLevel;
  if (level < 0 || level >= rules::kRankingLevels) return nullptr;
  if (rules::RankInIndex() < 0 || rules::RankInIndex() >= rules::kRankingEntries) return nullptr;
  return rules::RankTable().name[level][rules::RankInIndex()];
}

// Capped one short of the field size, so a field without a terminator still gives an index inside
// it.
size_t NameLength(const char* field) { return strnlen(field, rules::kRankingNameSize - 1); }

void Confirm() {
  rules::Sound().Play(rules::Sounds().enter, 0);
  Screens().Replace(MakeRankingScreen(rules::Match().gameLevel));
  rules::Sound().Play(rules::Sounds().menuMusic, 1);
}

void RankInKeyDown(const platform::InputEvent& event) {
  const auto* press = std::get_if<platform::KeyDown>(&event);
  if (press == nullptr || press->FromJoystick()) return;
  int32_t key = press->key;
  if (key == vk::Return) {
    Confirm();
    return;
  }
  if (key == vk::Shift || key == vk::Control) return;
  char* name = NameField();
  if (name == nullptr) return;
  size_t length = NameLength(name);
  if (key == vk::Back) {
    if (length > 0) name[length - 1] = '\0';
    return;
  }
  if (length >= static_cast<size_t>(kMaxNameLength)) return;
  uint8_t c = KeyToChar(key);
  if (c == kNoChar) return;
  name[length] = static_cast<char>(c);
  name[length + 1] = '\0';
}

// The name entry takes keyboard keys only; Return puts up the ranking of the level played.
class RankInScreen final : public Screen {
 public:
  rules::AppScreenValue Id() const override { return rules::RankIn; }
  void HandleInput(const platform::InputEvent& event) override { RankInKeyDown(event); }
  void Draw() override { DrawRankInScreen(); }
};

}  // namespace

std::unique_ptr<Screen> MakeRankInScreen() { return std::make_unique<RankInScreen>(); }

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
