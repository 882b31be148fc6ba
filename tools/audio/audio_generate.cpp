/*
 * Writes the tunes, then the effects, into one folder and stops at the first file that fails,
 * leaving those already written in place. Tunes arrive as finished bytes, while effect samples are
 * first encoded as WAV.
 */
#include "audio/audio_generate.h"

#include <fstream>
#include <vector>

#include "audio/audio_effects.h"
#include "audio/audio_tunes.h"
#include "audio/audio_wav.h"

namespace velmora::tools {

namespace {
bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                std::string* error) {
  // Written beside the target and renamed over it, so that a failed run leaves no half file.
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    // The inner block ends the stream's life, so the file is closed before it is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      if (error) *error = "cannot write " + temp.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    if (error) *error = "cannot rename " + temp.string() + ": " + ec.message();
    return false;
  }
  return true;
}
}  // namespace

bool WriteGameAudio(const std::filesystem::path& folder, std::string* error) {
  std::error_code ec;
  // ec is not tested here: if the folder cannot be made, writing the first file into it fails and
  // supplies the error.
  std::filesystem::create_directories(folder, ec);
  for (const Tune& tune : GameTunes()) {
    if (!WriteBytes(folder / tune.fileName, tune.bytes, error)) return false;
  }
  for (const Effect& effect : GameEffects()) {
    if (!WriteBytes(folder / effect.fileName, EncodeWav(effect.samples), error)) return false;
  }
  return true;
}

}  // namespace velmora::tools
