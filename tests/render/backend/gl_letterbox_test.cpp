// The full-screen present on windows of another shape, odd spare rows and columns included, and
// the cursor on them: the window rows and columns that show the back buffer are exactly those
// the cursor maps into it, so the cursor always points at the pixel drawn under it. On a window
// of the back buffer's own size the window shows the presented image texel for texel.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend/sdl_window.h"
#include "platform/messages.h"
#include "render/gl/gl_device.h"
#include "render/renderer.h"
#include "render/support/fixture_files.h"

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
  window->Translate(motion, [&](uint32_t message, platform::WParam, platform::LParam lParam) {
    if (message != platform::msg::MouseMove) return int64_t{0};
    got = {int(int16_t(lParam & 0xFFFF)), int(int16_t((lParam >> 16) & 0xFFFF))};
    return int64_t{0};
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

// Every level of every channel somewhere on the screen, through the game's own sprite drawing,
// and the window's pixels read back against the presented image: the first frame (drawn onto
// the window) and the next (blitted), each a picture of its own.
TEST(ShownOnTheWindow, AWindowOfTheBackBufferSizeShowsThePresentedImageTexelForTexel) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  velmora::testing::FixtureFolder folder("shown_1to1");
  std::vector<uint32_t> texels(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t r = uint32_t(x) & 255, g = uint32_t(y) & 255, b = uint32_t(x / 4 ^ y) & 255;
      texels[size_t(y) * kWidth + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  ASSERT_TRUE(velmora::testing::WritePng(folder.Path() / "data" / "levels.png", kWidth, kHeight,
                                         texels));
  velmora::testing::InFolder in(folder.Path());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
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

}  // namespace
}  // namespace velmora::render
