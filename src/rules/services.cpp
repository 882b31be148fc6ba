/*
 * Keeps pointers to the installed sound player, joystick source and match watchers, and turns
 * sound ids into slot numbers and back. Sound() and Joysticks() hand out a do-nothing object while
 * their pointer is null, so callers need no test of their own. Nothing here owns what is
 * installed, so an object must be taken out before it is destroyed.
 */
#include "rules/services.h"

#include <algorithm>
#include <array>

namespace velmora::rules {

namespace {
class Silence final : public SoundSink {
 public:
  int32_t Play(SoundId, int32_t) override { return 0; }
  float SetTempo(float factor) override { return factor; }
};

class NoJoysticks final : public JoystickSource {
 public:
  uint8_t JoystickButton(int32_t, int32_t) const override { return 0; }
};

Silence gSilence;
NoJoysticks gNoJoysticks;
SoundSink* gSoundSink = nullptr;
const JoystickSource* gJoystickSource = nullptr;
std::array<MatchWatcher*, kMaxWatchers + 1> gWatchers{};  // null-ended
}  // namespace

namespace {
std::array<SoundId, kSoundSlots> SlotTable() {
  const SoundIds& s = Sounds();
  return {s.menuMusic, s.playMusic, s.gameOver, s.rankInMusic, s.cancel, s.enter,
          s.cursor,    s.move,      s.fall,     s.del,         s.jama};
}
}  // namespace

uint32_t SlotOfSound(SoundId id) {
  // A sound not yet loaded has the id -1, so without this test -1 would match the first such slot.
  if (id < 0) return 0;
  const std::array<SoundId, kSoundSlots> ids = SlotTable();
  for (uint32_t i = 0; i < kSoundSlots; ++i) {
    if (ids[i] == id) return i + 1;
  }
  return 0;
}

SoundId SoundOfSlot(uint32_t slot) {
  return slot >= 1 && slot <= kSoundSlots ? SlotTable()[slot - 1] : -1;
}

SoundSink& Sound() { return gSoundSink ? *gSoundSink : gSilence; }
void SetSound(SoundSink* sink) { gSoundSink = sink; }
const JoystickSource& Joysticks() { return gJoystickSource ? *gJoystickSource : gNoJoysticks; }
void SetJoysticks(const JoystickSource* source) { gJoystickSource = source; }
void AddWatcher(MatchWatcher* watcher) {
  for (int i = 0; i < kMaxWatchers; ++i) {
    if (gWatchers[i] == watcher) return;
    if (gWatchers[i] == nullptr) {
      gWatchers[i] = watcher;
      return;
    }
  }
}

void RemoveWatcher(MatchWatcher* watcher) {
  // Closes the gap and keeps the others in order, since a null between two watchers would end
  // ForEachWatcher's walk early.
  auto end = std::remove(gWatchers.begin(), gWatchers.begin() + kMaxWatchers, watcher);
  std::fill(end, gWatchers.end(), nullptr);
}

namespace detail {
MatchWatcher* const* Watchers() { return gWatchers.data(); }
}  // namespace detail

}  // namespace velmora::rules
