// Feeds arbitrary bytes to the check of a .x mesh file's counts: it must answer, never read
// outside the data, and never pass a count that the bytes after it cannot hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "render/mesh_claims.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const bool fits =
      velmora::render::MeshClaimsFit({reinterpret_cast<const char*>(data), size}, &error);
  if (fits != error.empty()) __builtin_trap();
  return 0;
}
