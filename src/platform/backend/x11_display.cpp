#include "platform/backend/x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

#include "platform/log_line.h"

namespace velmora::platform {

namespace {

std::string gError;
Display* gWatched = nullptr;
std::atomic<bool> gLost{false};
void (*gLastWords)() = nullptr;

// Before the window exists the first error is kept for the line start-up prints if it fails;
// once the game runs, a failed request costs at most a frame or a cursor move, and the player is
// told of the first one.
int OnProtocolError(Display* display, XErrorEvent* event) {
  static bool toldWhilePlaying = false;
  if (!gError.empty() || (gWatched && toldWhilePlaying)) return 0;
  char text[160] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  const std::string error = std::string(text) + " (X request " +
                            std::to_string(event->request_code) + "." +
                            std::to_string(event->minor_code) + ")";
  if (gWatched) {
    toldWhilePlaying = true;
    LogLine("the X server refused a request: %s; the game goes on", error.c_str());
  } else {
    gError = error;
  }
  return 0;
}

// Xlib calls the exit handler of the display once this returns; the watched display's one
// returns to the game, any other display's is Xlib's exit(1).
int OnConnectionError(Display* display) {
  if (display == gWatched) {
    gLost.store(true);
  } else if (gLastWords) {
    gLastWords();
  }
  return 0;
}

void OnWatchedConnectionLost(Display*, void*) { gLost.store(true); }

}  // namespace

void CatchX11Errors() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string(driver) != "x11") return;
  XSetErrorHandler(OnProtocolError);
  XSetIOErrorHandler(OnConnectionError);
}

std::string TakeX11Error() {
  std::string error;
  error.swap(gError);
  return error;
}

void WatchX11Connection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  gWatched = info.info.x11.display;
  gError.clear();
  XSetIOErrorExitHandler(gWatched, OnWatchedConnectionLost, nullptr);
}

bool X11ConnectionLost() { return gLost.load(); }

void OnOtherX11ConnectionLost(void (*lastWords)()) { gLastWords = lastWords; }

}  // namespace velmora::platform
