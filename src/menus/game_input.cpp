#include "menus/game_input.h"

#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "menus/how_to_play.h"
#include "menus/menu_keys.h"
#include "menus/net_play.h"
#include "menus/records.h"
#include "menus/screens.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/d3dx_math.h"
#include "platform/joystick.h"
#include "platform/keys.h"
#include "render/game_scene.h"
#include "rules/commands.h"
#include "rules/game_state.h"
#include "rules/joystick_owner.h"
#include "rules/match_flow.h"
#include "rules/ranking.h"
#include "rules/services.h"

namespace velmora::menus {

// The in-game input works on the match records throughout.
using namespace rules;

namespace {

// The commands taken since the last tick, for the next one.
TickCommands& Pending() { return menus::TheRecords().matchInput.pending; }

constexpr uint32_t kStartGuardMs = 2000;
constexpr uint32_t kOverGuardMs = 1000;
constexpr int32_t kHowToPlayKey = 'H';

// Full-screen mouse camera: the cursor is kept inside this central region and put back to its
// middle when it leaves, so that turning never runs into the screen edge.
constexpr int kCentreLeft = 256, kCentreRight = 768, kCentreTop = 192, kCentreBottom = 576;
constexpr int kCentreX = 512, kCentreY = 384;

bool FromJoystick(int device) { return device != platform::kNoJoystick; }

bool Pressed(uint8_t button) { return (button & 0x80) != 0; }

// A board steered by a person: board 0 outside the attract demo, board 1 only in versus against
// the second human player. The computer's boards take no input.
bool HumanBoard(int p) {
  if (Match().demoStart != 0) return false;
  if (p == 0) return true;
  if (Match().online != 0) return false;  // board 1 is played on the other machine
  return Match().versus != 0 && Match().opponent == 0;
}

// The player whose joystick device dev is, when that player steers a board; else -1.
int SteeringOwner(int dev) {
  const int owner = JoystickOwner(dev);
  return owner >= 0 && HumanBoard(owner) ? owner : -1;
}

int Sign(float a) { return a > 0.0f ? 1 : -1; }

bool BindingHeld(int p, int32_t binding) {
  const PlayerControls& controls = Config().players[p];
  if (controls.UseJoystick == 0) return platform::KeyHeld(binding);
  return (Joysticks().JoystickButton(JoystickOfPlayer(p), binding) & 0x80) != 0;
}

// What player p holds down: step-down and drop, and the camera keys of a keyboard player who
// turns the view by keys.
uint8_t HeldBits(int p) {
  if (!HumanBoard(p)) return 0;
  const PlayerControls& c = Config().players[p];
  uint8_t held = 0;
  if (BindingHeld(p, c.MoveDown)) held |= kHoldStepDown;
  if (BindingHeld(p, c.MoveFall)) held |= kHoldDrop;
  if (c.UseJoystick == 0 && c.CameraUseMouse == 0) {
    if (platform::KeyHeld(c.CameraUp)) held |= kHoldCameraUp;
    if (platform::KeyHeld(c.CameraDown)) held |= kHoldCameraDown;
    if (platform::KeyHeld(c.CameraLeft)) held |= kHoldCameraLeft;
    if (platform::KeyHeld(c.CameraRight)) held |= kHoldCameraRight;
  }
  return held;
}

// Moves relative to the view: forward is the board axis closest to the view direction, left is
// forward turned a quarter to the left.
Command MoveByView(const PlayerState& player, int forwardSteps, int leftSteps) {
  platform::Vec3 w = player.camera.target - player.camera.eye;
  int fx = 0, fz = 0;
  if (std::fabs(w.z) > std::fabs(w.x)) {
    fz = Sign(w.z);
  } else {
    fx = Sign(w.x);
  }
  // Left is (-fz, fx); at an exact 45 degree view this keeps it across forward.
  int lx = -fz, lz = fx;
  return Command::Move(fx * forwardSteps + lx * leftSteps, fz * forwardSteps + lz * leftSteps);
}

// The command a piece key of player p asks for, with the camera as it is now; false for a key
// that is none of p's piece keys.
bool CommandOfKey(int p, int32_t key, Command& out) {
  const PlayerControls& c = Config().players[p];
  const PlayerState& player = Match().players[p];
  if (key == c.MoveSwap) {
    out = Command::Swap();
  } else if (key == c.MoveCW) {
    out = Command::Turn(true);
  } else if (key == c.MoveCCW) {
    out = Command::Turn(false);
  } else if (key == c.MoveForward) {
    out = MoveByView(player, 1, 0);
  } else if (key == c.MoveBack) {
    out = MoveByView(player, -1, 0);
  } else if (key == c.MoveLeft) {
    out = MoveByView(player, 0, 1);
  } else if (key == c.MoveRight) {
    out = MoveByView(player, 0, -1);
  } else {
    return false;
  }
  return true;
}

void PieceControl(int32_t key, int device) {
  bool joystick = FromJoystick(device);
  int players = Match().versus ? 2 : 1;
  for (int p = 0; p < players; ++p) {
    if (!HumanBoard(p)) continue;
    if (joystick != (Config().players[p].UseJoystick != 0)) continue;
    if (joystick && SteeringOwner(device) != p) continue;
    if (Match().players[p].jamaFalling) continue;
    Command command;
    if (CommandOfKey(p, key, command)) Pending().board[p].Push(command);
  }
}

// Leaving the match: the versus rematch, the single-mode score offer and the way back.
void Leave(int32_t key, bool keyboard) {
  if (Match().over && Match().versus) {
    if (keyboard && key == platform::vk::Return) {
      StartMatch();
      return;
    }
    if (!(keyboard && key == platform::vk::Escape)) return;
  }
  Sound().Play(Sounds().cancel, 0);
  // The key that left the match types nothing on the rank-in screen however long it is held.
  platform::MarkHeldKeysStale();
  if (Match().tempoRaised) {
    Match().tempoRaised = 0;
    Sound().SetTempo(1.0f);
  }
  if (!Match().versus && rules::OfferScore(Match().gameLevel, Match().score) >= 0) {
    Sound().Play(Sounds().rankInMusic, 1);
    Screens().Replace(MakeRankInScreen());
    return;
  }
  BackToTitle();
  Sound().Play(Sounds().menuMusic, 1);
}

// The match stands still from now, with the pause screen over it.
void PauseMatch(Screen& match, uint32_t now) {
  Match().paused = 1;
  Match().pauseStartTime = now;
  Screens().Push(MakePauseScreen(match));
}

// A single-mode match pauses itself when the window loses the focus, as F1 pauses it; versus does
// not, since the other player may still be playing, and neither does the demonstration.
void PauseForLostFocus(Screen& match, uint32_t now) {
  if (Match().versus || Match().paused || Match().over || Match().demoStart != 0) return;
  PauseMatch(match, now);
}

// F1 again: the match goes on, and a versus match's clock (its level rises) leaves out the pause.
void Resume(uint32_t now) {
  Match().paused = 0;
  if (Match().versus) Match().matchStartTime += now - Match().pauseStartTime;
}

bool IsF1(int32_t key, bool keyboard) { return keyboard && key == platform::vk::F1; }

// A key in the match (neither paused nor the demo). F1 pauses it: the pause screen goes over it.
void MatchKeyDown(Screen& match, int32_t key, int device, uint32_t now) {
  bool keyboard = !FromJoystick(device);
  if (NetGameKey(key, keyboard)) return;
  if (IsF1(key, keyboard) && !Match().over) {
    PauseMatch(match, now);
    return;
  }
  if (Match().paused) return;  // the keys of a paused match are its pause screen's
  bool escape = keyboard && key == platform::vk::Escape;
  bool afterEnd = Match().over && now - Match().overTime >= kOverGuardMs;
  if (escape || afterEnd) {
    Leave(key, keyboard);
    return;
  }
  if (Match().over) return;
  PieceControl(key, device);
}

void MouseMove() {
  platform::CursorPoint at = platform::GetCursorPos();
  const PlayerControls* c = Config().players;
  int p = -1;
  if (!c[0].UseJoystick && c[0].CameraUseMouse) {
    p = 0;
  } else if (!c[1].UseJoystick && c[1].CameraUseMouse) {
    p = 1;
  }
  if (p < 0) return;
  if (HumanBoard(p) && !Match().paused && !Match().over && !Match().players[p].jamaFalling &&
      platform::KeyHeld(c[p].CameraMove)) {
    float k = 0.005f * c[p].CameraSpeed / 5.0f;
    TurnCamera(p, static_cast<float>(at.x - LastCursorX()) * k,
               static_cast<float>(at.y - LastCursorY()) * k);
  }
  bool inside =
      at.x >= kCentreLeft && at.x <= kCentreRight && at.y >= kCentreTop && at.y <= kCentreBottom;
  if (!Config().Fullscreen || inside) {
    LastCursorX() = at.x;
    LastCursorY() = at.y;
  } else {
    LastCursorX() = kCentreX;
    LastCursorY() = kCentreY;
    platform::SetCursorPos(kCentreX, kCentreY);
  }
}

bool ButtonPressed(const platform::JoyState& state, int32_t button) {
  if (button < 0 || button >= 128) return false;
  return Pressed(state.rgbButtons[button]);
}

void JoystickCamera(int dev, const platform::JoyState& state) {
  if (dev > 1) return;
  if (Match().paused || Match().over) return;
  int p = SteeringOwner(dev);
  if (p < 0 || Match().players[p].jamaFalling) return;
  const PlayerControls& c = Config().players[p];
  float s = c.CameraSpeed;
  float yaw = 0.0f, pitch = 0.0f;
  if (c.CameraUseMouse == 1) {
    yaw = -static_cast<float>(state.lX) * 0.00005f * s / 5.0f;
    pitch = -static_cast<float>(state.lY) * 0.00002f * s / 5.0f;
  } else if (c.CameraUseMouse == 2) {
    yaw = static_cast<float>(state.lZ) * 0.00005f * s / 5.0f;
    pitch = -static_cast<float>(state.lRz) * 0.00002f * s / 5.0f;
  } else {
    float k = s * 0.05f / 5.0f;
    if (ButtonPressed(state, c.CameraLeft)) {
      yaw = -k;
    } else if (ButtonPressed(state, c.CameraRight)) {
      yaw = k;
    }
    if (ButtonPressed(state, c.CameraUp)) {
      pitch = k;
    } else if (ButtonPressed(state, c.CameraDown)) {
      pitch = -k;
    }
  }
  TurnCamera(p, yaw, pitch);
}

}  // namespace

void TurnCamera(int p, float yaw, float pitch) {
  if (yaw == 0.0f && pitch == 0.0f) return;
  Pending().board[p].Push(Command::Camera(yaw, pitch));
}

TickCommands NextTickCommands() {
  TickCommands next = Pending();
  Pending() = TickCommands{};
  for (int p = 0; p < 2; ++p) {
    next.board[p].held = HeldBits(p);
    next.board[p].cameraStep = BoardCommands::CameraStepOf(Config().players[p].CameraSpeed);
  }
  return next;
}

namespace {

// VELMORA_INPUT_LOG=FILE: a line for every frame that shows a pair a person has just moved, with
// the wall-clock time it was drawn (CLOCK_REALTIME nanoseconds), so that a test which sent the key
// can tell how long the key took to reach the picture.
class InputLog {
 public:
  InputLog() {
    if (const char* path = std::getenv("VELMORA_INPUT_LOG")) file_ = std::fopen(path, "a");
  }
  ~InputLog() {
    if (file_ != nullptr) std::fclose(file_);
  }
  InputLog(const InputLog&) = delete;
  InputLog& operator=(const InputLog&) = delete;

