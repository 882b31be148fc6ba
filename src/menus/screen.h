// The screens of the game and the stack they stand on.
//
// Every screen is an object with its own state (a menu its own cursor), its own input and its own
// drawing. The screens stand on one stack: the top one takes every input event and draws the
// frame, and does the pass's work (the match's ticks, the title's attract timer). A screen over
// the match (the pause, the how-to-play page over the pause, the attract demo) stands on the
// match screen, runs the match's ticks through it and may draw the match under itself.
//
// The stack keeps rules::AppScreen(), the one value the rules and the recorders ask, at the top
// screen's Id(): it goes through rules::SetAppScreen, so taking the match screen off stops the
// match and tells the watchers, as leaving the match always has.
//
// Main thread only. The title is the bottom screen: the menus reached from it stand over it, the
// screens reached from another screen take that one's place, and the way back to the title
// clears the stack down to a new title.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input_event.h"
#include "rules/game_state.h"

namespace velmora::menus {

class Screen {
 public:
  virtual ~Screen() = default;
  // Which screen this is for rules::AppScreen(): the match and every screen over it say Playing.
  virtual rules::AppScreenValue Id() const = 0;
  // Every input event the shell's input handler passes on while this screen is on top.
  virtual void HandleInput(const platform::InputEvent& event) = 0;
  // The pass's work before its frame (the match's ticks that time has brought).
  virtual void Update(uint32_t /*now*/) {}
  // Draws and presents one whole frame.
  virtual void Draw() = 0;
  // The pass's work once its frame is drawn (the title's attract timer).
  virtual void AfterFrame(uint32_t /*now*/) {}
};

class ScreenStack {
 public:
  // Puts a screen on top.
  void Push(std::unique_ptr<Screen> screen);
  // Takes the top screen off (the last one stays: the stack is never empty).
  void Pop();
  // Takes screens off until depth are left.
  void PopTo(size_t depth);
  // The top screen gives its place to another.
  void Replace(std::unique_ptr<Screen> screen);
  // A screen reached from the current one: over the title, in the place of any other.
  void GoTo(std::unique_ptr<Screen> screen);
  // Everything off, then the one screen.
  void Reset(std::unique_ptr<Screen> bottom);

  Screen& Top();
  size_t Depth() const { return screens_.size(); }
  // The screen at depth i, 0 the bottom.
  Screen& At(size_t i) { return *screens_.at(i); }

  // The shell's calls, each on the top screen as it is when the call is made. A screen taken off
  // during one of them lives until the next, so a screen may take itself off from its own code.
  void HandleInput(const platform::InputEvent& event);
  void Update(uint32_t now);
  void Draw();
  void AfterFrame(uint32_t now);

 private:
  // Takes the top screen off (kept alive while a call of the stack's is under way).
  void DropTop();
  void Changed();
  // Runs f on the top screen as one of the stack's calls.
  template <typename F>
  void OnTop(F&& f);

  std::vector<std::unique_ptr<Screen>> screens_;
  std::vector<std::unique_ptr<Screen>> retired_;
  int busy_ = 0;
};

// The running game's screens (menus::Records): a title at the bottom once asked for.
ScreenStack& Screens();

// A menu screen: its cursor, the menu keys (a joystick button of its owner stands for the menu
// key of the move it is bound to), and a frame of the menu background, the page and the frame's
// end.
class MenuScreen : public Screen {
 public:
  explicit MenuScreen(int32_t at) : cursor(at) {}
  void HandleInput(const platform::InputEvent& event) override;
  void Draw() override;

  // What the cursor points at; each menu says what its values mean.
  int32_t cursor;

 protected:
  // A key press: a key code, or a joystick button number when TakesButtons().
  virtual void Key(int32_t key, bool fromJoystick) = 0;
  // The page between the background and the frame's end.
  virtual void DrawPage() = 0;
  // True while the screen wants joystick buttons as they are (a binding being set).
  virtual bool TakesButtons() const { return false; }
};

// The top screen as a menu, or null.
MenuScreen* TopMenu();

}  // namespace velmora::menus
