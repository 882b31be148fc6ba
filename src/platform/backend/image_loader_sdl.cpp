#include "platform/backend/image_loader_sdl.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/atomic_file.h"
#include "platform/data_path.h"
#include "platform/log_line.h"
#include "render/dds_reader.h"

namespace velmora::platform {

namespace {

bool DecodeWithSdl(const std::string& bytes, render::Image* out, std::string* error) {
  static const bool started = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
  (void)started;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = stream ? IMG_Load_RW(stream, 1) : nullptr;
  if (!loaded) {
    *error = IMG_GetError();
    return false;
  }
  // ABGR8888 is R, G, B, A in memory order on every byte order SDL runs on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    *error = SDL_GetError();
    return false;
  }
  out->width = rgba->w;
  out->height = rgba->h;
  out->rgba.resize(size_t(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(&out->rgba[size_t(y) * rgba->w * 4],
                static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace

bool LoadImageFile(const std::string& path, render::Image* out) {
  std::string bytes;
  std::string error;
  bool ok = false;
  const ReadResult read = ReadWholeFile(NativePath(path), FileKind::kImage, bytes, &error);
  if (read != ReadResult::kRead) {
    // error says why: missing, or what stands in the file's place
  } else if (bytes.empty()) {
    error = "the file is empty";
  } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "DDS ", 4) == 0) {
    ok = render::ReadDds(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, &error);
  } else if (bytes.size() > size_t(INT32_MAX)) {
    error = "too large";
  } else {
    ok = DecodeWithSdl(bytes, out, &error);
  }
  if (!ok) LogLine("cannot load image %s: %s", path.c_str(), error.c_str());
  return ok;
}

}  // namespace velmora::platform
