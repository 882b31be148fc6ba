/*
 * Loads pictures into RGBA memory, either on the calling thread or ahead of time on worker
 * threads. Both ways run Decode, which reads the file, picks the decoder and returns image,
 * success flag and error text together, so a worker logs nothing itself. PrefetchImages stores one
 * future per native path in a map under a mutex, and LoadImageFile takes the future out or decodes
 * on the spot.
 */
#include "platform/backend/image_loader_sdl.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <future>
#include <map>
#include <mutex>

#include "platform/atomic_file.h"
#include "platform/data_path.h"
#include "platform/log_line.h"
#include "render/dds_reader.h"

namespace velmora::platform {

namespace {

bool DecodeWithSdl(const std::string& bytes, render::Image* out, std::string* error) {
  // A static local is initialised once even when several decoding threads arrive together.
  static const bool started = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
  (void)started;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 hands the stream to SDL_image, which closes it on success and failure alike.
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
  // Copied row by row because a surface's pitch may be larger than width * 4, while the output
  // rows are tightly packed.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(&out->rgba[size_t(y) * rgba->w * 4],
                static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

struct Decoded {
  bool ok = false;
  render::Image image;
  std::string error;
};

Decoded Decode(const std::string& path) {
  Decoded d;
  std::string bytes;
  std::string& error = d.error;
  render::Image* out = &d.image;
  bool& ok = d.ok;
  const ReadResult read = ReadWholeFile(path, FileKind::kImage, bytes, &error);
  if (read != ReadResult::kRead) {
    // error says why: missing, or what stands in the file's place
  } else if (bytes.empty()) {
    error = "the file is empty";
  } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "DDS ", 4) == 0) {
    ok = render::ReadDds(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, &error);
  } else if (bytes.size() > size_t(INT32_MAX)) {
    // SDL's memory stream takes its size as an int, so larger files stop here; DDS files have
    // already gone to their own reader.
    error = "too large";
  } else {
    ok = DecodeWithSdl(bytes, out, &error);
  }
  return d;
}

// The pictures decoding ahead, by native path.
std::mutex gAheadMutex;
std::map<std::string, std::future<Decoded>> gAhead;

}  // namespace

void PrefetchImages(const std::vector<std::string>& paths) {
  std::lock_guard lock(gAheadMutex);
  for (const std::string& path : paths) {
    const std::string native = NativePath(path);
    // A path still waiting in the map is not decoded twice; once taken, it can be prefetched
    // again.
    if (!gAhead.contains(native))
      gAhead.emplace(native, std::async(std::launch::async, Decode, native));
  }
}

bool LoadImageFile(const std::string& path, render::Image* out) {
  const std::string native = NativePath(path);
  Decoded decoded;
  std::future<Decoded> ahead;
  {
    // The lock covers only taking the future out. Waiting for the decoding happens after it is
    // released, so other loads are not held up.
    std::lock_guard lock(gAheadMutex);
    auto it = gAhead.find(native);
    if (it != gAhead.end()) {
      ahead = std::move(it->second);
      gAhead.erase(it);
    }
  }
  decoded = ahead.valid() ? ahead.get() : Decode(native);
  if (!decoded.ok) {
    LogLine("cannot load image %s: %s", path.c_str(), decoded.error.c_str());
    return false;
  }
  *out = std::move(decoded.image);
  return true;
}

}  // namespace velmora::platform
