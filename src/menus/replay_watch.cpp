// Playback of one replay: the clock of the replay, its sounds, the turned camera, the keys and
// the frame with its position bar.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "menus/records.h"
#include "menus/replay_records.h"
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
// Seek widens this to a signed 64-bit value before subtracting, so a step back from less than 10 s
// goes negative instead of wrapping.
constexpr uint32_t kSeekStep = 10000;
// Watching::speed indexes this table, so kNormalSpeed (2) must stay the index of 1.0f.
constexpr float kSpeeds[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
constexpr float kTurnPerMs = 0.001f;  // radians of camera turn per ms a camera key is held

// Null while nothing is being watched. The helpers below dereference it unchecked, so the public
// functions test it first.
std::unique_ptr<Watching>& Watch() { return TheRecords().replays.watch; }

// Drops the fraction of a millisecond, which stays in Watching::position so that slow playback
// does not lose time to rounding on every frame.
uint32_t Position() { return static_cast<uint32_t>(Watch()->position); }

// Does nothing when the slot is already playing, so a seek within one tune does not start it
// again. Slot 0 only silences the music.
void SetMusic(uint32_t slot) {
  if (slot == Watch()->musicSlot) return;
  Watch()->musicSlot = slot;
  rules::Sound().Play(-1, 1);
  if (slot != 0) rules::Sound().Play(rules::SoundOfSlot(slot), 1);
}

// After a seek, a pause or a restart: the music the match had at the position, at its tempo.
void SyncMusic() {
  // A pause silences the music by asking for slot 0. That also clears musicSlot, so resuming
  // counts as a change and starts the tune again.
  const replay::MusicState music = Watch()->track.MusicAt(Position());
  SetMusic(Watch()->paused ? 0 : music.slot);
  rules::Sound().SetTempo(music.tempo);
}

// The effects, music and tempo changes recorded between two positions, as they were played.
void PlaySounds(uint32_t from, uint32_t to) {
  for (const replay::SoundEvent& e : Watch()->track.SoundsBetween(from, to)) {
    if (e.kind == replay::RecordKind::Tempo) {
      rules::Sound().SetTempo(e.tempo);
    } else if (e.asMusic) {
      // Goes through SetMusic so that musicSlot stays true for the next SyncMusic.
      SetMusic(e.slot);
    } else {
      rules::Sound().Play(rules::SoundOfSlot(e.slot), 0);
    }
  }
}

// Destroys the playback record, so a caller must not touch Watch() afterwards.
void Leave() {
  // Read before the reset below frees the record that holds it.
  const bool exit = Watch()->exitAtEnd;
  rules::Sound().Play(-1, 1);
  rules::Sound().SetTempo(1.0f);
  Watch().reset();
  if (exit) {
    platform::RequestQuit(0);
    return;
  }
  rules::Sound().Play(rules::Sounds().cancel, 0);
  rules::Sound().Play(rules::Sounds().menuMusic, 1);
  // Back to the list the replay was chosen on.
  Screens().Pop();
}

// Takes a signed target so that both ends can be clamped: Left at 4000 ms asks for -6000 and lands
// on 0. Effects recorded in the skipped stretch are not played; only the music and tempo are
// brought up to date.
void Seek(int64_t to) {
  Watch()->position = static_cast<double>(std::clamp<int64_t>(to, 0, Watch()->track.Length()));
  SyncMusic();
}

void ClampPitch() { Watch()->pitch = std::clamp(Watch()->pitch, -1.2f, 1.2f); }

// The viewer's turn, held on 1P's camera keys, about each board's target.
void TurnByKeys(uint32_t ms) {
  const rules::PlayerControls& c = rules::Config().players[0];
  // Caps the time at 100 ms, so a 500 ms stall turns the view by 0.1 radians and not 0.5.
  const float step = kTurnPerMs * static_cast<float>(std::min<uint32_t>(ms, 100));
  if (platform::KeyHeld(c.CameraLeft)) Watch()->yaw -= step;
  if (platform::KeyHeld(c.CameraRight)) Watch()->yaw += step;
  if (platform::KeyHeld(c.CameraUp)) Watch()->pitch += step;
  if (platform::KeyHeld(c.CameraDown)) Watch()->pitch -= step;
  ClampPitch();
}

void TurnCamera(rules::Camera& camera) {
  // With no turn, the recorded camera is left exactly as it was read.
  if (Watch()->yaw == 0.0f && Watch()->pitch == 0.0f) return;
  rules::TurnView(camera, Watch()->yaw, Watch()->pitch, platform::Vec3(0.0f, 1.0f, 0.0f));
}

// Whole seconds, rounded down: 83999 ms gives "1:23".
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
  // Turns a window x into the layout x of the half being drawn: for player 1 of a versus frame,
  // window x 512 becomes 256 and 1008 becomes 752.
  auto layoutX = [&](int windowX) { return versus ? 256 + windowX - 512 * player : windowX; };
  const int halfLeft = versus ? 512 * player : 0;
  const int halfRight = versus ? halfLeft + 512 : 1024;
  constexpr int kLeft = 16, kRight = 1008, kTop = 761, kBottom = 767;
  // At least 1, since the fill divides by it and a track may have length 0.
  const uint32_t length = std::max<uint32_t>(Watch()->track.Length(), 1);
  // At 30000 of 120000 ms the fill ends at 16 + 992 * 30000 / 120000 = 264. The product is taken
  // in 64 bits because 992 times the position passes 32 bits after about 72 minutes.
  const int fill = kLeft + static_cast<int>(static_cast<int64_t>(kRight - kLeft) *
                                            std::min(Position(), length) / length);
  // Cuts the bar to this half and draws nothing when no part of it falls there, as with a fill
  // ending at 264 in the right half.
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
  // The left half of a versus frame stops here, so the state text is drawn once, by the half that
  // reaches the window's right edge.
  if (halfRight < 1024) return;
  std::string state = Clock(Position()) + " / " + Clock(Watch()->track.Length());
  char speed[16];
  std::snprintf(speed, sizeof speed, "  x%g", kSpeeds[Watch()->speed]);
  state += Watch()->paused ? "  PAUSE" : speed;
  r.DrawShadowedString(render::kSmallFont, "REPLAY  " + state,
                       {layoutX(512), 700, layoutX(kRight), 756},
                       render::kTextRight | render::kTextBottom, 0xFFFFFFFFu, 0xFF000000u, 2);
}

}  // namespace

