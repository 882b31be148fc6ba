// Writing the game's files so that a crash, a full disk or a failed write never leaves a broken
// file: the bytes go to a new temporary file in the same folder, are flushed to disk, and the
// temporary file is renamed over the old one. Main thread only (shutdown).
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

// The content of the file at path, at most maxBytes of it (the game's files are a few kilobytes;
// the limit keeps a stray huge file or device from filling memory). False when it cannot be
// opened or read.
constexpr size_t kMaxReadBytes = size_t{1} << 20;
bool ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes = kMaxReadBytes);

}  // namespace velmora::platform
