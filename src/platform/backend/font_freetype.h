// Fonts for the game's texts: the face asked for by name is found through fontconfig (which
// picks the system's substitute when the face is not installed) and rasterised by FreeType into
// one glyph atlas per font. The drawing device turns the atlas into a texture.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "render/text_layout.h"

namespace velmora::platform {

struct GlyphAtlas {
  struct Glyph {
    int x = 0, y = 0;                // top-left corner in the atlas
    int width = 0, height = 0;       // bitmap size
    int bearingX = 0, bearingY = 0;  // from the pen position / up from the baseline
  };
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // width x height, top row first
  std::array<Glyph, 256> glyphs{};
  render::FontMetrics metrics;
  std::string file;  // the font file fontconfig chose
};

// height: the height of a line in pixels (as the game's font heights mean it); width 0 keeps the
// face's proportions, otherwise the average character width; weight 0..1000 (400 normal,
// 700 bold). Text bytes are Latin-1. False, with one line on stderr, when no face can be
// opened.
bool BuildGlyphAtlas(const std::string& faceName, int height, int width, int weight, bool italic,
                     GlyphAtlas* out);

// The arguments of a BuildGlyphAtlas call to come.
struct GlyphAtlasRequest {
  std::string faceName;
  int height = 0;
  int width = 0;
  int weight = 0;
  bool italic = false;
};

// Starts building the atlases, one after the other on a thread of their own, while start-up does
// other things (fontconfig's start and matching and FreeType's rasterising take a few
// milliseconds per font). A BuildGlyphAtlas with the same arguments takes its atlas from there,
// once, waiting for it if it is not done yet, and tells of a failure as it would have; one with
// other arguments waits until that thread is done. Main thread.
void PrefetchGlyphAtlases(const std::vector<GlyphAtlasRequest>& requests);

}  // namespace velmora::platform
