// The game's one window on SDL2, and the translation of SDL's events into the game's input events
// (platform/input_event.h).
//
// Main thread only. The window is made hidden, with an OpenGL 3.3 core context in mind (24-bit
// depth, double buffered), at the back-buffer size when windowed or desktop-sized when full
// screen (the display mode is never changed); the player may resize it and toggle full screen.
// The GL device draws on it and shows the back buffer scaled to fit, centred, with black bars. The
// cursor the game reads and sets is in back-buffer pixels, whatever the window's size, mapped
// through the same fit (platform/letterbox.h) as the picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/cursor.h"
#include "platform/input_event.h"

struct SDL_Window;
union SDL_Event;

namespace velmora::platform {

// The virtual-key code of a key by its position (an SDL scancode), as a US or JIS keyboard has
// it; 0 for a key the game has no code for.
int32_t VirtualKeyOfScancode(int scancode);

// The refresh rate in Hz of the display the window is on, 0 when the display does not say.
int DisplayRefreshRate(SDL_Window* window);

class SdlWindow {
 public:
  // Starts SDL's video and makes the hidden window. Null, with *error saying what failed, when
  // there is no display (SDL found none, or only a screenless driver that SDL_VIDEODRIVER did
  // not ask for) or the window cannot be made.
  static std::unique_ptr<SdlWindow> Create(const std::string& title, int backBufferWidth,
                                           int backBufferHeight, bool fullscreen,
                                           std::string* error);
  // The room a window of the game may take, in pixels: the display's usable area (without the
  // desktop's panels) for a window, the whole display for full screen. False when there is no
  // display to ask. Starts SDL's video for the question and leaves it started for the window
  // (SDL_Quit stops it).
  static bool DesktopArea(bool fullscreen, int* width, int* height);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* Handle() const { return window_; }
  void Show();
  // True once the connection to the display server is gone (the X server ended): nothing more
  // can be shown, and the game should save and stop.
  bool DisplayLost() const;

  // Between full screen (desktop-sized, the cursor hidden) and a window of the last windowed
  // size (the cursor shown). Alt+Enter and F11 do this inside PumpEvents.
  void ToggleFullscreen();
  bool Fullscreen() const { return fullscreen_; }

  // What the player changed of the display while the game ran, for the settings: whether they
  // toggled full screen (and its state now), and the window's size when they resized it.
  struct DisplayChoice {
    bool toggled = false;
    bool fullscreen = false;
    bool resized = false;
    int windowWidth = 0;
    int windowHeight = 0;
  };
  DisplayChoice Choice() const;

  // Hands every waiting event, translated, to sink and returns when none waits. Keyboard keys
  // give KeyDown (held keys repeat at the desktop's rate) and KeyUp; mouse buttons give
  // MouseDown and MouseUp, motion MouseMotion, both at the cursor in back-buffer pixels;
  // typed text gives TextInput; closing the window or quitting gives CloseRequested; the focus
  // gives FocusGained and FocusLost; a new size of the window gives WindowResized. The held key
  // table is updated before each key or button event is handed on, and released whole when the
  // window loses the focus. Alt+Enter and F11 toggle full screen and reach no handler. A resize
  // keeps the picture's size and shows it letterboxed.
  void PumpEvents(const InputSink& sink);
  // One event's translation (tests feed events through this).
  void Translate(const SDL_Event& event, const InputSink& sink);

  // The cursor in back-buffer pixels, for platform::SetCursorBackend.
  CursorBackend& Cursor();

 private:
  SdlWindow(SDL_Window* window, int backBufferWidth, int backBufferHeight, bool fullscreen);
  static bool StartVideo(std::string* error);
  bool TogglesDisplay(const SDL_Event& event);
  class CursorOnWindow;

  SDL_Window* window_ = nullptr;
  int backBufferWidth_ = 0;
  int backBufferHeight_ = 0;
  bool fullscreen_ = false;
  int windowedWidth_ = 0;  // the size the window gets back when it leaves full screen
  int windowedHeight_ = 0;
  bool toggled_ = false;
  bool resized_ = false;
  std::unique_ptr<CursorOnWindow> cursor_;
};

}  // namespace velmora::platform
