// The full-screen present on windows of another shape, odd spare rows and columns included, and
// the cursor on them: the window rows and columns that show the back buffer are exactly those
// the cursor maps into it, so the cursor always points at the pixel drawn under it. On a window
// of the back buffer's own size the window shows the presented image texel for texel, by the
// driver's pass and, under a software driver on an X server, read back and put on the window.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl_window.h"
#include "platform/input_event.h"
#include "render/gl/gl_device.h"
#include "render/gl/gl_window_present.h"
#include "render/renderer.h"
#include "render/support/fixture_files.h"

extern "C" char** environ;

namespace {
// The frames the device puts on windows, each way counted, on their way into SDL.
int gSwaps = 0, gSurfaceUpdates = 0;
}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
  static void (*real)(SDL_Window*) =
      reinterpret_cast<void (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  ++gSwaps;
  real(window);
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  static int (*real)(SDL_Window*) =
      reinterpret_cast<int (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
  ++gSurfaceUpdates;
  return real(window);
}

namespace velmora::render {
namespace {

constexpr int kWidth = 1024, kHeight = 768;

struct WindowSize {
  int width, height;
};

// The first and one past the last index of the lit run along one line of window pixels.
struct Span {
  int first = -1, end = -1;
};

// The window's own pixels as the present left them (the off-screen driver keeps them after the
// swap), read along the middle column and the middle row; bars are black, the picture white.
void ReadPresentedSpans(int width, int height, Span* rows, Span* columns) {
  std::vector<uint8_t> column(size_t(height) * 4), row(size_t(width) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(width / 2, 0, 1, height, GL_RGBA, GL_UNSIGNED_BYTE, column.data());
  glReadPixels(0, height / 2, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
  auto lit = [](const std::vector<uint8_t>& rgba, int i) { return rgba[size_t(i) * 4] > 128; };
  for (int y = 0; y < height; ++y) {
    // GL counts rows from the bottom; the window and the cursor from the top.
    if (!lit(column, height - 1 - y)) continue;
    if (rows->first < 0) rows->first = y;
    rows->end = y + 1;
  }
  for (int x = 0; x < width; ++x) {
    if (!lit(row, x)) continue;
    if (columns->first < 0) columns->first = x;
    columns->end = x + 1;
  }
}

// The back-buffer point that the game's window reads for a mouse motion at window pixel (x, y),
// on a window of the given size.
platform::CursorPoint CursorAt(int windowWidth, int windowHeight, int x, int y) {
  static platform::SdlWindow* window = [] {
    std::string error;
    platform::SdlWindow* made =
        platform::SdlWindow::Create("Velmora", kWidth, kHeight, false, &error).release();
    if (!made) ADD_FAILURE() << error;
    return made;
  }();
  if (!window) return {};
  SDL_SetWindowSize(window->Handle(), windowWidth, windowHeight);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = x;
  motion.motion.y = y;
  platform::CursorPoint got{-9999, -9999};
  window->Translate(motion, [&](const platform::InputEvent& event) {
    if (const auto* moved = std::get_if<platform::MouseMotion>(&event)) got = moved->at;
  });
  return got;
}

class Letterboxed : public ::testing::TestWithParam<WindowSize> {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
};

TEST_P(Letterboxed, TheCursorMapsTheWindowPixelsThePresentFills) {
  const WindowSize size = GetParam();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("Velmora", 0, 0, size.width, size.height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  Span rows, columns;
  {
    Renderer renderer;
    ASSERT_EQ(renderer.CreateDevice(gl::CreateGlDevice(window, kWidth, kHeight).device, kWidth,
                                    kHeight, false),
              1);
    renderer.ClearScreen(0xFFFFFFFFu);
    renderer.PresentFrame(nullptr, nullptr);
    ReadPresentedSpans(size.width, size.height, &rows, &columns);
    renderer.ReleaseAll();
  }
  SDL_DestroyWindow(window);
  ASSERT_GE(rows.first, 0) << "nothing presented";
  // The picture keeps its shape: the bars take what is left over, at most one pixel more on one
  // side than on the other.
  EXPECT_LE(std::abs(rows.first - (size.height - rows.end)), 1);
  EXPECT_LE(std::abs(columns.first - (size.width - columns.end)), 1);

  const int midX = size.width / 2, midY = size.height / 2;
  EXPECT_EQ(CursorAt(size.width, size.height, midX, rows.first).y, 0);
  EXPECT_EQ(CursorAt(size.width, size.height, midX, rows.end - 1).y, kHeight - 1);
  EXPECT_EQ(CursorAt(size.width, size.height, columns.first, midY).x, 0);
  EXPECT_EQ(CursorAt(size.width, size.height, columns.end - 1, midY).x, kWidth - 1);
  // Over a bar the cursor is off the back buffer.
  if (rows.first > 0) {
    EXPECT_LT(CursorAt(size.width, size.height, midX, rows.first - 1).y, 0);
  }
  if (rows.end < size.height) {
    EXPECT_GE(CursorAt(size.width, size.height, midX, rows.end).y, kHeight);
  }
  if (columns.first > 0) {
    EXPECT_LT(CursorAt(size.width, size.height, columns.first - 1, midY).x, 0);
  }
  if (columns.end < size.width) {
    EXPECT_GE(CursorAt(size.width, size.height, columns.end, midY).x, kWidth);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, Letterboxed,
                         ::testing::Values(WindowSize{1024, 769}, WindowSize{1280, 1025},
                                           WindowSize{1600, 1201}, WindowSize{1025, 768},
                                           WindowSize{1280, 1024}, WindowSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& param) {
                           return std::to_string(param.param.width) + "x" +
                                  std::to_string(param.param.height);
                         });

// The window's pixels, top row first, as ARGB words (alpha left at 255).
std::vector<uint32_t> ReadWindow() {
  std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<uint32_t> shown(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* t = &rgba[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
      shown[size_t(y) * kWidth + x] =
          0xFF000000u | uint32_t(t[0]) << 16 | uint32_t(t[1]) << 8 | uint32_t(t[2]);
    }
  }
  return shown;
}

// A picture with every level of every channel somewhere, as data/levels.png in folder.
bool WriteLevelsPicture(const velmora::testing::FixtureFolder& folder) {
  std::vector<uint32_t> texels(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t r = uint32_t(x) & 255, g = uint32_t(y) & 255, b = uint32_t(x / 4 ^ y) & 255;
      texels[size_t(y) * kWidth + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  return velmora::testing::WritePng(folder.Path() / "data" / "levels.png", kWidth, kHeight,
                                    texels);
}

// The context the game's windows ask for.
void AskForTheGamesContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Every level of every channel somewhere on the screen, through the game's own sprite drawing,
// and the window's pixels read back against the presented image: the first frame (drawn onto
// the window) and the next (blitted), each a picture of its own.
TEST(ShownOnTheWindow, AWindowOfTheBackBufferSizeShowsThePresentedImageTexelForTexel) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  velmora::testing::FixtureFolder folder("shown_1to1");
  ASSERT_TRUE(WriteLevelsPicture(folder));
  velmora::testing::InFolder in(folder.Path());
  AskForTheGamesContext();
  SDL_Window* window = SDL_CreateWindow("Velmora", 0, 0, kWidth, kHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    Renderer renderer;
    ASSERT_EQ(renderer.CreateDevice(gl::CreateGlDevice(window, kWidth, kHeight).device, kWidth,
                                    kHeight, false),
              1);
    int w = 0, h = 0;
    const TextureId levels = renderer.LoadTexture("data\\levels.png", &w, &h, 0);
    ASSERT_GE(levels, 0);
    std::vector<uint32_t> firstShown;
    for (const Colour tint : {0xFFFFFFFFu, 0xFF8040C0u}) {
      renderer.BeginDraw();
      renderer.ClearScreen(0xFF000000u);
      renderer.BeginSprites();
      renderer.DrawSprite(levels, kLayoutScreen, {0, 0, kWidth, kHeight}, tint);
      renderer.EndSprites();
      renderer.EndDraw();
      renderer.PresentFrame(nullptr, nullptr);
      const std::vector<uint32_t> shown = ReadWindow();
      std::vector<uint32_t> presented;
      int width = 0, height = 0;
      ASSERT_TRUE(gl::OffscreenGlDevice::ReadPresented(renderer.Device(), &presented, &width,
                                                       &height));
      ASSERT_EQ(width, kWidth);
      ASSERT_EQ(height, kHeight);
      size_t differing = 0, first = 0;
      for (size_t i = 0; i < shown.size(); ++i) {
        if ((presented[i] | 0xFF000000u) == shown[i]) continue;
        if (differing++ == 0) first = i;
      }
      EXPECT_EQ(differing, 0u) << "tint " << std::hex << tint << ", first at x " << std::dec
                               << first % kWidth << " y " << first / kWidth << ": presented "
                               << std::hex << presented[first] << ", shown " << shown[first];
      // The picture itself went through: not one colour all over, and not the last frame's.
      EXPECT_NE(shown[0], shown[size_t(kHeight / 2) * kWidth + kWidth / 2]);
      if (!firstShown.empty()) {
        EXPECT_NE(shown, firstShown);
      }
      firstShown = shown;
    }
    renderer.ReleaseAll();
  }
  SDL_DestroyWindow(window);
}

// An X server of the test's own (Xvfb), stopped with the test.
class PrivateXServer {
 public:
  // The display's name, empty when no Xvfb can be started.
  std::string Start(int width, int height) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> args = {
        "Xvfb",      "-displayfd", std::to_string(ends[1]),
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0) pid_ = -1;
    // The server writes its display number once it takes connections.
    std::string number;
    pollfd ready{ends[0], POLLIN, 0};
    while (pid_ > 0 && number.find('\n') == std::string::npos && poll(&ready, 1, 10000) > 0) {
      char got[16];
      const ssize_t size = read(ends[0], got, sizeof got);
      if (size <= 0) break;
      number.append(got, size_t(size));
    }
    close(ends[0]);
    if (number.find('\n') == std::string::npos) return {};
    return ":" + number.substr(0, number.find('\n'));
  }
  ~PrivateXServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

// SDL's video on the X server for one test, the off-screen driver back after it.
class X11Video {
 public:
  explicit X11Video(const std::string& display) {
    while (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* before = std::getenv("DISPLAY");
    if (before) display_ = before;
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    up_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  ~X11Video() {
    while (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (display_.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", display_.c_str(), 1);
    }
  }
  bool Up() const { return up_; }

 private:
  std::string display_;
  bool up_ = false;
};

// What the X server shows in the window, top row first, as ARGB words (alpha 255).
std::vector<uint32_t> ReadXWindow(SDL_Window* window, int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(width),
                            unsigned(height), AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<uint32_t> shown(size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      shown[size_t(y) * width + x] = 0xFF000000u | (uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
    }
  }
  XDestroyImage(image);
  return shown;
}

// The window at the given size, as SDL and the GL drawable see it (bounded wait).
bool Resize(SDL_Window* window, int width, int height) {
  SDL_SetWindowSize(window, width, height);
  for (int i = 0; i < 200; ++i) {
    SDL_PumpEvents();
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    if (w == width && h == height && dw == width && dh == height) return true;
    SDL_Delay(10);
  }
  return false;
}

// The pixels of the window that differ from the presented image, and the first of them.
std::string Differences(const std::vector<uint32_t>& presented,
                        const std::vector<uint32_t>& shown) {
  if (presented.size() != shown.size()) return "sizes differ";
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    if ((presented[i] | 0xFF000000u) == shown[i]) continue;
    if (differing++ == 0) first = i;
  }
  if (differing == 0) return {};
  char line[160];
  snprintf(line, sizeof line,
           "%zu pixels differ, the first at x %zu y %zu: presented %08x, shown %08x", differing,
           first % kWidth, first / kWidth, presented[first], shown[first]);
  return line;
}

// Under the software driver on an X server, a window of the back buffer's size gets its frames
// read back, without a swap, and shows every level of every channel where the presented image
// has it; resized to another size it gets the driver's scaled pass with bars, and back at the
// back buffer's size read-back frames again, of the new size's framebuffer. VELMORA_PRESENT=gl
// keeps the driver's pass on the same window, showing the same pixels.
TEST(ShownOnAnXWindow, ASoftwareDriverPutsReadBackFramesOnAWindowOfTheBackBufferSize) {
  PrivateXServer server;
  const std::string display = server.Start(1280, 1024);
  if (display.empty()) GTEST_SKIP() << "no Xvfb to show a window on";
  X11Video video(display);
  ASSERT_TRUE(video.Up()) << SDL_GetError();
  velmora::testing::FixtureFolder folder("shown_x11");
  ASSERT_TRUE(WriteLevelsPicture(folder));
  velmora::testing::InFolder in(folder.Path());

  for (const bool driverPass : {false, true}) {
    SCOPED_TRACE(driverPass ? "VELMORA_PRESENT=gl" : "VELMORA_PRESENT not set");
    if (driverPass) {
      setenv("VELMORA_PRESENT", "gl", 1);
    } else {
      unsetenv("VELMORA_PRESENT");
    }
    AskForTheGamesContext();
    SDL_Window* window = SDL_CreateWindow("Velmora", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
      Renderer renderer;
      gl::WindowDevice made = gl::CreateGlDevice(window, kWidth, kHeight);
      ASSERT_NE(made.device, nullptr);
      const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
      if (!gl::SoftwareRendererName(name ? name : "")) {
        renderer.ReleaseAll();
        SDL_DestroyWindow(window);
        unsetenv("VELMORA_PRESENT");
        GTEST_SKIP() << "a hardware driver (" << name << ") keeps its own pass";
      }
      // Frames put on the window without a swap do not wait for the display.
      if (!driverPass) {
        EXPECT_FALSE(made.swapWaitsForRetrace);
      }
      ASSERT_EQ(renderer.CreateDevice(std::move(made.device), kWidth, kHeight, false), 1);
      int w = 0, h = 0;
      const TextureId levels = renderer.LoadTexture("data\\levels.png", &w, &h, 0);
      ASSERT_GE(levels, 0);
      struct Step {
        int width, height;
        Colour tint;
      };
      std::vector<uint32_t> lastShown;
      for (const Step step : {Step{kWidth, kHeight, 0xFFFFFFFFu}, Step{1280, 1024, 0xFFFFFFFFu},
                              Step{kWidth, kHeight, 0xFF8040C0u}}) {
        SCOPED_TRACE(std::to_string(step.width) + "x" + std::to_string(step.height));
        ASSERT_TRUE(Resize(window, step.width, step.height));
        renderer.BeginDraw();
        renderer.ClearScreen(0xFF000000u);
        renderer.BeginSprites();
        renderer.DrawSprite(levels, kLayoutScreen, {0, 0, kWidth, kHeight}, step.tint);
        renderer.EndSprites();
        renderer.EndDraw();
        const int swaps = gSwaps, updates = gSurfaceUpdates;
        renderer.PresentFrame(nullptr, nullptr);
        const bool readBack = !driverPass && step.width == kWidth && step.height == kHeight;
        // (The driver's pass may swap once more on a window that had read-back frames.)
        if (readBack) {
          EXPECT_EQ(gSwaps - swaps, 0);
        } else {
          EXPECT_GE(gSwaps - swaps, 1);
        }
        EXPECT_EQ(gSurfaceUpdates - updates, readBack ? 1 : 0);
        const std::vector<uint32_t> shown = ReadXWindow(window, step.width, step.height);
        ASSERT_EQ(shown.size(), size_t(step.width) * step.height);
        if (step.width != kWidth) {
          // 1280 x 960 of picture between bars of 32 rows.
          const int middle = step.width / 2;
          EXPECT_EQ(shown[size_t(31) * step.width + middle], 0xFF000000u);
          EXPECT_EQ(shown[size_t(992) * step.width + middle], 0xFF000000u);
          EXPECT_NE(shown[size_t(32 + 480) * step.width + middle + 1],
                    shown[size_t(32 + 480) * step.width + middle - 200]);
          continue;
        }
        std::vector<uint32_t> presented;
        int width = 0, height = 0;
        ASSERT_TRUE(
            gl::OffscreenGlDevice::ReadPresented(renderer.Device(), &presented, &width, &height));
        EXPECT_EQ(Differences(presented, shown), "");
        // The picture itself went through, not the last one's.
        EXPECT_NE(shown[0], shown[size_t(kHeight / 2) * kWidth + kWidth / 2]);
        EXPECT_NE(shown, lastShown);
        lastShown = shown;
      }
      renderer.ReleaseAll();
    }
    SDL_DestroyWindow(window);
  }
  unsetenv("VELMORA_PRESENT");
}

}  // namespace
}  // namespace velmora::render
