// Renders a tune offline through the game's own sequencer and synthesiser, to listen to it and
// measure it (velmora-audio --render) without an audio device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_engine.h"
#include "platform/smf_reader.h"

namespace velmora::tools {

// seconds of interleaved 16-bit stereo at 44100 Hz, played as the game plays music (from the
// loop's start point, looping for ever) with the first of soundfonts that loads (by default the
// game's own choice, FindGeneralMidiSoundfonts). Empty when none loads.
std::vector<int16_t> RenderSong(const platform::MidiSong& song, const platform::SegmentLoop& loop,
                                double seconds, std::string* soundfont = nullptr,
                                std::vector<std::string> soundfonts = {});

// A stereo WAV of interleaved 16-bit frames.
std::vector<uint8_t> EncodeStereoWav(const std::vector<int16_t>& frames, int rate);

}  // namespace velmora::tools
