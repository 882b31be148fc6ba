/*
 * Saves a picture as a PNG through SDL_image, with every pixel made opaque.
 */
#include "snapshot/snapshot_png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

namespace velmora::tools {

bool WritePng(const std::string& path, const std::vector<uint32_t>& argb, int width, int height) {
  // Refuses a buffer that is too short; extra pixels are ignored.
  if (width <= 0 || height <= 0 || argb.size() < size_t(width) * size_t(height)) return false;
  std::vector<uint32_t> opaque(argb.begin(), argb.begin() + size_t(width) * height);
  for (uint32_t& texel : opaque) texel |= 0xFF000000u;
  // The surface borrows the pixels of opaque, which must therefore live until the surface is
  // freed.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(opaque.data(), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_ARGB8888);
  const bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok)
    std::fprintf(stderr, "velmora-snapshot: cannot write %s: %s\n", path.c_str(), SDL_GetError());
  if (surface) SDL_FreeSurface(surface);
  return ok;
}

}  // namespace velmora::tools
