// Which way a frame reaches the game's window: read back and put on it only where the driver is
// a software one, SDL's video driver is X11, nothing asks for the driver's own way, and the
// window is the back buffer's size; everywhere else the driver's blit and swap.
#include "render/gl/gl_window_present.h"

#include <gtest/gtest.h>

namespace velmora::render::gl {
namespace {

struct Setting {
  const char* renderer;
  const char* video;
  const char* present;  // VELMORA_PRESENT, null when not set
  bool allowed;
};

class ReadBackAllowed : public ::testing::TestWithParam<Setting> {};

TEST_P(ReadBackAllowed, FromTheRendererTheVideoDriverAndTheSetting) {
  const Setting s = GetParam();
  EXPECT_EQ(WindowTakesReadBack(s.renderer, s.video, s.present), s.allowed)
      << s.renderer << " on " << s.video << ", VELMORA_PRESENT " << (s.present ? s.present : "-");
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, ReadBackAllowed,
    ::testing::Values(Setting{"llvmpipe (LLVM 15.0.6, 256 bits)", "x11", nullptr, true},
                      Setting{"softpipe", "x11", nullptr, true},
                      Setting{"LLVMPIPE (LLVM 15.0.6, 128 bits)", "x11", "", true},
                      Setting{"Software Rasterizer", "x11", "auto", true},
                      Setting{"llvmpipe (LLVM 15.0.6, 256 bits)", "x11", "gl", false},
                      Setting{"llvmpipe (LLVM 15.0.6, 256 bits)", "wayland", nullptr, false},
                      Setting{"llvmpipe (LLVM 15.0.6, 256 bits)", "offscreen", nullptr, false},
                      Setting{"llvmpipe (LLVM 15.0.6, 256 bits)", "kmsdrm", nullptr, false},
                      Setting{"llvmpipe (LLVM 15.0.6, 256 bits)", "", nullptr, false},
                      Setting{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "x11", nullptr, false},
                      Setting{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)",
                              "x11", nullptr, false},
                      Setting{"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", "x11", nullptr, false},
                      Setting{"", "x11", nullptr, false}));

struct Sizes {
  bool allowed;
  int backWidth, backHeight, windowWidth, windowHeight;
  WindowPresent way;
};

class ChosenPerFrame : public ::testing::TestWithParam<Sizes> {};

TEST_P(ChosenPerFrame, ReadBackOnlyOnAWindowOfTheBackBufferSize) {
  const Sizes s = GetParam();
  EXPECT_EQ(
      ChooseWindowPresent(s.allowed, s.backWidth, s.backHeight, s.windowWidth, s.windowHeight),
      s.way)
      << s.backWidth << "x" << s.backHeight << " on " << s.windowWidth << "x" << s.windowHeight;
}

constexpr WindowPresent kRead = WindowPresent::ReadBack, kPass = WindowPresent::DriverPass;

INSTANTIATE_TEST_SUITE_P(
    Windows, ChosenPerFrame,
    ::testing::Values(
        Sizes{true, 1024, 768, 1024, 768, kRead}, Sizes{true, 640, 480, 640, 480, kRead},
        Sizes{false, 1024, 768, 1024, 768, kPass},
        // letterboxed, scaled up, one pixel off either way, full screen
        Sizes{true, 1024, 768, 1025, 768, kPass}, Sizes{true, 1024, 768, 1024, 767, kPass},
        Sizes{true, 1024, 768, 1280, 960, kPass}, Sizes{true, 1024, 768, 1920, 1080, kPass},
        Sizes{true, 1024, 768, 800, 600, kPass},
        // a window not yet sized
        Sizes{true, 1024, 768, 0, 0, kPass}, Sizes{true, 0, 0, 0, 0, kPass}));

}  // namespace
}  // namespace velmora::render::gl
