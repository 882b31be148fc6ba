#include <utility>

#include "menus/screen.h"
#include "menus/screens.h"
#include "rules/match_flow.h"

namespace velmora::menus {

namespace {


}  // namespace

void ScreenStack::Retire(std::unique_ptr<Screen> screen) {
  if (busy_ > 0) {
    retired_.push_back(std::move(screen));
  }
  // Outside the stack's calls nothing of the screen can still be running.
}

void ScreenStack::Changed() {
  if (!screens_.empty()) rules::SetAppScreen(screens_.back()->Id());
}

void ScreenStack::Push(std::unique_ptr<Screen> screen) {
  screens_.push_back(std::move(screen));
  Changed();
}

void ScreenStack::Pop() {
  if (screens_.size() <= 1) return;
  Retire(std::move(screens_.back()));
  screens_.pop_back();
  Changed();
}

void ScreenStack::PopTo(size_t depth) {
  if (depth == 0) depth = 1;
  while (screens_.size() > depth) {
    Retire(std::move(screens_.back()));
    screens_.pop_back();
  }
  Changed();
}

void ScreenStack::Replace(std::unique_ptr<Screen> screen) {
  if (!screens_.empty()) {
    Retire(std::move(screens_.back()));
    screens_.pop_back();
  }
  Push(std::move(screen));
}

void ScreenStack::GoTo(std::unique_ptr<Screen> screen) {
  if (!screens_.empty() && screens_.back()->Id() == rules::Title) {
    Push(std::move(screen));
  } else {
    Replace(std::move(screen));
  }
}

void ScreenStack::Reset(std::unique_ptr<Screen> bottom) {
  while (!screens_.empty()) {
    Retire(std::move(screens_.back()));
    screens_.pop_back();
  }
  Push(std::move(bottom));
}

Screen& ScreenStack::Top() { return *screens_.back(); }

void ScreenStack::Enter() {
  if (busy_ == 0) retired_.clear();
  ++busy_;
}

void ScreenStack::Leave() { --busy_; }

void ScreenStack::HandleInput(const platform::InputEvent& event) {
  Enter();
  Top().HandleInput(event);
  Leave();
}

void ScreenStack::Update(uint32_t now) {
  Enter();
  Top().Update(now);
  Leave();
}

void ScreenStack::Draw() {
  Enter();
  Top().Draw();
  Leave();
}

void ScreenStack::AfterFrame(uint32_t now) {
  Enter();
  Top().AfterFrame(now);
  Leave();
}

MenuScreen* TopMenu() { return dynamic_cast<MenuScreen*>(&Screens().Top()); }

}  // namespace velmora::menus
