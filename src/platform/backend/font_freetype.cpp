#include "platform/backend/font_freetype.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>
#include <set>
#include <string>

#include "platform/log_line.h"

namespace velmora::platform {

namespace {

constexpr int kAtlasWidth = 512;
constexpr int kPadding = 1;

// Leaves out the control ranges 0 to 31 and 127 to 159. A skipped code keeps a glyph of zero size,
// so the copying loops pass over it.
bool IsDrawnCharacter(int c) { return c >= 32 && (c < 127 || c >= 160); }

// The file and face index of the best match for the face name, weight and slant. The name is
// passed as a plain family value, never parsed as a pattern.
bool MatchFontFile(const std::string& faceName, int weight, bool italic, std::string* file,
                   int* index) {
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // fontconfig expects both substitutions before a match: the first applies the configured rules,
  // the second fills in properties still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  // The path belongs to match, so it is copied before match is destroyed.
  if (found) {
    *file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  }
  FcPatternDestroy(match);
  return found;
}

// Sizes the face so that one line (ascender to descender) is height pixels.
void SizeFace(FT_Face face, int height, int width) {
  // The descender is normally negative, so subtracting it adds. With ascender 1900, descender
  // -500, 2048 units per em and height 24, the em is 24 * 2048 / 2400 = 20.48, rounded to 20
  // pixels.
  const int unitsTall = std::max(1, face->ascender - face->descender);
  const int em =
      std::max(1, static_cast<int>(std::lround(double(height) * face->units_per_EM / unitsTall)));
  // A width of 0 makes FreeType use the em height both ways; otherwise the em width is taken as
  // twice the average character width.
  FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(width > 0 ? width * 2 : 0),
                     static_cast<FT_UInt>(em));
}

void PackGlyphs(FT_Face face, GlyphAtlas* out) {
  std::vector<std::vector<uint8_t>> bitmaps(256);
  int penX = kPadding, penY = kPadding, rowHeight = 0;
  for (int c = 0; c < 256; ++c) {
    if (!IsDrawnCharacter(c) || FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    GlyphAtlas::Glyph& glyph = out->glyphs[c];
    out->metrics.advance[c] = static_cast<int>(std::lround(slot->advance.x / 64.0));
    // A glyph wider than a row of the atlas (a font hundreds of pixels tall) is left out.
    if (static_cast<int>(slot->bitmap.width) + 2 * kPadding > kAtlasWidth) continue;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.height = static_cast<int>(slot->bitmap.rows);
    glyph.bearingX = slot->bitmap_left;
    glyph.bearingY = slot->bitmap_top;
    if (penX + glyph.width + kPadding > kAtlasWidth) {
      penX = kPadding;
      penY += rowHeight + kPadding;
      rowHeight = 0;
    }
    glyph.x = penX;
    glyph.y = penY;
    penX += glyph.width + kPadding;
    rowHeight = std::max(rowHeight, glyph.height);
    bitmaps[c].resize(size_t(glyph.width) * glyph.height);
    for (int row = 0; row < glyph.height; ++row) {
      std::memcpy(&bitmaps[c][size_t(row) * glyph.width],
                  slot->bitmap.buffer + row * slot->bitmap.pitch, size_t(glyph.width));
    }
  }
  out->width = kAtlasWidth;
  out->height = penY + rowHeight + kPadding;
  out->coverage.assign(size_t(out->width) * out->height, 0);
  for (int c = 0; c < 256; ++c) {
    const GlyphAtlas::Glyph& glyph = out->glyphs[c];
    for (int row = 0; row < glyph.height; ++row) {
      std::memcpy(&out->coverage[size_t(glyph.y + row) * out->width + glyph.x],
                  &bitmaps[c][size_t(row) * glyph.width], size_t(glyph.width));
    }
  }
}

// An atlas as built, or why there is none, told only when it is taken.
struct Built {
  enum class Outcome { kBuilt, kNoFace, kNoFreeType, kCannotOpen };
  Outcome outcome = Outcome::kNoFace;
  GlyphAtlas atlas;  // file alone when the file cannot be opened
};

// Any thread: each call has its own FreeType library, and fontconfig has its own lock (though not
// for its first start, which is why the atlases ahead are built on one thread).
Built Build(const GlyphAtlasRequest& request) {
  Built built;
  std::string file;
  int index = 0;
  if (request.height <= 0 ||
      !MatchFontFile(request.faceName, request.weight, request.italic, &file, &index)) {
    return built;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    built.outcome = Built::Outcome::kNoFreeType;
    return built;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), index, &face) != 0) {
    FT_Done_FreeType(library);
    built.outcome = Built::Outcome::kCannotOpen;
    built.atlas.file = file;
    return built;
  }
  GlyphAtlas& out = built.atlas;
  out.file = file;
  SizeFace(face, request.height, request.width);
  out.metrics.lineHeight = request.height;
  out.metrics.ascent = static_cast<int>(std::lround(face->size->metrics.ascender / 64.0));
  PackGlyphs(face, &out);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  built.outcome = Built::Outcome::kBuilt;
  return built;
}

