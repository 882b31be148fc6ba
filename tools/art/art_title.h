// title.png: the name "Velmora" as a logo with a row of the game's blocks, on the key grey.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "art/art_image.h"

namespace velmora::tools::art {

// Path of the bold sans face fontconfig picks for the logo; empty when none is found.
std::string FindLogoFont();

// The 1024 x 1024 title picture as RGBA bytes (alpha 255). menuBackground is the picture drawn
// under it (titlebg.png, same size and stretch), so the logo's soft edges are blended onto what
// will really be behind them; every texel the logo does not touch is exactly the key grey.
// Returns an empty vector when no font can be loaded.
std::vector<uint8_t> MakeTitlePicture(const Image& menuBackground);

}  // namespace velmora::tools::art
