// The desktop icons: every hicolor size is the emblem at that size (the same share of the
// square covered, the blocks where the window icon has them), and the scalable icon refers only
// to what it defines.
#include "art/art_emblem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "platform/emblem.h"

namespace velmora::tools::art {
namespace {

namespace fs = std::filesystem;

struct Rgba {
  int r, g, b, a;
};

Rgba PixelAt(SDL_Surface* s, float fx, float fy) {
  const int x = static_cast<int>(fx * s->w), y = static_cast<int>(fy * s->h);
  const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

double CoveredShare(SDL_Surface* s) {
  double sum = 0;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      sum += static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3] / 255.0;
    }
  }
  return sum / (s->w * s->h);
}

TEST(DesktopIcons, EverySizeIsTheEmblemAtThatSize) {
  const std::string folder = "emblem_test_" + std::to_string(getpid());
  ASSERT_TRUE(WriteDesktopIcons(folder).empty());
  const double blockArea =
      2 * (4 * platform::kEmblemHalf * platform::kEmblemHalf -
           (4 - 3.14159265) * platform::kEmblemRadius * platform::kEmblemRadius);
  const double expectedShare = blockArea / (platform::kEmblemUnits * platform::kEmblemUnits);
  for (int size : kDesktopIconSizes) {
    SCOPED_TRACE(size);
    const std::string path =
        folder + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/velmora.png";
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << path;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, size);
    EXPECT_EQ(s->h, size);
    EXPECT_NEAR(CoveredShare(s), expectedShare, 0.02);
    EXPECT_EQ(PixelAt(s, 0.02f, 0.02f).a, 0);  // a clear corner
    const Rgba top = PixelAt(s, 0.5f, 17.5f / 64), bottom = PixelAt(s, 0.5f, 47.5f / 64);
    EXPECT_EQ(top.a, 255);
    EXPECT_GT(top.r, top.b + 60);  // red over
    EXPECT_EQ(bottom.a, 255);
    EXPECT_GT(bottom.b, bottom.r + 60);  // blue
    // The gap between the blocks is three units, under a pixel below 32 px.
    if (size >= 32) {
      EXPECT_LT(PixelAt(s, 0.5f, 0.5f).a, 128);
    }
    SDL_FreeSurface(s);
  }
  EXPECT_TRUE(fs::is_regular_file(folder + "/scalable/apps/velmora.svg"));
  fs::remove_all(folder);
}

TEST(DesktopIcons, TheScalableIconDefinesEverythingItUses) {
  const std::string svg = EmblemSvg();
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("viewBox=\"0 0 64 64\""), std::string::npos);
  std::set<std::string> defined, used;
  const std::regex id("id=\"([^\"]+)\""), url("url\\(#([^)]+)\\)");
  for (std::sregex_iterator it(svg.begin(), svg.end(), id), end; it != end; ++it) {
    defined.insert((*it)[1]);
  }
  for (std::sregex_iterator it(svg.begin(), svg.end(), url), end; it != end; ++it) {
    used.insert((*it)[1]);
  }
  EXPECT_FALSE(used.empty());
  for (const std::string& name : used) EXPECT_TRUE(defined.count(name)) << name;
  // Each block is drawn: its outer square starts where the emblem puts it.
  for (const platform::EmblemBlock& b : platform::kEmblemBlocks) {
    char at[64];
    std::snprintf(at, sizeof at, "x=\"%g\" y=\"%g\"", b.cx - platform::kEmblemHalf,
                  b.cy - platform::kEmblemHalf);
    EXPECT_NE(svg.find(at), std::string::npos) << at;
  }
}

}  // namespace
}  // namespace velmora::tools::art
