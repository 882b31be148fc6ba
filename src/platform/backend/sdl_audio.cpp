#include "platform/backend/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/backend/audio_synth.h"
#include "platform/data_path.h"
#include "platform/log_line.h"
#include "platform/smf_sequencer.h"

namespace velmora::platform {

namespace {

constexpr int kRate = 44100;
constexpr int kDeviceFrames = 1024;               // about 23 ms a block
constexpr uint32_t kEventFrames = 64;             // events of a song land on this grid (1.5 ms)
constexpr int kEffectChannels = 32;               // effects that may sound at once
constexpr int kWaveMusicChannel = 0;              // reserved for a WAV played as the music
constexpr uint32_t kStopFadeFrames = kRate / 50;  // 20 ms: a stop is at once but without a click

bool StartsWith(const std::string& bytes, const char* magic, size_t at = 0) {
  const size_t n = std::char_traits<char>::length(magic);
  return bytes.size() >= at + n && std::equal(magic, magic + n, bytes.begin() + at);
}

// Sends a song's events to the synthesiser; the frames between them are rendered by the
// caller, a grid step at a time.
class SynthOutput final : public MidiOutput {
 public:
  explicit SynthOutput(MidiSynth& synth) : synth_(synth) {}
  void Advance(uint32_t) override {}
  void Send(const MidiEvent& event) override { synth_.Send(event); }

 private:
  MidiSynth& synth_;
};

class SdlAudioEngine final : public AudioEngine {
 public:
  ~SdlAudioEngine() override { Close(); }

  OpenResult Open() override;
  SegmentHandle LoadSegment(const std::string& path) override;
  int64_t SegmentLength(SegmentHandle segment) const override;
  void SetRepeats(SegmentHandle segment, Repeats repeats) override;
  void SetLoop(SegmentHandle segment, const SegmentLoop& loop) override;
  void PlayPrimary(SegmentHandle segment) override;
  void PlaySecondary(SegmentHandle segment) override;
  void StopPrimary() override;
  void SetMasterTempo(float factor) override;
  void SetGains(float music, float effects) override;
  void Close() override;

 private:
  struct Segment {
    std::shared_ptr<const MidiSong> song;  // a MIDI segment
    Mix_Chunk* chunk = nullptr;            // a WAV segment
    SegmentLoop loop;
    Repeats repeats = Repeats::kOnce;
    std::vector<Instrument> instruments;  // a MIDI segment's
  };

  static void HookThunk(void* self, Uint8* stream, int bytes) {
    static_cast<SdlAudioEngine*>(self)->Mix(reinterpret_cast<int16_t*>(stream),
                                            static_cast<uint32_t>(bytes) / 4);
  }
  OpenResult OpenDevice();
  void KeepInstruments();
  void WantLocked(const std::vector<Instrument>& instruments);
  void Mix(int16_t* out, uint32_t frames);
  void FadeTail(int16_t* out, uint32_t frames);
  std::unique_ptr<SmfSequencer> MakeSequencer(const Segment& segment) const;
  const Segment* Find(SegmentHandle segment) const;

  // Guards everything below it. Taken by the audio thread for each block and by the control
  // calls for a moment; never held while calling into SDL_mixer (which takes the device lock
  // that the audio thread holds while it waits for this one).
  mutable std::mutex mutex_;
  std::vector<Segment> segments_;
  std::unique_ptr<SmfSequencer> music_;
  bool musicFresh_ = false;  // music_ has not been started on the synthesiser yet
  struct SongEffect {
    std::unique_ptr<SmfSequencer> seq;
    bool started = false;
    uint64_t waitsFor = 0;  // the instruments' wish it waits for
  };
  std::vector<SongEffect> songEffects_;  // MIDI files played as effects, once over the music
  double tempo_ = 1.0;
  float musicGain_ = 1.0f;      // on the synthesiser's output (the MIDI music and MIDI effects)
  uint32_t fadeLeft_ = 0;       // frames of the synthesiser's tail still to fade out after a stop
  MidiSynth* synth_ = nullptr;  // set once the soundfont is in
  // The instruments kept in memory: the current tune's and those of every song played as an
  // effect. Each change is a wish, numbered; the keeping thread loads what a wish adds, and lets
  // go of what it drops once the tune that made it has started (so the song channels hold none
  // of it). A song waits, silent, until the wish it needs is kept.
  std::vector<Instrument> wanted_;
  std::vector<Instrument> effectInstruments_;
  uint64_t wish_ = 0;       // the newest wish
  uint64_t kept_ = 0;       // every wish up to this one is in memory
  uint64_t musicWaits_ = 0;  // the wish music_ waits for
  bool dropDue_ = false;    // a kept wish may leave instruments to let go of
  bool closing_ = false;
  std::condition_variable keeperWake_;

