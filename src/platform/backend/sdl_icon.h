// The window icon of the game, drawn in code: a falling pair of rounded blocks, red over blue.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace velmora::platform {

constexpr int kIconSize = 64;

// kIconSize x kIconSize pixels, top row first, each 0xAARRGGBB.
std::vector<uint32_t> DrawGameIcon();

// Gives the window the icon (main thread, after the window is made).
void SetGameIcon(SDL_Window* window);

}  // namespace velmora::platform
