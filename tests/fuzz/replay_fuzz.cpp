// Fuzzes the replay reader. The bytes are read as a whole replay file, and also sealed into a
// valid file as its record stream, so that the records, the deltas and the views behind the
// checksum are fuzzed too. Whatever the bytes, reading ends with a view or a refusal; an opened
// replay can be seeked anywhere, and every view it gives is one a match can hold or is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "replay/replay_file.h"
#include "replay/replay_track.h"
#include "rules/records.h"

namespace {

using namespace velmora;

void Play(std::string_view file) {
  replay::Track track;
  replay::ReadError error;
  if (!track.Open(file, &error)) {
    if (error.what.empty()) std::abort();
    return;
  }
  const uint32_t length = track.Length();
  for (uint32_t t : {length, 0u, length / 2, length / 3, length + 1000}) {
    rules::MatchState m;
    track.MatchAt(t, m, nullptr, nullptr);
    track.SoundsBetween(0, t);
    track.MusicAt(t);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The game's records the code under test reaches, made once for the whole run.
  static const velmora::rules::OwnedGame game;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Play(bytes);
  replay::Header header;
  header.length = 60000;
  std::string sealed;
  if (replay::EncodeReplayFile(header, bytes, sealed)) Play(sealed);
  return 0;
}