// Builds the new playback apart from the current one, so a file that fails to open leaves Watch()
// as it was. An empty error.what is what marks success further down.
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
  // Without this the first frame would count all the time since clock zero as elapsed.
  watch->lastFrame = platform::Now();
  Watch() = std::move(watch);
  // Silences the menu music directly: a new record has musicSlot 0, so SetMusic would return early
  // if the match began without music.
  rules::Sound().Play(-1, 1);
  SyncMusic();
  Screens().Push(MakeReplayWatchScreen());
  return true;
}

void ReplayWatchKey(int32_t key) {
  if (!Watch()) return;
  switch (key) {
    case vk::Space:
      Watch()->paused = !Watch()->paused;
      SyncMusic();
      break;
    case vk::Left:
    case vk::Right:
      // Seeking leaves the pause as it is, so a paused replay can be stepped through in silence.
      Seek(static_cast<int64_t>(Position()) + (key == vk::Left ? -1 : 1) * int64_t{kSeekStep});
      break;
    case vk::Up:
      Watch()->speed = std::min<int>(Watch()->speed + 1, std::size(kSpeeds) - 1);
      break;
    case vk::Down:
      Watch()->speed = std::max(Watch()->speed - 1, 0);
      break;
    case vk::Home:
      // Cleared before Seek, whose SyncMusic would otherwise see a pause and keep the music off.
      Watch()->paused = false;
      Seek(0);
      break;
    case kKeyC:
      Watch()->yaw = Watch()->pitch = 0.0f;
      break;
    case vk::Escape:
      Leave();
      break;
    default:
      break;
  }
}

