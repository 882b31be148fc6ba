// The paths of the game's data files as the game's code names them ("data\\block.x"): relative
// to the working directory, at most 259 characters, folders separated by back-slashes or
// slashes. The renderer's loaders and the sound player take these paths; the file system is
// handed NativePath(path).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::platform {

inline constexpr size_t kMaxPathLength = 259;  // characters, without the terminator

// A path a loader accepts: not empty and at most kMaxPathLength characters.
constexpr bool PathFits(std::string_view path) {
  return !path.empty() && path.size() <= kMaxPathLength;
}

// The path with every back-slash turned into the slash Linux separates folders with.
std::string NativePath(std::string_view path);

}  // namespace velmora::platform