  bool On() const { return file_ != nullptr; }
  void FrameShowsMove() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    std::fprintf(file_, "moved-frame-ns=%lld\n",
                 static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
    std::fflush(file_);
  }

 private:
  std::FILE* file_ = nullptr;
};

InputLog& TheInputLog() {
  static InputLog log;
  return log;
}

// The start guard keeps keys and sticks still held from the menus out of a new match (and out
// of the pause and the demo for as long): true when it drops the event. A lost focus is no such
// leftover, and a player who turns away at once still finds the match paused.
bool StartGuardDrops(const platform::InputEvent& event, uint32_t now) {
  if (std::holds_alternative<platform::FocusLost>(event)) return false;
  return now - Match().matchStartTime < kStartGuardMs;
}

// What every screen of the match does with the mouse and the sticks.
void CameraInput(const platform::InputEvent& event) {
  if (std::holds_alternative<platform::MouseMotion>(event)) {
    MouseMove();
  } else if (const auto* joystick = std::get_if<platform::JoystickRead>(&event)) {
    JoystickCamera(joystick->device, joystick->state);
  }
}

// The match on screen: its ticks, its frame, the keys that move the pairs, pause it or leave it.
class MatchScreen final : public Screen {
 public:
  rules::AppScreenValue Id() const override { return Playing; }
  void HandleInput(const platform::InputEvent& event) override {
    uint32_t now = platform::Now();
    if (std::holds_alternative<platform::FocusLost>(event)) {
      PauseForLostFocus(*this, now);
    } else if (StartGuardDrops(event, now)) {
      return;
    }
    if (const auto* press = std::get_if<platform::KeyDown>(&event)) {
      MatchKeyDown(*this, press->key, press->joystick, now);
    } else {
      CameraInput(event);
    }
    // What the event changed at once (a pause, a match left or started again) is seen by the
    // watchers now, not only at the next tick.
    rules::AnnounceEvents();
  }
  // The ticks that time has brought since the last pass.
  void Update(uint32_t now) override {
    movesBefore_ = Match().movesApplied;
    rules::RunDueSteps(now, NextTickCommands);
  }
  void Draw() override {
    render::DrawGameFrame();
    if (Match().movesApplied != movesBefore_ && TheInputLog().On()) TheInputLog().FrameShowsMove();
  }

