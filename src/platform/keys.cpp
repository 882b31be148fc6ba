/*
 * Keeps one atomic byte per key code, holding a held bit and a stale bit, so threads share the
 * table without a lock.
 */
#include "platform/keys.h"

#include <array>
#include <atomic>

namespace velmora::platform {

namespace {
constexpr uint8_t kHeld = 1;
constexpr uint8_t kStale = 2;  // held since before the last MarkHeldKeysStale
std::array<std::atomic<uint8_t>, kKeyCount> gHeld{};
}  // namespace

void SetKeyHeld(int32_t code, bool held) {
  if (code < 0 || code >= kKeyCount) return;
  auto& key = gHeld[static_cast<size_t>(code)];
  if (held) {
    // Or-ing leaves the stale bit alone, so a repeated press does not freshen a stale key; only a
    // release clears it.
    key.fetch_or(kHeld, std::memory_order_relaxed);
  } else {
    key.store(0, std::memory_order_relaxed);
  }
}

void MarkHeldKeysStale() {
  for (auto& key : gHeld) {
    uint8_t now = key.load(std::memory_order_relaxed);
    // A failed exchange reloads the byte, so a key released meanwhile ends the loop at 0 instead
    // of being left stale while up.
    while ((now & kHeld) != 0 &&
           !key.compare_exchange_weak(now, now | kStale, std::memory_order_relaxed)) {
    }
  }
}

bool KeyStale(int32_t code) {
  if (code < 0 || code >= kKeyCount) return false;
  return (gHeld[static_cast<size_t>(code)].load(std::memory_order_relaxed) & kStale) != 0;
}

void ReleaseAllKeys() {
  for (auto& key : gHeld) key.store(0, std::memory_order_relaxed);
}

bool KeyHeld(int32_t code) {
  if (code < 0 || code >= kKeyCount) return false;
  return (gHeld[static_cast<size_t>(code)].load(std::memory_order_relaxed) & kHeld) != 0;
}

}  // namespace velmora::platform
