// How the presented image reaches the game's window.
//
// The usual way is the driver's: a pass into the window's own buffer and a swap. A software
// driver shades that pass like any other, every pixel on the CPU (some 3 ms a frame at
// 1024 x 768 with two fill threads), and its swap under X then puts the window's buffer on the
// screen as an image anyway. So where the driver is a software one and SDL's video driver is
// X11, a window of the back buffer's own size gets the presented image read back and put on it
// through SDL's window framebuffer instead (shared memory with the X server where it offers it):
// a copy, with no pass drawn. Any other size (a letterboxed or scaled window, full screen at the
// desktop's size) keeps the driver's pass, which scales and adds the bars.
// VELMORA_PRESENT=gl in the environment keeps the driver's way everywhere, for comparison.
#pragma once

#include <string_view>

namespace velmora::render::gl {

// Mesa's software renderers name themselves so (llvmpipe, softpipe); others say "software".
bool SoftwareRendererName(std::string_view renderer);

// Whether a window may take its frames as read-back images: from the GL_RENDERER string, SDL's
// video driver name and the VELMORA_PRESENT setting (null when not set).
bool WindowTakesReadBack(std::string_view renderer, std::string_view videoDriver,
                         const char* presentSetting);

enum class WindowPresent { DriverPass, ReadBack };

// The way of one frame: read back only where the window may take it and is the back buffer's
// size.
WindowPresent ChooseWindowPresent(bool readBackAllowed, int backWidth, int backHeight,
                                  int windowWidth, int windowHeight);

}  // namespace velmora::render::gl