  bool open_ = false;
  bool ownsSdlAudio_ = false;
  std::unique_ptr<MidiSynth> synthStore_;  // made at Open, filled by the keeping thread
  std::thread keeper_;
};

// The real device if one opens, else SDL's silent dummy driver (whatever the environment asked
// for; its choice is back in force for the next Open). One line on stderr when the real one
// fails.
OpenResult SdlAudioEngine::OpenDevice() {
  std::string reason;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kDeviceFrames, nullptr, 0) == 0) {
      return OpenResult::kOk;
    }
    reason = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    reason = SDL_GetError();
  }
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  OpenResult result = OpenResult::kNoPerformance;
  if (initialised) {
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kDeviceFrames, nullptr, 0) == 0) {
      result = OpenResult::kOk;
    } else {
      result = OpenResult::kNoAudio;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  LogLine("no audio device (%s); the game plays silently", reason.c_str());
  return result;
}

OpenResult SdlAudioEngine::Open() {
  Close();
  const OpenResult device = OpenDevice();
  if (device != OpenResult::kOk) return device;
  ownsSdlAudio_ = true;
  Mix_AllocateChannels(kEffectChannels + 1);
  Mix_ReserveChannels(1);
  Mix_HookMusic(&SdlAudioEngine::HookThunk, this);
  open_ = true;
  synthStore_ = std::make_unique<MidiSynth>();
  closing_ = false;
  keeper_ = std::thread([this] { KeepInstruments(); });
  return OpenResult::kOk;
}

// The keeping thread: loads the soundfont (tens of milliseconds, far more without dynamic
// sample loading), which start-up does not wait for; the music waits for it instead. Then it
// keeps the instruments each wish asks for, off the audio thread, until the engine closes.
void SdlAudioEngine::KeepInstruments() {
  const std::vector<std::string> fonts = FindGeneralMidiSoundfonts();
  std::string used;
  if (fonts.empty() || !synthStore_->Load(fonts, kRate, &used)) {
    LogLine("no General MIDI soundfont %s; the music stays silent",
            fonts.empty() ? "in the system's soundfont folders" : "could be loaded");
    return;
  }
  std::unique_lock lock(mutex_);
  synth_ = synthStore_.get();
  for (;;) {
    // What a wish drops goes once the tune that made it has started: the song channels have let
    // go of the old tune's programs then.
    keeperWake_.wait(lock, [this] {
      return closing_ || kept_ != wish_ || (dropDue_ && !musicFresh_);
    });
    if (closing_) return;
    if (kept_ != wish_) {
      const uint64_t wish = wish_;
      const std::vector<Instrument> wanted = wanted_;
      lock.unlock();
      synthStore_->Keep(wanted);
      lock.lock();
      kept_ = wish;
      dropDue_ = true;
      continue;
    }
    dropDue_ = false;
    const std::vector<Instrument> wanted = wanted_;
    lock.unlock();
    synthStore_->KeepOnly(wanted);
    lock.lock();
  }
}

// A new wish: the given instruments and those of the songs played as effects.
void SdlAudioEngine::WantLocked(const std::vector<Instrument>& instruments) {
  std::vector<Instrument> wanted = instruments;
  for (const Instrument& inst : effectInstruments_) {
    if (std::find(wanted.begin(), wanted.end(), inst) == wanted.end()) wanted.push_back(inst);
  }
  wanted_ = std::move(wanted);
  ++wish_;
  keeperWake_.notify_one();
}

SegmentHandle SdlAudioEngine::LoadSegment(const std::string& given) {
  if (!open_) return -1;
  const std::string path = NativePath(given);
  std::string bytes;
  std::string why;
  const FileKind kind =
      path.find(".mid") != std::string::npos ? FileKind::kMusic : FileKind::kSound;
  if (ReadWholeFile(path, kind, bytes, &why) != ReadResult::kRead) {
    LogLine("cannot read %s (%s); that sound is left out", path.c_str(), why.c_str());
    return -1;
  }
  Segment segment;
  if (StartsWith(bytes, "MThd")) {
    std::string error;
    auto song =
        ParseSmf(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &error);
    if (!song) {
      LogLine("%s is not a playable MIDI file (%s)", path.c_str(), error.c_str());
      return -1;
    }
    segment.song = std::make_shared<const MidiSong>(std::move(*song));
    segment.loop = {0, 0, segment.song->length};
  } else if (StartsWith(bytes, "RIFF") && StartsWith(bytes, "WAVE", 8)) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    segment.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!segment.chunk) {
      LogLine("%s is not a playable WAV file (%s)", path.c_str(), Mix_GetError());
      return -1;
    }
  } else {
    LogLine("%s is neither a MIDI nor a WAV file", path.c_str());
    return -1;
  }
  if (segment.song) segment.instruments = InstrumentsOf(*segment.song);
  std::lock_guard lock(mutex_);
  segments_.push_back(std::move(segment));
  return static_cast<SegmentHandle>(segments_.size() - 1);
}