bool SameRequest(const GlyphAtlasRequest& a, const GlyphAtlasRequest& b) {
  return a.faceName == b.faceName && a.height == b.height && a.width == b.width &&
         a.weight == b.weight && a.italic == b.italic;
}

// The atlases building ahead, in the order asked for.
struct Ahead {
  GlyphAtlasRequest request;
  std::future<Built> built;
};
std::mutex gAheadMutex;
std::vector<Ahead> gAhead;
// The thread building them; it touches only what it was given, and is waited for at exit.
std::shared_future<void> gAheadBuilder;

}  // namespace

void PrefetchGlyphAtlases(const std::vector<GlyphAtlasRequest>& requests) {
  std::lock_guard lock(gAheadMutex);
  // One after the other on one thread: fontconfig's first start, which the first atlas makes, is
  // not safe to race (three threads would each load its configuration and caches), and the
  // three together are done long before the window is.
  std::vector<std::promise<Built>> promises(requests.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    gAhead.push_back({requests[i], promises[i].get_future()});
  }
  std::shared_future<void> before = gAheadBuilder;
  gAheadBuilder = std::async(
      std::launch::async,
      [requests, promises = std::move(promises), before = std::move(before)]() mutable {
        if (before.valid()) before.wait();
        for (size_t i = 0; i < requests.size(); ++i) promises[i].set_value(Build(requests[i]));
      });
}

bool BuildGlyphAtlas(const std::string& faceName, int height, int width, int weight, bool italic,
                     GlyphAtlas* out) {
  const GlyphAtlasRequest request{faceName, height, width, weight, italic};
  std::future<Built> ahead;
  std::shared_future<void> builder;
  {
    std::lock_guard lock(gAheadMutex);
    auto it = std::find_if(gAhead.begin(), gAhead.end(),
                           [&](const Ahead& a) { return SameRequest(a.request, request); });
    if (it != gAhead.end()) {
      ahead = std::move(it->built);
      gAhead.erase(it);
    }
    builder = gAheadBuilder;
  }
  // One built here waits until the thread building ahead is done with fontconfig.
  if (!ahead.valid() && builder.valid()) builder.wait();
  Built built = ahead.valid() ? ahead.get() : Build(request);
  switch (built.outcome) {
    case Built::Outcome::kBuilt:
      *out = std::move(built.atlas);
      return true;
    case Built::Outcome::kNoFace: {
      // Each size of a face asks again; the player is told once per face.
      static std::set<std::string> reported;
      if (reported.insert(faceName).second) LogLine("no font found for \"%s\"", faceName.c_str());
      return false;
    }
    case Built::Outcome::kNoFreeType:
      LogLine("FreeType could not start for font \"%s\"", faceName.c_str());
      return false;
    case Built::Outcome::kCannotOpen:
      LogLine("cannot open font file %s", built.atlas.file.c_str());
      return false;
  }
  return false;
}

}  // namespace velmora::platform
