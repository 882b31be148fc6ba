// velmora-audio OUTDIR: writes the game's three tunes and eight effects into OUTDIR (the build
// runs it into <build>/data).
// velmora-audio --render TUNE.mid OUT.wav SECONDS [START LOOPSTART]: plays a tune offline through
// the game's sequencer and synthesiser into a WAV file, looping as the game loops it.
// velmora-audio --subset-soundfont IN.sf2 OUT.sf2 TUNE.mid...: writes the soundfont of the
// presets of IN.sf2 that the tunes play (the build makes <build>/data/music.sf2 so).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_generate.h"
#include "audio/audio_render.h"
#include "audio/soundfont.h"
#include "platform/atomic_file.h"
#include "platform/gm_instruments.h"
#include "platform/records.h"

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

std::optional<std::vector<uint8_t>> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

int SubsetSoundfont(int argc, char** argv) {
  std::vector<velmora::platform::Instrument> wanted;
  velmora::tools::NotesPlayed played;
  for (int i = 4; i < argc; ++i) {
    const auto bytes = ReadFile(argv[i]);
    std::string error;
    const auto song = bytes ? velmora::platform::ParseSmf(*bytes, &error) : std::nullopt;
    if (!song) {
      std::fprintf(stderr, "velmora-audio: %s: %s\n", argv[i],
                   bytes ? error.c_str() : "unreadable");
      return 1;
    }
    for (const auto& [inst, notes] : velmora::platform::NotesOf(*song)) {
      wanted.push_back(inst);
      played[inst].insert(notes.begin(), notes.end());
    }
  }
  const auto font = ReadFile(argv[2]);
  if (!font) {
    std::fprintf(stderr, "velmora-audio: cannot read %s\n", argv[2]);
    return 1;
  }
  std::string error;
  const auto subset = velmora::tools::Subset(*font, wanted, &error, &played);
  if (!subset) {
    std::fprintf(stderr, "velmora-audio: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(subset->file.data()),
                               subset->file.size());
  if (!velmora::platform::WriteFileAtomically(argv[3], bytes)) return 1;
  std::printf("velmora-audio: %s: %zu presets, %zu instruments, %zu samples, %zu bytes\n", argv[3],
              subset->presets.size(), subset->instruments, subset->samples, subset->file.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // What the game keeps, for the whole run (the data folder the loaders map data/ through).
  velmora::platform::OwnedGame game;
  if (argc >= 5 && std::string(argv[1]) == "--render") return Render(argc, argv);
  if (argc >= 5 && std::string(argv[1]) == "--subset-soundfont") return SubsetSoundfont(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: velmora-audio OUTDIR\n"
                 "       velmora-audio --render TUNE.mid OUT.wav SECONDS [START LOOPSTART]\n"
                 "       velmora-audio --subset-soundfont IN.sf2 OUT.sf2 TUNE.mid...\n");
    return 2;
  }
  std::string error;
  if (!velmora::tools::WriteGameAudio(argv[1], &error)) {
    std::fprintf(stderr, "velmora-audio: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
