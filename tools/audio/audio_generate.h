// Writes the game's music and effects into a folder: the three tunes and the eight effects
// under the names the game loads them by.
#pragma once

#include <filesystem>
#include <string>

namespace velmora::tools {

// False, with the reason in error, when a file cannot be written.
bool WriteGameAudio(const std::filesystem::path& folder, std::string* error);

}  // namespace velmora::tools
