/*
 * Keeps the screens in order and forwards the shell's calls to the top one. Every change of the
 * stack ends in Changed, which reports the new top screen's Id to the rules. A screen removed
 * while a forwarded call runs is parked in retired_ and freed when the next outermost call begins.
 */
#include <utility>

#include "menus/screen.h"
#include "menus/screens.h"
#include "rules/match_flow.h"

namespace velmora::menus {

void ScreenStack::DropTop() {
  std::unique_ptr<Screen> top = std::move(screens_.back());
  screens_.pop_back();
  // Outside the stack's calls nothing of the screen can still be running.
  if (busy_ > 0) retired_.push_back(std::move(top));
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
  DropTop();
  Changed();
}

// Reports once, after the last drop, so the screens passed on the way down are not announced.
void ScreenStack::PopTo(size_t depth) {
  if (depth == 0) depth = 1;
  while (screens_.size() > depth) DropTop();
  Changed();
}

void ScreenStack::Replace(std::unique_ptr<Screen> screen) {
  if (!screens_.empty()) DropTop();
  Push(std::move(screen));
}

void ScreenStack::GoTo(std::unique_ptr<Screen> screen) {
  // Only the title keeps its place underneath; any other top screen is dropped.
  if (!screens_.empty() && screens_.back()->Id() == rules::Title) {
    Push(std::move(screen));
  } else {
    Replace(std::move(screen));
  }
}

void ScreenStack::Reset(std::unique_ptr<Screen> bottom) {
  while (!screens_.empty()) DropTop();
  Push(std::move(bottom));
}

Screen& ScreenStack::Top() { return *screens_.back(); }

template <typename F>
void ScreenStack::OnTop(F&& f) {
  // The screens taken off during the last call are let go before the next one.
  if (busy_ == 0) retired_.clear();
  // A count and not a flag, so a nested call neither frees parked screens nor ends the outer
  // call's protection.
  ++busy_;
  f(Top());
  --busy_;
}

void ScreenStack::HandleInput(const platform::InputEvent& event) {
  OnTop([&](Screen& top) { top.HandleInput(event); });
}

void ScreenStack::Update(uint32_t now) {
  OnTop([&](Screen& top) { top.Update(now); });
}

void ScreenStack::Draw() {
  OnTop([](Screen& top) { top.Draw(); });
}

void ScreenStack::AfterFrame(uint32_t now) {
  OnTop([&](Screen& top) { top.AfterFrame(now); });
}

// Null when the top screen does not derive from MenuScreen.
MenuScreen* TopMenu() { return dynamic_cast<MenuScreen*>(&Screens().Top()); }

}  // namespace velmora::menus