 private:
  uint32_t movesBefore_ = Match().movesApplied;
};

// A screen over the match: the match goes on ticking under it (a paused match's boards stand
// still by the rules), and by default the match is what is drawn.
class OverMatch : public Screen {
 public:
  explicit OverMatch(Screen& under) : under_(under) {}
  rules::AppScreenValue Id() const override { return Playing; }
  void Update(uint32_t now) override { under_.Update(now); }
  void Draw() override { under_.Draw(); }

 protected:
  Screen& under_;
};

// The attract demo: the computer plays both boards until any key (after the start guard of each
// demo match) brings back the title it started from.
class DemoScreen final : public OverMatch {
 public:
  using OverMatch::OverMatch;
  void HandleInput(const platform::InputEvent& event) override {
    uint32_t now = platform::Now();
    if (StartGuardDrops(event, now)) return;
    if (std::holds_alternative<platform::KeyDown>(event)) {
      ScreenStack& stack = Screens();
      stack.PopTo(stack.Depth() - 2);  // the demo and its match
      Match().titleIdleStart = now;
      Sound().Play(Sounds().menuMusic, 1);
      Sound().SetTempo(1.0f);
    } else {
      CameraInput(event);
    }
    rules::AnnounceEvents();
  }
};

// A screen of the paused match: its keys (after the start guard, as in the match), the mouse
// and the sticks as in the match (which turn no camera while it is paused).
class PausedScreen : public OverMatch {
 public:
  using OverMatch::OverMatch;
  void HandleInput(const platform::InputEvent& event) override {
    uint32_t now = platform::Now();
    if (StartGuardDrops(event, now)) return;
    if (const auto* press = std::get_if<platform::KeyDown>(&event)) {
      const bool keyboard = !FromJoystick(press->joystick);
      if (!NetGameKey(press->key, keyboard)) Key(press->key, keyboard, now);
    } else {
      CameraInput(event);
    }
    rules::AnnounceEvents();
  }