const SdlAudioEngine::Segment* SdlAudioEngine::Find(SegmentHandle segment) const {
  if (segment < 0 || segment >= static_cast<SegmentHandle>(segments_.size())) return nullptr;
  return &segments_[static_cast<size_t>(segment)];
}

int64_t SdlAudioEngine::SegmentLength(SegmentHandle handle) const {
  std::lock_guard lock(mutex_);
  const Segment* s = Find(handle);
  if (!s) return 0;
  if (s->song) return s->song->length;
  // A WAV counts in music time at 120 quarter notes a minute: 768 per half second.
  const int64_t frames = s->chunk->alen / 4;
  return frames * kMusicTimePerQuarter * 2 / kRate;
}

void SdlAudioEngine::SetRepeats(SegmentHandle handle, Repeats repeats) {
  std::lock_guard lock(mutex_);
  if (Find(handle)) segments_[static_cast<size_t>(handle)].repeats = repeats;
}

void SdlAudioEngine::SetLoop(SegmentHandle handle, const SegmentLoop& loop) {
  std::lock_guard lock(mutex_);
  if (Find(handle)) segments_[static_cast<size_t>(handle)].loop = loop;
}

std::unique_ptr<SmfSequencer> SdlAudioEngine::MakeSequencer(const Segment& segment) const {
  auto seq = std::make_unique<SmfSequencer>(segment.song, kRate);
  seq->SetLoop(segment.loop);
  seq->SetRepeats(segment.repeats);
  seq->SetTempoFactor(tempo_);
  return seq;
}

void SdlAudioEngine::PlayPrimary(SegmentHandle handle) {
  Mix_Chunk* wave = nullptr;
  int loops = 0;
  {
    std::lock_guard lock(mutex_);
    const Segment* s = Find(handle);
    if (!s) return;
    if (s->song) {
      // The old tune fades out while the new one's instruments load.
      if (music_) fadeLeft_ = kStopFadeFrames;
      music_ = MakeSequencer(*s);
      musicFresh_ = true;
      WantLocked(s->instruments);
      musicWaits_ = wish_;
    } else {
      if (music_) fadeLeft_ = kStopFadeFrames;
      music_.reset();
      musicFresh_ = false;
      if (synth_) synth_->SoundsOff();
      wave = s->chunk;
      loops = s->repeats == Repeats::kForever ? -1 : 0;
    }
  }
  Mix_HaltChannel(kWaveMusicChannel);
  if (wave) Mix_PlayChannel(kWaveMusicChannel, wave, loops);
}

void SdlAudioEngine::PlaySecondary(SegmentHandle handle) {
  Mix_Chunk* wave = nullptr;
  int loops = 0;
  {
    std::lock_guard lock(mutex_);
    const Segment* s = Find(handle);
    if (!s) return;
    if (s->song) {
      SongEffect effect{MakeSequencer(*s), false, 0};
      bool added = false;
      for (const Instrument& inst : s->instruments) {
        if (std::find(effectInstruments_.begin(), effectInstruments_.end(), inst) ==
            effectInstruments_.end()) {
          effectInstruments_.push_back(inst);
          added = true;
        }
      }
      if (added) {
        WantLocked(wanted_);
        effect.waitsFor = wish_;
      }
      songEffects_.push_back(std::move(effect));
      return;
    }
    wave = s->chunk;
    loops = s->repeats == Repeats::kForever ? -1 : 0;
  }
  if (Mix_PlayChannel(-1, wave, loops) < 0) {
    // Every channel busy: the copy that has sounded longest makes room.
    const int oldest = Mix_GroupOldest(-1);
    if (oldest >= 0) {
      Mix_HaltChannel(oldest);
      Mix_PlayChannel(oldest, wave, loops);
    }
  }
}

void SdlAudioEngine::StopPrimary() {
  {
    std::lock_guard lock(mutex_);
    if (music_) fadeLeft_ = kStopFadeFrames;
    music_.reset();
    musicFresh_ = false;
    if (synth_) synth_->SoundsOff();
  }
  if (open_) Mix_HaltChannel(kWaveMusicChannel);
}

void SdlAudioEngine::SetMasterTempo(float factor) {
  if (!(factor > 0.0f) || !std::isfinite(factor)) return;
  std::lock_guard lock(mutex_);
  tempo_ = std::clamp(static_cast<double>(factor), 0.01, 100.0);
  if (music_) music_->SetTempoFactor(tempo_);
  for (auto& effect : songEffects_) effect.seq->SetTempoFactor(tempo_);
}

