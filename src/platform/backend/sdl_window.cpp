#include "platform/backend/sdl_window.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/backend/x11_display.h"
#include "platform/keys.h"
#include "platform/letterbox.h"

namespace velmora::platform {

namespace {

struct ScancodeKey {
  SDL_Scancode scancode;
  int32_t key;
};

// Keys whose code is not a letter, digit, keypad digit or function key. The punctuation keys take
// the codes a US keyboard gives them by position; the keys only a JIS (or ISO) keyboard has take
// the codes that keyboard gives them.
constexpr ScancodeKey kNamedKeys[] = {
    {SDL_SCANCODE_BACKSPACE, vk::Back},
    {SDL_SCANCODE_TAB, vk::Tab},
    {SDL_SCANCODE_RETURN, vk::Return},
    {SDL_SCANCODE_KP_ENTER, vk::Return},
    {SDL_SCANCODE_LSHIFT, vk::Shift},
    {SDL_SCANCODE_RSHIFT, vk::Shift},
    {SDL_SCANCODE_LCTRL, vk::Control},
    {SDL_SCANCODE_RCTRL, vk::Control},
    {SDL_SCANCODE_ESCAPE, vk::Escape},
    {SDL_SCANCODE_SPACE, vk::Space},
    {SDL_SCANCODE_LEFT, vk::Left},
    {SDL_SCANCODE_UP, vk::Up},
    {SDL_SCANCODE_RIGHT, vk::Right},
    {SDL_SCANCODE_DOWN, vk::Down},
    {SDL_SCANCODE_LALT, vk::LeftAlt},
    {SDL_SCANCODE_RALT, vk::RightAlt},
    {SDL_SCANCODE_LGUI, vk::LeftSuper},
    {SDL_SCANCODE_RGUI, vk::RightSuper},
    {SDL_SCANCODE_APPLICATION, vk::Menu},
    {SDL_SCANCODE_CAPSLOCK, vk::CapsLock},
    {SDL_SCANCODE_PRINTSCREEN, vk::PrintScreen},
    {SDL_SCANCODE_SCROLLLOCK, vk::ScrollLock},
    {SDL_SCANCODE_PAUSE, vk::Pause},
    {SDL_SCANCODE_INSERT, vk::Insert},
    {SDL_SCANCODE_DELETE, vk::Delete},
    {SDL_SCANCODE_HOME, vk::Home},
    {SDL_SCANCODE_END, vk::End},
    {SDL_SCANCODE_PAGEUP, vk::PageUp},
    {SDL_SCANCODE_PAGEDOWN, vk::PageDown},
    {SDL_SCANCODE_NUMLOCKCLEAR, vk::NumLock},
    {SDL_SCANCODE_KP_EQUALS, vk::NumpadEquals},
    {SDL_SCANCODE_KP_COMMA, vk::Separator},
    {SDL_SCANCODE_INTERNATIONAL2, vk::Kana},
    {SDL_SCANCODE_INTERNATIONAL4, vk::Convert},
    {SDL_SCANCODE_INTERNATIONAL5, vk::NonConvert},
    {SDL_SCANCODE_MUTE, vk::VolumeMute},
    {SDL_SCANCODE_AUDIOMUTE, vk::VolumeMute},
    {SDL_SCANCODE_VOLUMEDOWN, vk::VolumeDown},
    {SDL_SCANCODE_VOLUMEUP, vk::VolumeUp},
    {SDL_SCANCODE_AUDIONEXT, vk::NextTrack},
    {SDL_SCANCODE_AUDIOPREV, vk::PreviousTrack},
    {SDL_SCANCODE_AUDIOSTOP, vk::StopMedia},
    {SDL_SCANCODE_AUDIOPLAY, vk::PlayPause},
    {SDL_SCANCODE_KP_MULTIPLY, vk::Multiply},
    {SDL_SCANCODE_KP_PLUS, vk::Add},
    {SDL_SCANCODE_KP_MINUS, vk::Subtract},
    {SDL_SCANCODE_KP_PERIOD, vk::Decimal},
    {SDL_SCANCODE_KP_DIVIDE, vk::Divide},
    {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_NONUSHASH, 220},
    {SDL_SCANCODE_INTERNATIONAL3, 220},  // JIS yen key
    {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, 222},
    {SDL_SCANCODE_NONUSBACKSLASH, 226},
    {SDL_SCANCODE_INTERNATIONAL1, 226},  // JIS ro key, left of right Shift
};

int32_t MouseButtonKey(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return vk::LButton;
    case SDL_BUTTON_RIGHT:
      return vk::RButton;
    case SDL_BUTTON_MIDDLE:
      return vk::MButton;
    default:
      return 0;
  }
}

// Shift and Control stand for both keys of their pair and are held while either one is. The
// left and right keys are followed from the events themselves, so the held state is that of the
// moment of each event, not of the end of the queue.
uint8_t gPairHeld = 0;  // bit per key: left shift, right shift, left control, right control

bool PairKeyHeld(SDL_Scancode scancode, bool down) {
  uint8_t& held = gPairHeld;
  int bit = 0;
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
      bit = 1;
      break;
    case SDL_SCANCODE_RSHIFT:
      bit = 2;
      break;
    case SDL_SCANCODE_LCTRL:
      bit = 4;
      break;
    case SDL_SCANCODE_RCTRL:
      bit = 8;
      break;
    default:
      return down;
  }
  held = down ? (held | bit) : (held & ~bit);
  return (bit <= 2) ? (held & 3) != 0 : (held & 12) != 0;
}

