// The game's desktop icons, drawn from the emblem (platform/emblem.h) that also makes the window
// icon: PNGs at the sizes desktops ask for and a scalable SVG, laid out as the hicolor icon
// theme wants them (<size>x<size>/apps/velmora.png, scalable/apps/velmora.svg). The build runs
// velmora-icons into <build>/icons; the install rules copy that tree.
#pragma once

#include <string>
#include <vector>

namespace velmora::tools::art {

inline constexpr int kDesktopIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// The emblem as an SVG document on a 64-unit square.
std::string EmblemSvg();

// Writes every icon under outDir, making the folders. Returns the files that could not be
// written (empty on success).
std::vector<std::string> WriteDesktopIcons(const std::string& outDir);

}  // namespace velmora::tools::art
