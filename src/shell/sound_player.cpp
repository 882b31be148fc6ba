/*
 * Keeps loaded sounds in a list whose index is the id handed out, and turns play requests into
 * calls on the audio engine. Load adds nothing until Open has succeeded; with the list empty every
 * id fails the Valid check, so Play after a failed Open or a release never reaches the engine. One
 * mutex guards this state, and the helpers ending in Locked expect the caller to hold it, since it
 * is not recursive.
 */
#include "shell/sound_player.h"

#include <algorithm>
#include <utility>

#include "platform/data_path.h"
namespace velmora::shell {

SoundPlayer gSoundPlayer;

SoundPlayer::~SoundPlayer() {
  std::lock_guard lock(mutex_);
  ReleaseLocked();
}

int32_t SoundPlayer::Open(std::unique_ptr<platform::AudioEngine> engine) {
  std::lock_guard lock(mutex_);
  // An earlier engine goes first, together with its ids, because the stored segment handles came
  // from it.
  ReleaseLocked();
  if (!engine) return static_cast<int32_t>(platform::OpenResult::kNoPerformance);
  engine_ = std::move(engine);
  const platform::OpenResult result = engine_->Open();
  open_ = result == platform::OpenResult::kOk;
  if (open_) ApplyLevelsLocked();
  return static_cast<int32_t>(result);
}

SoundId SoundPlayer::Load(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (!open_ || !platform::PathFits(path)) return -1;
  if (path.find('\0') != std::string::npos) return -1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].path == path) return static_cast<SoundId>(i);
  }
  // The sixteenth distinct sound finds 15 entries and raises the capacity from 15 to 25.
  if (static_cast<int32_t>(entries_.size()) == capacity_) {
    capacity_ += kCapacityStep;
    entries_.reserve(static_cast<size_t>(capacity_));
  }
  Entry entry;
  entry.path = path;
  entry.midi = path.find(".mid") != std::string::npos;
  entry.segment = engine_->LoadSegment(path);
  // Returning before the push means a failed path uses up no id and can be tried again.
  if (entry.segment < 0) return -1;
  engine_->SetRepeats(entry.segment,
                      entry.midi ? platform::Repeats::kForever : platform::Repeats::kOnce);
  entries_.push_back(std::move(entry));
  return static_cast<SoundId>(entries_.size() - 1);
}

int32_t SoundPlayer::SetLoopPoints(SoundId id, int32_t startPoint, int32_t endTrim,
                                   int32_t loopStart) {
  std::lock_guard lock(mutex_);
  if (!Valid(id)) return 0;
  const platform::SegmentHandle segment = entries_[static_cast<size_t>(id)].segment;
  const int64_t length = engine_->SegmentLength(segment);
  platform::SegmentLoop loop;
  loop.startPoint = startPoint;
  loop.loopStart = loopStart;
  loop.loopEnd = length - endTrim;
  engine_->SetLoop(segment, loop);
  return 1;
}

int32_t SoundPlayer::Play(SoundId id, int32_t asMusic) {
  std::lock_guard lock(mutex_);
  // A bad id asked for as music stops the current tune; asked for as an effect, it leaves the
  // music playing.
  if (!Valid(id)) {
    if (asMusic != 0 && currentMusic_ != -1) {
      engine_->StopPrimary();
      currentMusic_ = -1;
    }
    return 0;
  }
  const Entry& entry = entries_[static_cast<size_t>(id)];
  if (asMusic != 0) {
    if (id == currentMusic_) return 1;
    // Set again on each start, because playing the same tune as an effect switches it to a single
    // pass.
    engine_->SetRepeats(entry.segment, platform::Repeats::kForever);
    engine_->PlayPrimary(entry.segment);
    currentMusic_ = id;
    return 1;
  }
  if (entry.midi) engine_->SetRepeats(entry.segment, platform::Repeats::kOnce);
  engine_->PlaySecondary(entry.segment);
  return 1;
}

float SoundPlayer::SetTempo(float factor) {
  std::lock_guard lock(mutex_);
  if (open_) engine_->SetMasterTempo(factor);
  return factor;
}

void SoundPlayer::SetLevels(int32_t music, int32_t effects) {
  std::lock_guard lock(mutex_);
  musicLevel_ = std::clamp(music, 0, rules::kMaxSoundLevel);
  effectsLevel_ = std::clamp(effects, 0, rules::kMaxSoundLevel);
  if (open_) ApplyLevelsLocked();
}

// The cast keeps the division out of integers: level 5 of 10 gives a share of 0.5 and a gain of
// 0.25.
float SoundLevelGain(int32_t level) {
  const float share =
      static_cast<float>(std::clamp(level, 0, rules::kMaxSoundLevel)) / rules::kMaxSoundLevel;
  return share * share;
}

void SoundPlayer::ApplyLevelsLocked() {
  engine_->SetGains(SoundLevelGain(musicLevel_), SoundLevelGain(effectsLevel_));
}

void SoundPlayer::Release() {
  std::lock_guard lock(mutex_);
  ReleaseLocked();
}

// Close needs the engine, so it precedes the reset. Both levels are kept, and the next successful
// Open applies them.
void SoundPlayer::ReleaseLocked() {
  if (engine_) engine_->Close();
  engine_.reset();
  open_ = false;
  entries_.clear();
  entries_.shrink_to_fit();
  capacity_ = kInitialCapacity;
  currentMusic_ = -1;
}

SoundId SoundPlayer::CurrentMusic() const {
  std::lock_guard lock(mutex_);
  return currentMusic_;
}

int32_t SoundPlayer::Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int32_t>(entries_.size());
}

int32_t SoundPlayer::Capacity() const {
  std::lock_guard lock(mutex_);
  return capacity_;
}

bool SoundPlayer::IsMidi(SoundId id) const {
  std::lock_guard lock(mutex_);
  return Valid(id) && entries_[static_cast<size_t>(id)].midi;
}

void LoadGameSounds(SoundPlayer& player) {
  rules::SoundIds& ids = rules::Sounds();
  ids.menuMusic = player.Load("data/menubgm.mid");
  ids.playMusic = player.Load("data/playbgm.mid");
  ids.gameOver = player.Load("data/gameover.wav");
  ids.rankInMusic = player.Load("data/rankinbgm.mid");
  // Loop points need the ids, so the loads come first; a failed load's -1 is simply refused. At
  // 768 per quarter note, the menu tune starts one quarter in and loops from the eighth (6144 /
  // 768).
  player.SetLoopPoints(ids.menuMusic, 768, 0, 6144);
  player.SetLoopPoints(ids.playMusic, 768, 0, 3072);
  player.SetLoopPoints(ids.rankInMusic, 768, 0, 3072);
  ids.cancel = player.Load("data/cancel.wav");
  ids.enter = player.Load("data/enter.wav");
  ids.cursor = player.Load("data/cursor.wav");
  ids.move = player.Load("data/mov.wav");
  ids.fall = player.Load("data/fall.wav");
  ids.del = player.Load("data/del.wav");
  ids.jama = player.Load("data/jama.wav");
}

}  // namespace velmora::shell