TextInput TypedText(const char* text) {
  TextInput typed;
  std::memcpy(typed.utf8, text, strnlen(text, sizeof typed.utf8 - 1));
  return typed;
}

// libwayland looks for its socket in XDG_RUNTIME_DIR unless WAYLAND_DISPLAY is a path; without
// it SDL's line would only say that Wayland is not available (and libwayland adds one of its own).
bool WaylandSocketFound(std::string* error) {
  const std::string name = std::getenv("WAYLAND_DISPLAY");
  std::string socket = name;
  if (name.empty() || name.front() != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) {
      *error = "no display (WAYLAND_DISPLAY is " + name +
               " but XDG_RUNTIME_DIR, the folder of its socket, is not set)";
      return false;
    }
    socket = std::string(runtime) + "/" + (name.empty() ? "wayland-0" : name);
  }
  struct stat info {};
  if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
    *error = "no display (no Wayland socket at " + socket + ")";
    return false;
  }
  return true;
}

bool ScreenlessDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

int32_t VirtualKeyOfScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return vk::LetterA + (scancode - SDL_SCANCODE_A);
  }
  // SDL numbers the digit row 1..9 then 0, and the keypad the same way.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return vk::Digit0 + 1 + (scancode - SDL_SCANCODE_1);
  }
  if (scancode == SDL_SCANCODE_0) return vk::Digit0;
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return vk::Numpad0 + 1 + (scancode - SDL_SCANCODE_KP_1);
  }
  if (scancode == SDL_SCANCODE_KP_0) return vk::Numpad0;
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return vk::F1 + (scancode - SDL_SCANCODE_F1);
  }
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) {
    return vk::F1 + 12 + (scancode - SDL_SCANCODE_F13);
  }
  for (const ScancodeKey& k : kNamedKeys) {
    if (k.scancode == scancode) return k.key;
  }
  return 0;
}

// The cursor as the game sees it: back-buffer pixels, mapped through the full-screen fit.
class SdlWindow::CursorOnWindow final : public CursorBackend {
 public:
  explicit CursorOnWindow(const SdlWindow& owner) : owner_(owner) {}

  CursorPoint Get() override {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return ToBuffer(x, y);
  }
  void Set(CursorPoint p) override {
    const CursorPoint at = PictureToWindow(Box(), p);
    SDL_WarpMouseInWindow(owner_.window_, at.x, at.y);
  }
  void Show(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  CursorPoint ToBuffer(int windowX, int windowY) const {
    return WindowToPicture(Box(), {windowX, windowY});
  }

 private:
  Letterbox Box() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(owner_.window_, &w, &h);
    return FitToWindow(owner_.backBufferWidth_, owner_.backBufferHeight_, w, h);
  }
  const SdlWindow& owner_;
};

