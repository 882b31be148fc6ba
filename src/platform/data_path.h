// The paths of the game's data files as the game's code names them ("data\\block.x"): under a
// "data" folder, at most 259 characters, folders separated by back-slashes or slashes. The
// renderer's loaders and the sound player take these paths; the file system is handed
// NativePath(path), in which "data" is the data folder start-up found (the working folder's
// data/, the one beside the binary or the installed one).
//
// SetDataFolder is called by start-up on the main thread before anything is loaded (and by
// tests); NativePath may then be called from any thread, since the folder no longer changes.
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

// The folder that stands for the leading "data" of the game's paths. Empty (the start) keeps
// them relative to the working folder.
void SetDataFolder(std::string folder);
const std::string& DataFolder();

// The path with every back-slash turned into the slash Linux separates folders with, and a
// leading "data/" turned into the data folder.
std::string NativePath(std::string_view path);

}  // namespace velmora::platform