 protected:
  virtual void Key(int32_t key, bool keyboard, uint32_t now) = 0;
};

// The pause over the match (the match draws "PAUSE" itself): F1 goes on, H opens the how-to-play
// page over the pause, every other key waits.
class PauseScreen final : public PausedScreen {
 public:
  using PausedScreen::PausedScreen;

 protected:
  void Key(int32_t key, bool keyboard, uint32_t now) override {
    if (IsF1(key, keyboard) && !Match().over) {
      Resume(now);
      Screens().Pop();
    } else if (keyboard && key == kHowToPlayKey) {
      HowToPlayHint() = false;
      Screens().Push(MakePausedHowToPlayScreen(*this));
    }
  }
};

// The how-to-play page over the pause: any key closes it, F1 closes it and goes on with the
// match at once.
class PausedHowToPlayScreen final : public PausedScreen {
 public:
  using PausedScreen::PausedScreen;
  void Draw() override { DrawHowToPlayScreen(); }

 protected:
  void Key(int32_t key, bool keyboard, uint32_t now) override {
    ScreenStack& stack = Screens();
    if (IsF1(key, keyboard) && !Match().over) {
      Resume(now);
      stack.PopTo(stack.Depth() - 2);  // the page and the pause
    } else {
      stack.Pop();
    }
  }
};

}  // namespace

std::unique_ptr<Screen> MakeMatchScreen() { return std::make_unique<MatchScreen>(); }
std::unique_ptr<Screen> MakeDemoScreen(Screen& match) {
  return std::make_unique<DemoScreen>(match);
}
std::unique_ptr<Screen> MakePauseScreen(Screen& match) {
  return std::make_unique<PauseScreen>(match);
}
std::unique_ptr<Screen> MakePausedHowToPlayScreen(Screen& pause) {
  return std::make_unique<PausedHowToPlayScreen>(pause);
}

}  // namespace velmora::menus
