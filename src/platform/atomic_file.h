// Reading and writing the game's files. Reading takes a file whole, and only a real file of the
// size its kind may have. Writing never leaves a broken file after a crash, a full disk or a
// failed write: the bytes go to a new temporary file in the same folder, are flushed to disk, and
// the temporary file is renamed over the old one (main thread only: shutdown).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::platform {

// Replaces the file at path with bytes. When path is a symbolic link (or a chain of them), the
// file it points to is replaced and the link stays. On any failure the old file (if any) stays
// as it was, the temporary file is removed, one line naming the file and the reason goes to
// stderr, and the result is false. Temporary files of this pattern that a killed earlier run left
// beside the file are removed first.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// The kinds of file the game reads whole, and the most bytes a file of each kind may have: a
// file larger than the game would ever write or ship is not one of its own (a stray huge file, a
// device) and is refused before it fills memory.
enum class FileKind { kSettings, kRanking, kImage, kMesh, kMusic, kSound, kReplay };
constexpr size_t MaxFileBytes(FileKind kind) {
  constexpr size_t KiB = 1024, MiB = 1024 * KiB;
  switch (kind) {
    case FileKind::kSettings:  // config.ini: 41 short lines, under 1 KiB
      return 64 * KiB;
    case FileKind::kRanking:  // score.dat: always 12,900 bytes
      return 64 * KiB;
    case FileKind::kImage:  // PNG, JPEG, DDS; the game's are under 100 KiB; 4096 x 4096 RGBA
      return 64 * MiB;
    case FileKind::kMesh:  // .x meshes; the game's are under 100 KiB
      return 16 * MiB;
    case FileKind::kMusic:  // Standard MIDI Files; the game's are a few KiB
      return 4 * MiB;
    case FileKind::kSound:  // WAV; the game's are under 200 KiB; six minutes of CD sound
      return 64 * MiB;
    case FileKind::kReplay:  // replays; a 5-minute versus match is about 250 KiB
      return 16 * MiB;
  }
  return 0;
}

enum class ReadResult {
  kRead,     // bytes holds the whole file
  kMissing,  // there is no such file (nothing to say: the defaults or nothing take its place)
  kRefused,  // it exists but cannot be read as a file of its kind; *why says what is wrong
};

// Reads the file at path whole, for every file the game reads. Only a regular file is read: a
// folder, a named pipe or a device in its place is refused, checked once the file is open and
// without waiting (a pipe with no writer never holds start-up up). A read error, or a file over
// the limit of its kind, is refused too. bytes is changed only on kRead. Any thread.
ReadResult ReadWholeFile(const std::string& path, FileKind kind, std::string& bytes,
                         std::string* why = nullptr);

}  // namespace velmora::platform
