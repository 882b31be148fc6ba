/*
 * Puts a simulated clock, a recording sound player and scripted joysticks in place of the real
 * services while a test runs, and takes them out again afterwards. Tests set up boards and pieces
 * directly in Match(), queue input in next_, and then move time on with Run or RunUntil, which
 * hand that input to the match ticks. The sounds played on the way collect in RecordingSound for
 * the test to inspect.
 */
#include "rules/support/match_fixture.h"

#include "cp/cp_state.h"
#include "platform/keys.h"
#include "rules/match_flow.h"
#include "rules/support/run_ticks.h"

namespace velmora::testing {

using namespace velmora::rules;

int32_t RecordingSound::Play(SoundId id, int32_t asMusic) {
  std::lock_guard guard(mutex_);
  events_.push_back(SoundEvent{platform::Now(), false, id, asMusic, 0.0f});
  return 1;
}

float RecordingSound::SetTempo(float factor) {
  std::lock_guard guard(mutex_);
  events_.push_back(SoundEvent{platform::Now(), true, -1, 0, factor});
  return factor;
}

// Returns a copy made under the lock, so the caller can walk it while more sounds are recorded.
std::vector<SoundEvent> RecordingSound::Events() const {
  std::lock_guard guard(mutex_);
  return events_;
}

// Plays with a nonzero asMusic are left out, even when the id matches.
int RecordingSound::Effects(SoundId id) const {
  std::lock_guard guard(mutex_);
  int n = 0;
  for (const SoundEvent& e : events_)
    if (!e.tempo && e.asMusic == 0 && e.id == id) ++n;
  return n;
}

std::vector<float> RecordingSound::Tempos() const {
  std::lock_guard guard(mutex_);
  std::vector<float> out;
  for (const SoundEvent& e : events_)
    if (e.tempo) out.push_back(e.factor);
  return out;
}

void RecordingSound::Clear() {
  std::lock_guard guard(mutex_);
  events_.clear();
}

// A device or button outside the array reads as not pressed.
uint8_t ScriptedJoysticks::JoystickButton(int32_t device, int32_t button) const {
  if (device < 0 || device > 1 || button < 0 || button > 127) return 0;
  return buttons_[device][button].load();
}

// The device must be 0 or 1 and the button 0 to 127, as they index the array directly.
void ScriptedJoysticks::Hold(int32_t device, int32_t button, bool held) {
  buttons_[device][button].store(held ? 0x80 : 0);
}

SoundIds TestSoundIds() {
  SoundIds ids;
  ids.menuMusic = 0;
  ids.playMusic = 1;
  ids.gameOver = 2;
  ids.rankInMusic = 3;
  ids.cancel = 4;
  ids.enter = 5;
  ids.cursor = 6;
  ids.move = 7;
  ids.fall = 8;
  ids.del = 9;
  ids.jama = 10;
  return ids;
}

MatchTest::MatchTest() {
  platform::SetGameClock(&clock_);
  // A fixed seed gives the same random sequence on every run.
  Match().random.Seed(12345);
  ids_ = TestSoundIds();
  Sounds() = ids_;
  SetSound(&sound_);
  SetJoysticks(&joysticks_);
}

// The services hold plain pointers to members of this fixture, so they are cleared here before
// those members are destroyed.
MatchTest::~MatchTest() {
  SetSound(nullptr);
  SetJoysticks(nullptr);
  Sounds() = SoundIds{};
  platform::ReleaseAllKeys();
  platform::SetGameClock(nullptr);
}

void MatchTest::Locked(const std::function<void()>& f) { f(); }

void MatchTest::Run(uint32_t ms) { RunUntil(clock_.Now() + ms); }

void MatchTest::RunUntil(uint32_t t) {
  RunTicksUntil(clock_, t, [this] {
    // The copy is taken before the counts are cleared: a command from Give reaches one tick only,
    // while held bits stay for the following ticks.
    TickCommands given = next_;
    for (BoardCommands& b : next_.board) b.count = 0;
    return given;
  });
}

void MatchTest::Hold(int p, uint8_t bit, bool held) {
  uint8_t& bits = next_.board[p].held;
  // Changes only the given bit: releasing 1 from held bits 5 leaves 4.
  bits = held ? static_cast<uint8_t>(bits | bit) : static_cast<uint8_t>(bits & ~bit);
}

void MatchTest::Give(int p, const Command& command) { next_.board[p].Push(command); }

// Writes only the cells, leaving arrival times and the other cells as they were.
void MatchTest::PutBlocks(int p, const std::vector<Placed>& blocks) {
  Locked([&] {
    for (const Placed& b : blocks) Match().players[p].board.cells[b.x][b.height][b.z] = b.kind;
  });
}

int MatchTest::CountKind(int p, int32_t kind) {
  int n = 0;
  Locked([&] {
    for (const auto& plane : Match().players[p].board.cells)
      for (const auto& row : plane)
        for (int32_t k : row)
          if (k == kind) ++n;
  });
  return n;
}

void MatchTest::SetPair(int p, int height, int x0, int z0, int x1, int z1, int32_t c0, int32_t c1) {
  Locked([&] {
    Piece& piece = Match().players[p].piece;
    piece.block[0] = PieceBlock{x0, height, z0};
    piece.block[1] = PieceBlock{x1, height, z1};
    piece.landed[0] = piece.landed[1] = 0;
    piece.colour[0] = c0;
    piece.colour[1] = c1;
    // Ten seconds back from the present; with the clock starting at 100000 this stays above zero.
    piece.spawnTime = platform::Now() - 10000;
  });
}

}  // namespace velmora::testing
