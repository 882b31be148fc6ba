#include "platform/backend/x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

namespace velmora::platform {

namespace {

std::string gError;
Display* gWatched = nullptr;
std::atomic<bool> gLost{false};
void (*gLastWords)() = nullptr;

int OnProtocolError(Display* display, XErrorEvent* event) {
  if (!gError.empty()) return 0;
  char text[160] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  gError = std::string(text) + " (X request " + std::to_string(event->request_code) + "." +
           std::to_string(event->minor_code) + ")";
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
  XSetIOErrorExitHandler(gWatched, OnWatchedConnectionLost, nullptr);
}

bool X11ConnectionLost() { return gLost.load(); }

void OnOtherX11ConnectionLost(void (*lastWords)()) { gLastWords = lastWords; }

}  // namespace velmora::platform
