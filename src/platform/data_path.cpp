/*
 * Holds one process-wide data folder and puts it in place of the prefix the game's paths start
 * with.
 */
#include "platform/data_path.h"

#include <algorithm>

#include "platform/program_state.h"

namespace velmora::platform {

namespace {

std::string gDataFolder;
const ProgramStateReset kResetDataFolder([] { gDataFolder.clear(); });

}  // namespace

void SetDataFolder(std::string folder) { gDataFolder = std::move(folder); }

const std::string& DataFolder() { return gDataFolder; }

std::string NativePath(std::string_view path) {
  std::string native(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  constexpr std::string_view kData = "data/";
  // Matched after the slashes are turned, so with the folder /opt/game, data\block.x becomes
  // /opt/game/block.x. The match is case-sensitive.
  if (!gDataFolder.empty() && std::string_view(native).starts_with(kData)) {
    std::string mapped = gDataFolder;
    if (mapped.back() != '/') mapped += '/';
    return mapped + native.substr(kData.size());
  }
  return native;
}

}  // namespace velmora::platform
