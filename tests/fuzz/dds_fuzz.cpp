// Feeds arbitrary bytes to the DDS reader: it must refuse or decode, never read outside the
// data or write outside the picture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "render/dds_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora::render::Image image;
  std::string error;
  if (velmora::render::ReadDds(data, size, &image, &error)) {
    if (image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) __builtin_trap();
  }
  return 0;
}
