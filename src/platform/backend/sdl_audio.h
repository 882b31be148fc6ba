// The real audio engine: SDL2_mixer opens the device (falling back to SDL's silent dummy driver
// when no real device opens); WAV effects play on mixer channels; MIDI music runs through our
// Standard MIDI File sequencer into FluidSynth with Debian's General MIDI soundfont, fed to the
// mixer through its music hook. The soundfont loads on a thread of its own so that start-up does
// not wait for it; the music starts sounding once it is there. Every failure (no device, no
// soundfont, a missing file) prints one line on stderr and leaves that sound out.
#pragma once

#include <memory>

#include "platform/audio_engine.h"

namespace velmora::platform {

std::unique_ptr<AudioEngine> MakeSdlAudioEngine();

}  // namespace velmora::platform
