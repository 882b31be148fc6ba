// The game as one object: it owns everything the game keeps, each layer's share in that layer's
// records, installed for as long as the Game lives. The entry point makes one for the run; a
// test's fixture or a tool makes its own, fresh, and it is gone when they are done with it. A
// Game made while another lives stands in front of it until it goes.
//
// Who owns what, by how long it lives:
//
//   the program  rules::Records: the settings (config.ini), the ranking (score.dat) and the
//                rank-in entry, the sound ids, which screen is up, the online status the frame
//                shows; menus::Records: the screen stack, the online session while it lasts
//                (with the net back end), the Options screen's player and capture, the title's
//                hint, the REPLAY list's folder and entries and the replay being watched;
//                render::Records: the versus frames' turn, the notice; shell::Records:
//                this run's file places, the replay recorder; platform::Records: the data
//                folder, the cursor's remembered position and whether it shows.
//   a screen     what one screen keeps is the screen object's own, on the stack: a menu's cursor,
//                the match screen a pause or the attract demo stands on.
//   a match      rules::Records::match (the one rules::MatchState, reused from match to match)
//                and menus::Records::matchInput (the in-game input's commands for the next tick
//                and its last cursor).
//
// Each layer reaches its own through its accessors (rules::Match(), rules::Config(),
// menus::Screens(), ...), which are the records of the Game that is running.
//
// What stays program-wide, and why:
//
//   - The quit request and its exit code (platform/quit.h): a signal handler sets it, and a
//     signal handler can reach no object.
//   - The held-key table (platform/keys.h): the machine's keyboard as the SDL back end's event
//     pump writes it, atomic bytes below every layer; a test lets go of every key
//     (platform::ReleaseAllKeys) before it starts.
//   - The seams the back ends install and take out again: the game clock (platform/clock.h),
//     the cursor back end (platform/cursor.h), the sound and joystick services and the match
//     watchers (rules/services.h). They are how the program reaches the machine, not the game's
//     state; whoever installs one takes it out.
//   - The device fronts made once with the window: the renderer (render::gRenderer), the sound
//     player (shell::gSoundPlayer) and the input devices (shell::gInputDevices). They hold what
//     the devices hold (textures, fonts, sounds, open pads), live as long as the window and its
//     context, and are released by the entry point in the game's order.
//   - The game's window for the display-loss handler (app/main.cpp), a callback that takes no
//     arguments.
//   - What the back ends keep of the machine: the X11 display-loss watch, the pictures and
//     glyph atlases decoded ahead on other threads and handed over once, the SDL window's event
//     state, the numbering of atomic writes' temporary files. None of it is the game's, and none
//     of it was ever put back between tests.
//   - Scratch: the key-name buffer a key's name is written into for the caller to copy.
#pragma once

#include "menus/records.h"
#include "platform/owned.h"
#include "platform/records.h"
#include "render/records.h"
#include "rules/records.h"
#include "shell/records.h"

namespace velmora::shell {

class Game {
 public:
  Game() = default;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  platform::Records& Platform() { return *platform_; }
  rules::Records& Rules() { return *rules_; }
  render::Records& Render() { return *render_; }
  menus::Records& Menus() { return *menus_; }
  Records& Shell() { return *shell_; }

 private:
  // Made lowest layer first and dropped in the other order, so what a higher layer's records
  // hold (the screens, the online session, the recorder) may reach the lower ones on the way out.
  platform::Owned<platform::Records> platform_;
  platform::Owned<rules::Records> rules_;
  platform::Owned<render::Records> render_;
  platform::Owned<menus::Records> menus_;
  platform::Owned<Records> shell_;
};

}  // namespace velmora::shell
