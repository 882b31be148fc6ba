/*
 * Turns the game's file names into native paths, with the data folder kept in the shared records.
 */
#include "platform/data_path.h"

#include <algorithm>

#include "platform/records.h"

namespace velmora::platform {

namespace {

std::string& Folder() { return TheRecords().dataFolder; }

}  // namespace

void SetDataFolder(std::string folder) { Folder() = std::move(folder); }

const std::string& DataFolder() { return Folder(); }

std::string NativePath(std::string_view path) {
  std::string native(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  constexpr std::string_view kData = "data/";
  // Tested after the slashes are turned, so data\block.x matches too: with folder /opt/g it
  // becomes /opt/g/block.x.
  if (!Folder().empty() && std::string_view(native).starts_with(kData)) {
    std::string mapped = Folder();
    if (mapped.back() != '/') mapped += '/';
    return mapped + native.substr(kData.size());
  }
  return native;
}

}  // namespace velmora::platform
