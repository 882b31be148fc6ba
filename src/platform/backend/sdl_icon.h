// The window icon of the game: the emblem (platform/emblem.h) at 64 x 64 pixels.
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
