// The Velmora executable: it makes the SDL and OpenGL back ends and hands them to the shell;
// start-up, the event loop with its idle passes, and shutdown.
//
// Everything here runs on the main thread. Each pass of the loop drains every waiting window
// event (each one handed to shell::HandleInputEvent), then makes one idle pass that polls the
// joysticks, plays the match ticks that time has brought, draws one frame of the current screen
// and, on the title screen, runs the attract timer; then it waits for the display (FramePacer), so that no more frames are drawn than the
// display shows, and a frame that would show what is already shown is left out (RepeatFilter).
// The title's first frame comes before the in-game resources, the sound and the joysticks: the
// first pass makes them after its frame.
// Closing the window, Escape on the title screen, or SIGINT, SIGTERM or SIGHUP ends the loop;
// shutdown then writes score.dat and config.ini.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "menus/how_to_play.h"
#include "menus/menu_keys.h"
#include "menus/net_play.h"
#include "menus/replay_screens.h"
#include "net/enet/enet_transport.h"
#include "platform/backend/font_freetype.h"
#include "platform/backend/gl_driver_preload.h"
#include "platform/backend/image_loader_sdl.h"
#include "platform/backend/sdl_audio.h"
#include "platform/backend/sdl_icon.h"
#include "platform/backend/sdl_joystick.h"
#include "platform/backend/sdl_window.h"
#include "platform/backend/x11_display.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/log_line.h"
#include "platform/quit.h"
#include "platform/quit_signals.h"
#include "platform/random.h"
#include "platform/real_clock.h"
#include "platform/user_folders.h"
#include "render/gl/gl_device.h"
#include "render/renderer.h"
#include "render/repeat_filter.h"
#include "render/resources.h"
#include "replay/recorder.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "rules/ranking.h"
#include "rules/services.h"
#include "shell/command_line.h"
#include "shell/file_places.h"
#include "shell/frame_pacer.h"
#include "shell/game.h"
#include "shell/idle_pass.h"
#include "shell/input_devices.h"
#include "shell/input_handler.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "shell/sound_player.h"