void SdlAudioEngine::SetGains(float music, float effects) {
  music = std::isfinite(music) ? std::clamp(music, 0.0f, 1.0f) : 1.0f;
  effects = std::isfinite(effects) ? std::clamp(effects, 0.0f, 1.0f) : 1.0f;
  {
    std::lock_guard lock(mutex_);
    musicGain_ = music;
  }
  if (!open_) return;
  // SDL_mixer's channel volumes, outside the lock (see mutex_): every effect channel, and the
  // channel a WAV music plays on.
  Mix_Volume(-1, static_cast<int>(std::lround(effects * MIX_MAX_VOLUME)));
  Mix_Volume(kWaveMusicChannel, static_cast<int>(std::lround(music * MIX_MAX_VOLUME)));
}

// The audio thread, for every block: the songs' events on a fine grid, the synthesiser's sound
// between them. Until the soundfont is in, the music waits (silence) instead of running ahead.
void SdlAudioEngine::Mix(int16_t* out, uint32_t frames) {
  std::lock_guard lock(mutex_);
  // A song whose instruments are still loading waits; meanwhile it counts as not playing.
  const bool musicPlays = music_ && kept_ >= musicWaits_;
  const auto effectPlays = [this](const SongEffect& e) { return kept_ >= e.waitsFor; };
  const bool idle = !musicPlays && std::none_of(songEffects_.begin(), songEffects_.end(), effectPlays);
  if (!synth_ || (idle && fadeLeft_ == 0)) {
    // Nothing plays: silence, and the reverb's tail of a stopped tune is not heard either.
    std::fill(out, out + 2 * static_cast<size_t>(frames), int16_t{0});
    return;
  }
  SynthOutput events(*synth_);
  if (musicPlays && musicFresh_) {
    synth_->SoundsOff();
    synth_->ReleaseSongPrograms();
    music_->Start(events);
    musicFresh_ = false;
    keeperWake_.notify_one();  // what the old tune alone used may go now
  }
  for (auto& effect : songEffects_) {
    if (!effect.started && effectPlays(effect)) {
      effect.seq->Start(events);
      effect.started = true;
    }
  }
  for (uint32_t done = 0; done < frames;) {
    const uint32_t n = std::min(kEventFrames, frames - done);
    if (musicPlays) music_->Render(n, events);
    for (auto& effect : songEffects_) {
      if (effect.started) effect.seq->Render(n, events);
    }
    synth_->Write(out + 2 * static_cast<size_t>(done), n);
    done += n;
  }
  std::erase_if(songEffects_, [](const SongEffect& effect) { return effect.seq->Finished(); });
  if (idle) FadeTail(out, frames);
  if (musicGain_ < 1.0f) {
    for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i) {
      out[i] = static_cast<int16_t>(std::lround(out[i] * musicGain_));
    }
  }
}

void SdlAudioEngine::FadeTail(int16_t* out, uint32_t frames) {
  for (uint32_t i = 0; i < frames; ++i) {
    const float gain = fadeLeft_ > i ? static_cast<float>(fadeLeft_ - i) / kStopFadeFrames : 0.0f;
    out[2 * i] = static_cast<int16_t>(out[2 * i] * gain);
    out[2 * i + 1] = static_cast<int16_t>(out[2 * i + 1] * gain);
  }
  fadeLeft_ = fadeLeft_ > frames ? fadeLeft_ - frames : 0;
}

void SdlAudioEngine::Close() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  keeperWake_.notify_one();
  if (keeper_.joinable()) keeper_.join();
  if (open_) {
    Mix_HookMusic(nullptr, nullptr);
    Mix_HaltChannel(-1);
  }
  std::vector<Segment> segments;
  {
    std::lock_guard lock(mutex_);
    music_.reset();
    songEffects_.clear();
    fadeLeft_ = 0;
    segments.swap(segments_);
    synth_ = nullptr;
    wanted_.clear();
    effectInstruments_.clear();
    wish_ = kept_ = musicWaits_ = 0;
    dropDue_ = false;
    tempo_ = 1.0;
    musicGain_ = 1.0f;
  }
  for (Segment& s : segments) {
    if (s.chunk) Mix_FreeChunk(s.chunk);
  }
  if (open_) Mix_CloseAudio();
  if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ownsSdlAudio_ = false;
  open_ = false;
  synthStore_.reset();
}

}  // namespace

std::unique_ptr<AudioEngine> MakeSdlAudioEngine() { return std::make_unique<SdlAudioEngine>(); }

}  // namespace velmora::platform
