// Playback of one replay: the clock of the replay, its sounds, the turned camera, the keys and
// the frame with its position bar.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "menus/replay_screens.h"
#include "menus/screens.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/d3dx_math.h"
#include "platform/keys.h"
#include "platform/quit.h"
#include "render/game_scene.h"
#include "render/renderer.h"
#include "render/resources.h"
#include "replay/replay_track.h"
#include "rules/commands.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "rules/services.h"

namespace velmora::menus {

namespace {

namespace vk = platform::vk;

constexpr int32_t kKeyC = 'C';
constexpr uint32_t kSeekStep = 10000;
constexpr float kSpeeds[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
constexpr int kNormalSpeed = 2;
constexpr float kTurnPerMs = 0.001f;  // radians of camera turn per ms a camera key is held

struct Watching {
  replay::Track track;
  double position = 0.0;  // ms since the match start
  int speed = kNormalSpeed;
  bool paused = false;
  bool exitAtEnd = false;
  uint32_t lastFrame = 0;
  float yaw = 0.0f;  // the viewer's turn of the recorded cameras
  float pitch = 0.0f;
  uint32_t musicSlot = 0;  // the music playing now (SoundIds slot, 0 none)
  bool hasCursor = false;  // where the cursor was at the last mouse move
  platform::CursorPoint cursor{};
};
std::unique_ptr<Watching> gWatch;

uint32_t Position() { return static_cast<uint32_t>(gWatch->position); }

void SetMusic(uint32_t slot) {
  if (slot == gWatch->musicSlot) return;
  gWatch->musicSlot = slot;
  rules::Sound().Play(-1, 1);
  if (slot != 0) rules::Sound().Play(rules::SoundOfSlot(slot), 1);
}

// After a seek, a pause or a restart: the music the match had at the position, at its tempo.
void SyncMusic() {
  const replay::MusicState music = gWatch->track.MusicAt(Position());
  SetMusic(gWatch->paused ? 0 : music.slot);
  rules::Sound().SetTempo(music.tempo);
}

// The effects, music and tempo changes recorded between two positions, as they were played.
void PlaySounds(uint32_t from, uint32_t to) {
  for (const replay::SoundEvent& e : gWatch->track.SoundsBetween(from, to)) {
    if (e.kind == replay::RecordKind::Tempo) {
      rules::Sound().SetTempo(e.tempo);
    } else if (e.asMusic) {
      SetMusic(e.slot);
    } else {
      rules::Sound().Play(rules::SoundOfSlot(e.slot), 0);
    }
  }
}

void Leave() {
  const bool exit = gWatch->exitAtEnd;
  rules::Sound().Play(-1, 1);
  rules::Sound().SetTempo(1.0f);
  gWatch.reset();
  if (exit) {
    platform::RequestQuit(0);
    return;
  }
  rules::Sound().Play(rules::Sounds().cancel, 0);
  rules::Sound().Play(rules::Sounds().menuMusic, 1);
  // Back to the list the replay was chosen on.
  Screens().Pop();
}

void Seek(int64_t to) {
  gWatch->position = static_cast<double>(std::clamp<int64_t>(to, 0, gWatch->track.Length()));
  SyncMusic();
}

void ClampPitch() { gWatch->pitch = std::clamp(gWatch->pitch, -1.2f, 1.2f); }

// The viewer's turn, held on 1P's camera keys, about each board's target.
void TurnByKeys(uint32_t ms) {
  const rules::PlayerControls& c = rules::Config().players[0];
  const float step = kTurnPerMs * static_cast<float>(std::min<uint32_t>(ms, 100));
  if (platform::KeyHeld(c.CameraLeft)) gWatch->yaw -= step;
  if (platform::KeyHeld(c.CameraRight)) gWatch->yaw += step;
  if (platform::KeyHeld(c.CameraUp)) gWatch->pitch += step;
  if (platform::KeyHeld(c.CameraDown)) gWatch->pitch -= step;
  ClampPitch();
}

void TurnCamera(rules::Camera& camera) {
  if (gWatch->yaw == 0.0f && gWatch->pitch == 0.0f) return;
  rules::TurnView(camera, gWatch->yaw, gWatch->pitch, platform::Vec3(0.0f, 1.0f, 0.0f));
}

std::string Clock(uint32_t ms) {
  const uint32_t s = ms / 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%u:%02u", s / 60, s % 60);
  return text;
}

// The position bar along the bottom of the window and the replay's state above its right end.
// A versus frame reaches only its player's half of the window (layout x 256..768 there), so each
// half draws its part of the bar.
void DrawOverlay(render::Renderer& r, int player, bool versus) {
  auto layoutX = [&](int windowX) { return versus ? 256 + windowX - 512 * player : windowX; };
  const int halfLeft = versus ? 512 * player : 0;
  const int halfRight = versus ? halfLeft + 512 : 1024;
  constexpr int kLeft = 16, kRight = 1008, kTop = 761, kBottom = 767;
  const uint32_t length = std::max<uint32_t>(gWatch->track.Length(), 1);
  const int fill = kLeft + static_cast<int>(static_cast<int64_t>(kRight - kLeft) *
                                            std::min(Position(), length) / length);
  auto bar = [&](int from, int to, render::Colour colour) {
    from = std::max(from, halfLeft);
    to = std::min(to, halfRight);
    if (from >= to) return;
    r.DrawSprite(render::kMaskTexture, {layoutX(from), kTop, layoutX(to), kBottom}, {0, 0, 1, 1},
                 colour);
  };
  r.BeginSprites();
  bar(kLeft, kRight, 0x80404040u);
  bar(kLeft, fill, 0xFFFFC040u);
  r.EndSprites();
  if (halfRight < 1024) return;
  std::string state = Clock(Position()) + " / " + Clock(gWatch->track.Length());
  char speed[16];
  std::snprintf(speed, sizeof speed, "  x%g", kSpeeds[gWatch->speed]);
  state += gWatch->paused ? "  PAUSE" : speed;
  r.DrawShadowedString(render::kSmallFont, "REPLAY  " + state,
                       {layoutX(512), 700, layoutX(kRight), 756},
                       render::kTextRight | render::kTextBottom, 0xFFFFFFFFu, 0xFF000000u, 2);
}

}  // namespace

bool StartWatching(const std::string& path, bool exitAtEnd, std::string* why) {
  auto watch = std::make_unique<Watching>();
  std::string bytes;
  replay::ReadError error;
  if (platform::ReadWholeFile(path, platform::FileKind::kReplay, bytes, &error.what) !=
      platform::ReadResult::kRead) {
    if (error.what.empty()) error.what = "there is no such file";
  } else if (watch->track.Open(bytes, &error)) {
    error.what.clear();
  }
  if (!error.what.empty()) {
    if (why) *why = error.what;
    return false;
  }
  watch->exitAtEnd = exitAtEnd;
  watch->lastFrame = platform::Now();
  gWatch = std::move(watch);
  rules::Sound().Play(-1, 1);
  SyncMusic();
  Screens().Push(MakeReplayWatchScreen());
  return true;
}

void ReplayWatchKey(int32_t key) {
  if (!gWatch) return;
  switch (key) {
    case vk::Space:
      gWatch->paused = !gWatch->paused;
      SyncMusic();
      break;
    case vk::Left:
    case vk::Right:
      Seek(static_cast<int64_t>(Position()) + (key == vk::Left ? -1 : 1) * int64_t{kSeekStep});
      break;
    case vk::Up:
      gWatch->speed = std::min<int>(gWatch->speed + 1, std::size(kSpeeds) - 1);
      break;
    case vk::Down:
      gWatch->speed = std::max(gWatch->speed - 1, 0);
      break;
    case vk::Home:
      gWatch->paused = false;
      Seek(0);
      break;
    case kKeyC:
      gWatch->yaw = gWatch->pitch = 0.0f;
      break;
    case vk::Escape:
      Leave();
      break;
    default:
      break;
  }
}

void DrawReplayWatch() {
  if (!gWatch) return;
  const uint32_t now = platform::Now();
  const uint32_t elapsed = now - gWatch->lastFrame;
  gWatch->lastFrame = now;
  TurnByKeys(elapsed);
  const uint32_t length = gWatch->track.Length();
  if (!gWatch->paused) {
    const uint32_t from = Position();
    gWatch->position = std::min<double>(
        gWatch->position + elapsed * static_cast<double>(kSpeeds[gWatch->speed]), length);
    PlaySounds(from, Position());
    if (Position() >= length) {
      if (gWatch->exitAtEnd) return Leave();
      gWatch->paused = true;
      SyncMusic();
    }
  }
  rules::MatchState shown;
  uint32_t hiscore = 0;
  int32_t markers[2] = {0, 0};
  gWatch->track.MatchAt(Position(), shown, &hiscore, markers);
  for (rules::PlayerState& p : shown.players) TurnCamera(p.camera);
  render::DrawShownFrame(shown, hiscore, markers, gWatch->track.header().startClock + Position(),
                         DrawOverlay);
}

void ReplayWatchMouse() {
  if (!gWatch) return;
  const platform::CursorPoint at = platform::GetCursorPos();
  const rules::PlayerControls& c = rules::Config().players[0];
  if (gWatch->hasCursor && platform::KeyHeld(c.CameraMove)) {
    const float k = 0.005f * c.CameraSpeed / 5.0f;
    gWatch->yaw += static_cast<float>(at.x - gWatch->cursor.x) * k;
    gWatch->pitch += static_cast<float>(at.y - gWatch->cursor.y) * k;
    ClampPitch();
  }
  gWatch->cursor = at;
  gWatch->hasCursor = true;
}

float WatchYaw() { return gWatch ? gWatch->yaw : 0.0f; }

uint32_t WatchPosition() { return gWatch ? Position() : 0; }
float WatchSpeed() { return gWatch ? kSpeeds[gWatch->speed] : 1.0f; }
bool WatchPaused() { return gWatch && gWatch->paused; }

void DropPlayback() { gWatch.reset(); }

namespace {

// A replay being watched: the menu keys (a joystick button of 1P or 2P as its menu key), a mouse
// move turns the view, and every frame advances the playback.
class ReplayWatchScreen final : public MenuScreen {
 public:
  ReplayWatchScreen() : MenuScreen(0) {}
  rules::AppScreenValue Id() const override { return rules::ReplayWatch; }
  void HandleInput(const platform::InputEvent& event) override {
    if (std::holds_alternative<platform::MouseMotion>(event)) {
      ReplayWatchMouse();
      return;
    }
    MenuScreen::HandleInput(event);
  }
  void Draw() override { DrawReplayWatch(); }

 protected:
  void DrawPage() override {}
  void Key(int32_t key, bool /*fromJoystick*/) override { ReplayWatchKey(key); }
};

}  // namespace

std::unique_ptr<Screen> MakeReplayWatchScreen() { return std::make_unique<ReplayWatchScreen>(); }

}  // namespace velmora::menus