namespace velmora::app {
namespace {

// Replays go into this folder beside score.dat.
constexpr const char* kReplayFolder = "replays";

void Fail(const std::string& what) { platform::LogLine("%s", what.c_str()); }

[[noreturn]] void EndAfterDisplayLoss();

// The game's window while it exists, for shutdown (which may also run from the display-loss
// handler, which takes no arguments).
const platform::SdlWindow* gGameWindow = nullptr;

// What the loop paces its frames by, made with the window's device.
struct Pacing {
  render::RepeatFilter* frames = nullptr;  // owned by the Renderer
  std::unique_ptr<shell::FramePacer> pacer;
};

// The window's picture may be lost when it is uncovered, resized or shown again: the next frame
// is drawn whatever it holds. SDL calls this on the main thread, from inside its event pump.
int ForgetShownFrames(void* pacing, SDL_Event* event) {
  render::RepeatFilter* frames = static_cast<Pacing*>(pacing)->frames;
  if (frames && event->type == SDL_WINDOWEVENT) {
    switch (event->window.event) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
        frames->Forget();
        break;
      default:
        break;
    }
  }
  return 0;
}

// Before the Renderer lets go of the filter.
void StopForgetting(Pacing* pacing) {
  SDL_DelEventWatch(ForgetShownFrames, pacing);
  pacing->frames = nullptr;
}

// The menus' fonts as the device will ask for them at a back-buffer width, built on other threads.
void PrefetchFonts(int backBufferWidth) {
  std::vector<platform::GlyphAtlasRequest> requests;
  for (const render::FontRequest& font : render::GameFontRequests(backBufferWidth)) {
    requests.push_back({font.faceName, font.height, font.width, font.weight, font.italic});
  }
  platform::PrefetchGlyphAtlases(requests);
}

// The window at the size the settings ask for, fitted to the desktop; when even that cannot be
// made, at the normal 1024 x 768. The size that worked is what config.ini gets back. Null, with
// the reason printed, when there is no window. The fonts are built for the fitted size while the
// window and its GL driver are made. The driver's library, loading ahead while SDL's video
// started, is waited for before the window loads it itself (the two loads would only take turns).
std::unique_ptr<platform::SdlWindow> MakeWindow(bool fullscreen, float& scale,
                                                platform::GlDriverPreload& driver) {
  int areaWidth = 0;
  int areaHeight = 0;
  platform::SdlWindow::DesktopArea(fullscreen, &areaWidth, &areaHeight);
  scale = shell::FitWindowScale(scale, areaWidth, areaHeight);
  PrefetchFonts(shell::ScaledWidth(scale));
  driver.Finish();
  std::string error;
  auto window = platform::SdlWindow::Create("Velmora", shell::ScaledWidth(scale),
                                            shell::ScaledHeight(scale), fullscreen, &error);
  if (!window && scale != 1.0f) {
    scale = 1.0f;
    window = platform::SdlWindow::Create("Velmora", shell::ScaledWidth(scale),
                                         shell::ScaledHeight(scale), fullscreen, &error);
  }
  if (!window) {
    Fail(error);
    return nullptr;
  }
  rules::Config().WindowScale = scale;
  return window;
}

void StartRecorder() {
  replay::RecorderOptions options;
  options.folder = shell::ScoreFolder() + "/" + kReplayFolder;
  options.gameVersion = shell::GameVersion();
  options.hiscore = [](int32_t level) { return rules::TopScore(level); };
  // Records every match while it is played (the game owns it).
  std::unique_ptr<replay::Recorder>& recorder = shell::TheRecords().recorder;
  recorder = std::make_unique<replay::Recorder>(options);
  rules::AddWatcher(recorder.get());
  menus::SetReplayFolder(options.folder);
}

// The match in progress (if any) is written as it stands, then the sound player is the game's
// sound service again.
void StopRecorder() {
  std::unique_ptr<replay::Recorder>& recorder = shell::TheRecords().recorder;
  if (recorder) rules::RemoveWatcher(recorder.get());
  recorder.reset();
}

// The net screens' transports are ENet's; --host and --join open a session at once.
void StartNetPlay(const shell::RunOptions& options) {
  menus::NetBackend backend;
  backend.host = [](uint16_t port, std::string& error) -> std::unique_ptr<net::Transport> {
    return net::EnetTransport::Host(port, error);
  };
  backend.join = [](const std::string& host, uint16_t port,
                    std::string& error) -> std::unique_ptr<net::Transport> {
    return net::EnetTransport::Join(host, port, error);
  };
  backend.addresses = net::LocalAddresses;
  menus::SetNetBackend(std::move(backend));
  if (options.hostPort) {
    const uint16_t port =
        *options.hostPort != 0 ? *options.hostPort : static_cast<uint16_t>(rules::Config().NetPort);
    menus::NetStartHost(port);
  } else if (options.join) {
    menus::NetStartJoin(*options.join);
  }
}

// The service objects let go of their devices in the game's order, while the window and its GL
// context still exist.
void ReleaseServices() {
  StopRecorder();
  menus::DropPlayback();
  shell::gInputDevices.Release();
  rules::SetJoysticks(nullptr);
  shell::gSoundPlayer.Release();
  rules::SetSound(nullptr);
  render::gRenderer.ReleaseAll();
  platform::SetCursorBackend(nullptr);
}

// Whether the first frame is the title's, which needs only the menus' resources.
bool TitleComesFirst(const shell::RunOptions& options) {
  return options.replayFile.empty() && !options.hostPort && !options.join;
}

// What start-up leaves until the title's first frame has been shown: what the device draws
// meshes with, the in-game meshes and pictures, the sound (with the title's music) and the
// joysticks. The loop calls it right after that frame, before it reads any input, so no screen
// that needs them comes before them and no key or button is lost; a start whose first frame is
// not the title's calls it before that frame. Main thread, once. False when start-up cannot go
// on after all (the device cannot draw meshes); the reason has been printed.
bool FinishStartUp() {
  if (!render::gRenderer.PrepareMeshDrawing()) {
    Fail("the OpenGL driver cannot make the programs the game's scenes are drawn with");
    return false;
  }
  render::LoadSceneResources(render::gRenderer);
  const rules::Settings& settings = rules::Config();
  shell::gSoundPlayer.SetLevels(settings.MusicVolume, settings.EffectsVolume);
  shell::gSoundPlayer.Open(platform::MakeSdlAudioEngine());
  shell::LoadGameSounds(shell::gSoundPlayer);
  shell::gInputDevices.Open(platform::MakeSdlJoystickBackend());
  rules::SetJoysticks(&shell::gInputDevices);
  shell::gSoundPlayer.Play(rules::Sounds().menuMusic, 1);
  return true;
}

// Start-up in the game's order, up to the title's first frame (FinishStartUp does the rest). The
// COM initialisation that opened the original start-up has no counterpart here. Null when
// start-up cannot go on (no display, no window, no OpenGL context); the reason has been printed
// and nothing is written.
std::unique_ptr<platform::SdlWindow> StartUp(const shell::RunOptions& options, Pacing* pacing) {
  rules::Match().random.Seed(platform::Now());
  if (!shell::SetUpGamePlaces(VELMORA_INSTALLED_DATA)) return nullptr;
  // The pictures decode on other threads while the window and its GL driver are made, and the
  // driver's library loads on another while SDL's video starts.
  platform::PrefetchImages(render::GameImagePaths());
  platform::GlDriverPreload driver;
  driver.Start();
  rules::LoadRanking(shell::GamePlaces().scoreFile);
  // A first start (no config.ini yet) shows on the title where the how-to-play page is.
  menus::HowToPlayHint() = !shell::LoadSettings(shell::GamePlaces().configFile);
  const rules::Settings& settings = rules::Config();
  const bool windowed = !options.fullscreen.value_or(settings.Fullscreen != 0);
  if (!windowed) platform::ShowCursor(false);

  float scale = settings.WindowScale;
  auto window = MakeWindow(!windowed, scale, driver);
  if (!window) return nullptr;
  const int width = shell::ScaledWidth(scale);
  const int height = shell::ScaledHeight(scale);
  gGameWindow = window.get();
  platform::OnOtherX11ConnectionLost(EndAfterDisplayLoss);
  platform::SetGameIcon(window->Handle());
  platform::SetCursorBackend(&window->Cursor());
  window->Cursor().Show(platform::CursorVisible());

  // The device prints its own line when no OpenGL 3.3 core context can be made.
  using render::gl::EdgeSmoothing;
  const EdgeSmoothing smoothing = settings.Smoothing == rules::SmoothEdges::On    ? EdgeSmoothing::On
                                  : settings.Smoothing == rules::SmoothEdges::Off ? EdgeSmoothing::Off
                                                                                  : EdgeSmoothing::Auto;
  render::gl::WindowDevice made =
      render::gl::CreateGlDevice(window->Handle(), width, height, smoothing);
  if (!made.device) {
    platform::SetCursorBackend(nullptr);
    return nullptr;
  }
  auto frames = std::make_unique<render::RepeatFilter>(std::move(made.device));
  pacing->frames = frames.get();
  // Watched from here, once the window's video is up for good: measuring the desktop before
  // the window stops SDL's video, and with it SDL forgets the watches it had.
  SDL_AddEventWatch(ForgetShownFrames, pacing);
  using shell::FramePacer;
  pacing->pacer = std::make_unique<FramePacer>(
      platform::DisplayRefreshRate(window->Handle()),
      made.swapWaitsForRetrace ? FramePacer::Swap::WaitsForRetrace : FramePacer::Swap::Immediate);
  render::gRenderer.CreateDevice(std::move(frames), width, height, windowed);
  render::LoadMenuResources(render::gRenderer);
  // Fontconfig stands in another face for a missing one; only with no font at all is every
  // text of the game missing, and a game without its texts cannot be played.
  if (!render::gRenderer.HasFont(render::kSmallFont) &&
      !render::gRenderer.HasFont(render::kLargeFont)) {
    Fail(
        "no font can be loaded (fontconfig knows of none), and the game cannot be played "
        "without its texts");
    StopForgetting(pacing);
    render::gRenderer.ReleaseAll();
    platform::SetCursorBackend(nullptr);
    return nullptr;
  }

  rules::SetSound(&shell::gSoundPlayer);
  StartRecorder();

  window->Show();
  {
    menus::BackToTitle();
  }
  // A replay or an online session may draw a match at its first frame.
  if (!TitleComesFirst(options) && !FinishStartUp()) {
    StopForgetting(pacing);
    ReleaseServices();
    return nullptr;
  }
  StartNetPlay(options);
  return window;
}

// startUpLeft: FinishStartUp is still to come, after the first frame. False when it could not
// finish (the loop then ends at once).
bool RunEventLoop(platform::SdlWindow& window, const Pacing& pacing, bool startUpLeft) {
  while (!platform::QuitRequested() && !window.DisplayLost()) {
    if (platform::TakeQuitSignal()) shell::HandleInputEvent(platform::CloseRequested{});
    window.PumpEvents(shell::HandleInputEvent);
    if (platform::QuitRequested() || window.DisplayLost()) break;
    shell::IdlePass();
    if (startUpLeft) {
      if (!FinishStartUp()) return false;
      startUpLeft = false;
    }
    using shell::FramePacer;
    const FramePacer::Pass pass =
        pacing.frames->TakePresented() ? FramePacer::Pass::Presented : FramePacer::Pass::Unchanged;
    std::this_thread::sleep_for(pacing.pacer->AfterPass(FramePacer::Clock::now(), pass));
  }
  return true;
}

// The files' folders are made on the first save.
void ShutDown() {
  menus::NetShutDown();
  StopRecorder();
  // What the player chose of the display while playing is kept; --windowed and --fullscreen
  // alone are for their run only. The choice is the window's own record, still there when the
  // display has gone.
  const platform::SdlWindow::DisplayChoice choice =
      gGameWindow ? gGameWindow->Choice() : platform::SdlWindow::DisplayChoice{};
  {
    if (choice.toggled) rules::Config().Fullscreen = choice.fullscreen ? 1 : 0;
    if (choice.resized) {
      rules::Config().WindowScale = shell::WindowScaleFor(choice.windowWidth, choice.windowHeight);
    }
  }
  const shell::FilePlaces& places = shell::GamePlaces();
  if (platform::MakeFolderFor(places.scoreFile)) rules::SaveRanking(places.scoreFile);
  if (platform::MakeFolderFor(places.configFile)) shell::SaveSettings(places.configFile);
  platform::ShowCursor(true);
}

// With the display gone nothing of the window or its GL context can be released; the files are
// written as at a normal quit, which is what matters, and the program ends at once.
[[noreturn]] void EndAfterDisplayLoss() {
  ShutDown();
  Fail("the display has gone (its server closed the connection); scores and settings saved");
  std::fflush(stderr);
  std::_Exit(1);
}

int Run(const shell::RunOptions& options) {
  platform::RealClock clock;
  platform::SetGameClock(&clock);
  // SDL would catch SIGINT and SIGTERM only; the game treats all three quit signals alike.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  platform::CatchQuitSignals();
  // A display server that goes away closes the socket under a write; the game notices the lost
  // connection and saves rather than dying of the signal.
  std::signal(SIGPIPE, SIG_IGN);
  if (SDL_Init(0) != 0) {
    Fail(std::string("cannot start SDL (") + SDL_GetError() + ")");
    return 1;
  }
  int status = 0;
  Pacing pacing;
  if (auto window = StartUp(options, &pacing)) {
    std::string why;
    if (!options.replayFile.empty() && !menus::StartWatching(options.replayFile, true, &why)) {
      Fail("cannot play the replay " + options.replayFile + ": " + why);
      platform::RequestQuit(0);
      status = 1;
    }
    const bool started = RunEventLoop(*window, pacing, TitleComesFirst(options));
    if (window->DisplayLost()) EndAfterDisplayLoss();
    // A start-up that could not finish writes nothing, as one that stops before the window.
    if (started) {
      ShutDown();
    } else {
      status = 1;
    }
    StopForgetting(&pacing);
    ReleaseServices();
  } else {
    StopForgetting(&pacing);
    ReleaseServices();
    status = 1;
  }
  gGameWindow = nullptr;
  SDL_Quit();
  platform::SetGameClock(nullptr);
  return status;
}

}  // namespace
}  // namespace velmora::app

int main(int argc, char** argv) {
  // Everything the game keeps, for the whole run.
  velmora::shell::Game game;
  velmora::shell::RunOptions options;
  if (auto status = velmora::shell::HandleCommandLine(argc, argv, options)) return *status;
  return velmora::app::Run(options);
}
