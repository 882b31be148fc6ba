// velmora-audio OUTDIR: writes the game's three tunes and eight effects into OUTDIR (the build
// runs it into <build>/data).
// velmora-audio --render TUNE.mid OUT.wav SECONDS [START LOOPSTART]: plays a tune offline through
// the game's sequencer and synthesiser into a WAV file, looping as the game loops it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/audio_generate.h"
#include "audio/audio_render.h"

namespace {

int Render(int argc, char** argv) {
  std::ifstream in(argv[2], std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::string error;
  const auto song = velmora::platform::ParseSmf(bytes, &error);
  if (!song) {
    std::fprintf(stderr, "velmora-audio: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  velmora::platform::SegmentLoop loop{0, 0, song->length};
  if (argc >= 7) loop = {std::atoll(argv[5]), std::atoll(argv[6]), song->length};
  std::string font;
  const auto pcm = velmora::tools::RenderSong(*song, loop, std::atof(argv[4]), &font);
  if (pcm.empty()) {
    std::fprintf(stderr, "velmora-audio: no General MIDI soundfont\n");
    return 1;
  }
  const auto wav = velmora::tools::EncodeStereoWav(pcm, 44100);
  std::ofstream out(argv[3], std::ios::binary);
  out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  std::fprintf(stderr, "velmora-audio: rendered with %s\n", font.c_str());
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--render") return Render(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: velmora-audio OUTDIR\n"
                 "       velmora-audio --render TUNE.mid OUT.wav SECONDS [START LOOPSTART]\n");
    return 2;
  }
  std::string error;
  if (!velmora::tools::WriteGameAudio(argv[1], &error)) {
    std::fprintf(stderr, "velmora-audio: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