int DisplayRefreshRate(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = window ? SDL_GetWindowDisplayIndex(window) : -1;
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

// Starts SDL's video on the display the environment names. Without a display server to talk to,
// SDL would pick a screenless driver by itself; the game only runs on one when SDL_VIDEODRIVER
// asks for it.
bool SdlWindow::StartVideo(std::string* error) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool driverAsked = asked && *asked;
  if (!driverAsked) {
    const bool x11 = std::getenv("DISPLAY") != nullptr;
    if (!x11 && !std::getenv("WAYLAND_DISPLAY")) {
      *error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      return false;
    }
    if (!x11 && !WaylandSocketFound(error)) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const char* display = std::getenv("DISPLAY");
    if (!display) display = std::getenv("WAYLAND_DISPLAY");
    *error = std::string("no display (cannot open ") + (display ? display : "one") + ": " +
             SDL_GetError() + ")";
    return false;
  }
  CatchX11Errors();
  const char* driver = SDL_GetCurrentVideoDriver();
  if (ScreenlessDriver(driver) && !driverAsked) {
    *error = std::string("no display (only SDL's ") + driver + " video driver is available)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

bool SdlWindow::DesktopArea(bool fullscreen, int* width, int* height) {
  std::string ignored;
  if (!StartVideo(&ignored)) return false;
  SDL_Rect area{};
  const int result =
      fullscreen ? SDL_GetDisplayBounds(0, &area) : SDL_GetDisplayUsableBounds(0, &area);
  // Video stays started for the window that follows (a second start costs 15-30 ms on X);
  // SDL_Quit at the end stops it.
  if (result != 0 || area.w <= 0 || area.h <= 0) return false;
  *width = area.w;
  *height = area.h;
  return true;
}

std::unique_ptr<SdlWindow> SdlWindow::Create(const std::string& title, int backBufferWidth,
                                             int backBufferHeight, bool fullscreen,
                                             std::string* error) {
  if (!StartVideo(error)) return nullptr;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
  SDL_Rect place{SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, backBufferWidth,
                 backBufferHeight};
  if (fullscreen) {
    // Made at the desktop's size and place as well, so that the window covers the display even
    // where no window manager honours the full-screen request (a bare X server).
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) == 0) place = bounds;
  }
  SDL_Window* window = SDL_CreateWindow(title.c_str(), place.x, place.y, place.w, place.h, flags);
  if (!window) {
    const std::string x11 = TakeX11Error();
    *error = std::string("cannot create the window (") + SDL_GetError() +
             (x11.empty() ? "" : "; " + x11) + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  WatchX11Connection(window);
  // Keys are read as keys; no input method is wanted between them and the game.
  SDL_StopTextInput();
  return std::unique_ptr<SdlWindow>(
      new SdlWindow(window, backBufferWidth, backBufferHeight, fullscreen));
}

SdlWindow::SdlWindow(SDL_Window* window, int backBufferWidth, int backBufferHeight, bool fullscreen)
    : window_(window),
      backBufferWidth_(backBufferWidth),
      backBufferHeight_(backBufferHeight),
      fullscreen_(fullscreen),
      windowedWidth_(backBufferWidth),
      windowedHeight_(backBufferHeight),
      cursor_(std::make_unique<CursorOnWindow>(*this)) {}

// Full screen is also set by size and place, and left by them, so that the toggle works where no
// window manager honours the request (a bare X server), as at creation.
void SdlWindow::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  toggled_ = true;
  if (fullscreen_) {
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_Rect bounds;
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    if (SDL_GetDisplayBounds(display, &bounds) == 0) {
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  platform::ShowCursor(!fullscreen_);
}

SdlWindow::DisplayChoice SdlWindow::Choice() const {
  return {toggled_, fullscreen_, resized_, windowedWidth_, windowedHeight_};
}

bool SdlWindow::TogglesDisplay(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
  const SDL_Scancode code = event.key.keysym.scancode;
  const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
  if (!(code == SDL_SCANCODE_F11 || (enter && (event.key.keysym.mod & KMOD_ALT)))) return false;
  if (event.type == SDL_KEYDOWN && !event.key.repeat) ToggleFullscreen();
  return true;
}

SdlWindow::~SdlWindow() {
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::Show() { SDL_ShowWindow(window_); }

bool SdlWindow::DisplayLost() const { return X11ConnectionLost(); }

CursorBackend& SdlWindow::Cursor() { return *cursor_; }

void SdlWindow::PumpEvents(const InputSink& sink) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Translate(event, sink);
}

void SdlWindow::Translate(const SDL_Event& event, const InputSink& sink) {
  if (TogglesDisplay(event)) return;
  switch (event.type) {
    case SDL_QUIT:
      sink(CloseRequested{});
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) sink(CloseRequested{});
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) sink(FocusGained{});
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        gPairHeld = 0;
        ReleaseAllKeys();
        sink(FocusLost{});
      }
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // A size the player gave the window (full screen's own sizes are not theirs).
        if (!fullscreen_ &&
            (event.window.data1 != windowedWidth_ || event.window.data2 != windowedHeight_)) {
          windowedWidth_ = event.window.data1;
          windowedHeight_ = event.window.data2;
          resized_ = true;
        }
        sink(WindowResized{event.window.data1, event.window.data2});
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int32_t key = VirtualKeyOfScancode(event.key.keysym.scancode);
      if (key == 0) break;
      bool down = event.type == SDL_KEYDOWN;
      SetKeyHeld(key, PairKeyHeld(event.key.keysym.scancode, down));
      if (down) {
        sink(KeyDown{key});
      } else {
        sink(KeyUp{key});
      }
      break;
    }
    case SDL_TEXTINPUT:
      sink(TypedText(event.text.text));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int32_t button = MouseButtonKey(event.button.button);
      if (button == 0) break;
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      SetKeyHeld(button, down);
      const CursorPoint at = cursor_->ToBuffer(event.button.x, event.button.y);
      if (down) {
        sink(MouseDown{button, at});
      } else {
        sink(MouseUp{button, at});
      }
      break;
    }
    case SDL_MOUSEMOTION:
      sink(MouseMotion{cursor_->ToBuffer(event.motion.x, event.motion.y)});
      break;
    default:
      break;
  }
}

}  // namespace velmora::platform
