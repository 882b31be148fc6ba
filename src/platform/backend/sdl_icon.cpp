/*
 * Wraps the drawn emblem in a short-lived SDL surface for the window; if the surface cannot be
 * made, the window's icon is left alone.
 */
#include "platform/backend/sdl_icon.h"

#include <SDL.h>

#include "platform/emblem.h"

namespace velmora::platform {

std::vector<uint32_t> DrawGameIcon() { return DrawEmblem(kIconSize); }

void SetGameIcon(SDL_Window* window) {
  std::vector<uint32_t> pixels = DrawGameIcon();
  // The surface borrows these pixels without copying, so the vector must outlive it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace velmora::platform