// Moves the clock on first, then rebuilds the match at the new position and draws it. The view can
// still be turned while paused.
void DrawReplayWatch() {
  if (!Watch()) return;
  const uint32_t now = platform::Now();
  // Unsigned subtraction stays right when the 32-bit clock wraps.
  const uint32_t elapsed = now - Watch()->lastFrame;
  // Updated during a pause too, so resuming does not jump over the time spent paused.
  Watch()->lastFrame = now;
  TurnByKeys(elapsed);
  const uint32_t length = Watch()->track.Length();
  if (!Watch()->paused) {
    const uint32_t from = Position();
    // A 16 ms frame at 4x advances 64 ms; the position stops at the track's length.
    Watch()->position = std::min<double>(
        Watch()->position + elapsed * static_cast<double>(kSpeeds[Watch()->speed]), length);
    // Each range starts where the clock stood before this advance, so a seek between frames plays
    // nothing it skipped.
    PlaySounds(from, Position());
    if (Position() >= length) {
      // Returns without drawing, because Leave has already freed the playback.
      if (Watch()->exitAtEnd) return Leave();
      // Otherwise the replay rests on its last frame, paused and silent, until a key moves it.
      Watch()->paused = true;
      SyncMusic();
    }
  }
  rules::MatchState shown;
  uint32_t hiscore = 0;
  int32_t markers[2] = {0, 0};
  Watch()->track.MatchAt(Position(), shown, &hiscore, markers);
  // Turns only this frame's local copy. The match is rebuilt from the track on every frame, so the
  // turn does not add up.
  for (rules::PlayerState& p : shown.players) TurnCamera(p.camera);
  // The clock handed over is the recorded one, so it stands still in a pause and follows every
  // seek.
  render::DrawShownFrame(shown, hiscore, markers, Watch()->track.header().startClock + Position(),
                         DrawOverlay);
}

void ReplayWatchMouse() {
  if (!Watch()) return;
  const platform::CursorPoint at = platform::GetCursorPos();
  const rules::PlayerControls& c = rules::Config().players[0];
  // The first move only stores the cursor, as there is nothing yet to measure from.
  if (Watch()->hasCursor && platform::KeyHeld(c.CameraMove)) {
    // At CameraSpeed 5 a pixel is 0.005 radians, so 100 pixels turn the view by half a radian.
    const float k = 0.005f * c.CameraSpeed / 5.0f;
    Watch()->yaw += static_cast<float>(at.x - Watch()->cursor.x) * k;
    Watch()->pitch += static_cast<float>(at.y - Watch()->cursor.y) * k;
    ClampPitch();
  }
  // Stored with the button up as well, so pressing it later does not turn the view by the distance
  // moved in between.
  Watch()->cursor = at;
  Watch()->hasCursor = true;
}

float WatchYaw() { return Watch() ? Watch()->yaw : 0.0f; }

uint32_t WatchPosition() { return Watch() ? Position() : 0; }
// The chosen speed, which a pause does not change.
float WatchSpeed() { return Watch() ? kSpeeds[Watch()->speed] : 1.0f; }
bool WatchPaused() { return Watch() && Watch()->paused; }

// The playback screen may still be on the stack; its keys, mouse and drawing then do nothing, as
// each checks Watch() first.
void DropPlayback() { Watch().reset(); }

namespace {

// A replay being watched: the menu keys (a joystick button of 1P or 2P as its menu key), a mouse
// move turns the view, and every frame advances the playback.
class ReplayWatchScreen final : public MenuScreen {
 public:
  ReplayWatchScreen() : MenuScreen(0) {}
  rules::AppScreenValue Id() const override { return rules::ReplayWatch; }
  // Mouse motion is taken here; everything else goes to MenuScreen, which turns it into calls of
  // Key.
  void HandleInput(const platform::InputEvent& event) override {
    if (std::holds_alternative<platform::MouseMotion>(event)) {
      ReplayWatchMouse();
      return;
    }
    MenuScreen::HandleInput(event);
  }
  // Replaces the whole menu frame, background included, which is why DrawPage is empty.
  void Draw() override { DrawReplayWatch(); }

 protected:
  void DrawPage() override {}
  void Key(int32_t key, bool /*fromJoystick*/) override { ReplayWatchKey(key); }
};

}  // namespace

// The screen holds no playback of its own, so StartWatching fills Watch() before pushing it.
std::unique_ptr<Screen> MakeReplayWatchScreen() { return std::make_unique<ReplayWatchScreen>(); }

}  // namespace velmora::menus
