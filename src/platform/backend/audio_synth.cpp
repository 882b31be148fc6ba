#include "platform/backend/audio_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sstream>

#include "platform/data_path.h"
#include "platform/log_line.h"

namespace velmora::platform {

namespace {

constexpr int kSongChannels = 16;
constexpr int kAllChannels = 64;  // 16 for the songs, the rest hold kept instruments

// FluidSynth's own messages: only its serious ones reach stderr, as one line each; the engine
// reports the failures that matter to a player (no soundfont) itself.
void LogToStderr(int level, const char* message, void*) {
  // FluidSynth numbers its levels from the most serious up, so this passes panics and errors and
  // drops warnings, info and debug.
  if (level <= FLUID_ERR) LogLine("FluidSynth: %s", message);
}

// The levels that are dropped are routed too, since FluidSynth would otherwise print them with its
// own default logger.
void RouteLog() {
  fluid_set_log_function(FLUID_PANIC, LogToStderr, nullptr);
  fluid_set_log_function(FLUID_ERR, LogToStderr, nullptr);
  fluid_set_log_function(FLUID_WARN, LogToStderr, nullptr);
  fluid_set_log_function(FLUID_INFO, LogToStderr, nullptr);
  fluid_set_log_function(FLUID_DBG, LogToStderr, nullptr);
}

std::vector<std::filesystem::path> DataFolders() {
  std::vector<std::filesystem::path> folders;
  const char* xdg = std::getenv("XDG_DATA_DIRS");
  std::string list = (xdg && *xdg) ? xdg : "/usr/local/share:/usr/share";
  std::stringstream in(list);
  std::string folder;
  while (std::getline(in, folder, ':')) {
    // An empty entry is skipped: "/a::/b" gives /a and /b.
    if (!folder.empty()) folders.emplace_back(folder);
  }
  return folders;
}

}  // namespace

std::vector<std::string> FindGeneralMidiSoundfonts() {
  static const char* const kNames[] = {"FluidR3_GM.sf2", "TimGM6mb.sf2", "default-GM.sf2"};
  static const char* const kSubfolders[] = {"sounds/sf2", "soundfonts"};
  std::vector<std::string> found;
  std::error_code error;
  const std::string own = NativePath("data/music.sf2");
  if (std::filesystem::is_regular_file(own, error)) found.push_back(own);
  for (const char* name : kNames) {
    for (const auto& base : DataFolders()) {
      for (const char* sub : kSubfolders) {
        std::error_code ec;
        const auto path = base / sub / name;
        if (std::filesystem::is_regular_file(path, ec)) found.push_back(path.string());
      }
    }
  }
  return found;
}

MidiSynth::~MidiSynth() {
  // The synth goes first because it was built on the settings.
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
}

bool MidiSynth::Load(const std::vector<std::string>& soundfonts, double sampleRate,
                     std::string* used) {
  RouteLog();
  settings_ = new_fluid_settings();
  if (!settings_) return false;
  fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
  // Samples are loaded when a program is selected and freed when no channel selects it any more,
  // which is why Keep holds channels of its own. Like the other settings here, it must be set
  // before the synth is created.
  fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  fluid_settings_setint(settings_, "synth.midi-channels", kAllChannels);
  fluid_settings_setnum(settings_, "synth.gain", 0.42);  // leaves the effects headroom
  fluid_settings_setint(settings_, "synth.cpu-cores", 1);
  synth_ = new_fluid_synth(settings_);
  if (!synth_) return false;
  for (const std::string& path : soundfonts) {
    // Without a program reset: one would select (and so load) program 0 on every channel, a
    // grand piano no tune plays. A song channel gets its first program from the song (Send).
    font_ = fluid_synth_sfload(synth_, path.c_str(), 0);
    if (font_ != FLUID_FAILED) {
      if (used) *used = path;
      return true;
    }
  }
  font_ = -1;
  return false;
}

void MidiSynth::Keep(const std::vector<Instrument>& instruments) {
  if (!synth_ || font_ < 0) return;
  std::lock_guard lock(keepMutex_);
  kept_.resize(kAllChannels - kSongChannels);
  for (const Instrument& inst : instruments) {
    if (std::find(kept_.begin(), kept_.end(), inst) != kept_.end()) continue;
    const auto free = std::find(kept_.begin(), kept_.end(), std::nullopt);
    if (free == kept_.end()) return;
    const int ch = kSongChannels + static_cast<int>(free - kept_.begin());
    // An instrument the soundfont lacks is kept as what the song channel will play instead:
    // program 0 of its bank, or the standard kit.
    if (fluid_synth_program_select(synth_, ch, font_, inst.bank, inst.program) != FLUID_OK &&
        fluid_synth_program_select(synth_, ch, font_, inst.bank == 128 ? 128 : 0, 0) != FLUID_OK) {
      continue;
    }
    *free = inst;
  }
}

void MidiSynth::KeepOnly(const std::vector<Instrument>& instruments) {
  if (!synth_) return;
  std::lock_guard lock(keepMutex_);
  bool dropped = false;
  for (size_t slot = 0; slot < kept_.size(); ++slot) {
    if (!kept_[slot] ||
        std::find(instruments.begin(), instruments.end(), *kept_[slot]) != instruments.end()) {
      continue;
    }
    fluid_synth_unset_program(synth_, kSongChannels + static_cast<int>(slot));
    kept_[slot].reset();
    dropped = true;
  }
#ifdef __GLIBC__
  // The samples were loaded on this thread's own heap, which keeps what is freed for its next
  // allocations: hand it back, a tune's instruments are megabytes.
  if (dropped) malloc_trim(0);
#endif
}

std::vector<Instrument> MidiSynth::Kept() const {
  std::lock_guard lock(keepMutex_);
  std::vector<Instrument> kept;
  for (const auto& slot : kept_) {
    if (slot) kept.push_back(*slot);
  }
  return kept;
}

void MidiSynth::ReleaseSongPrograms() {
  if (!synth_) return;
  for (int ch = 0; ch < kSongChannels; ++ch) {
    fluid_synth_unset_program(synth_, ch);
    programmed_[size_t(ch)].store(false);
  }
}

void MidiSynth::Send(const MidiEvent& e) {
  if (!synth_ || e.kind != MidiEvent::Kind::kChannel) return;
  const int ch = e.Channel();
  switch (e.Message()) {
    case 0x80:
      fluid_synth_noteoff(synth_, ch, e.data1);
      break;
    case 0x90:
      // A note-on with velocity 0 is a note-off in MIDI.
      if (e.data2 == 0) {
        fluid_synth_noteoff(synth_, ch, e.data1);
      } else {
        // A channel that plays before any program change plays program 0 of its bank (the
        // drum kit on the drum channel), as General MIDI starts every channel.
        if (ch < kSongChannels && !programmed_[size_t(ch)].exchange(true)) {
          fluid_synth_program_change(synth_, ch, 0);
        }
        fluid_synth_noteon(synth_, ch, e.data1, e.data2);
      }
      break;
    case 0xA0:
      fluid_synth_key_pressure(synth_, ch, e.data1, e.data2);
      break;
    case 0xB0:
      fluid_synth_cc(synth_, ch, e.data1, e.data2);
      break;
    case 0xC0:
      if (ch < kSongChannels) programmed_[size_t(ch)].store(true);
      fluid_synth_program_change(synth_, ch, e.data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth_, ch, e.data1);
      break;
    case 0xE0:
      // Joins two 7-bit halves, low one first: 0 and 64 give 8192, the centre, which SoundsOff
      // also restores.
      fluid_synth_pitch_bend(synth_, ch, e.data1 | (e.data2 << 7));
      break;
    default:
      break;
  }
}

void MidiSynth::Write(int16_t* out, uint32_t frames) {
  if (!synth_) {
    std::fill(out, out + 2 * static_cast<size_t>(frames), int16_t{0});
    return;
  }
  // Left samples go to even positions and right ones to odd, so out must hold 2 * frames values.
  fluid_synth_write_s16(synth_, static_cast<int>(frames), out, 0, 2, out, 1, 2);
}

void MidiSynth::SoundsOff() {
  if (!synth_) return;
  for (int ch = 0; ch < kSongChannels; ++ch) {
    fluid_synth_all_sounds_off(synth_, ch);
    fluid_synth_cc(synth_, ch, 121, 0);  // reset all controllers
    fluid_synth_pitch_bend(synth_, ch, 8192);
  }
}

}  // namespace velmora::platform
