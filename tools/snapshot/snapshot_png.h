// Writing of an ARGB picture (top row first) as a PNG file, for the snapshot tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::tools {

// False, with one line on stderr, when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint32_t>& argb, int width, int height);

}  // namespace velmora::tools
