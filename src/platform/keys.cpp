#include "platform/keys.h"

#include <array>
#include <atomic>

#include "platform/program_state.h"

namespace velmora::platform {

namespace {
std::array<std::atomic<uint8_t>, kKeyCount> gHeld{};
const ProgramStateReset kReset(ReleaseAllKeys);
}

void SetKeyHeld(int32_t code, bool held) {
  if (code < 0 || code >= kKeyCount) return;
  gHeld[static_cast<size_t>(code)].store(held ? 1 : 0, std::memory_order_relaxed);
}

void ReleaseAllKeys() {
  for (auto& key : gHeld) key.store(0, std::memory_order_relaxed);
}

int16_t GetKeyState(int32_t code) {
  if (code < 0 || code >= kKeyCount) return 0;
  return gHeld[static_cast<size_t>(code)].load(std::memory_order_relaxed) ? int16_t{-128} : int16_t{0};
}

}  // namespace velmora::platform
