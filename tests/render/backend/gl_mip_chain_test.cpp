// The CPU-made mip levels: their sizes follow GL's rule and each texel is the mean of the texels
// it covers, so that a minified texture looks as glGenerateMipmap would make it.
#include "render/gl/gl_mip_chain.h"

#include <gtest/gtest.h>

namespace velmora::render::gl {
namespace {

struct SizeCase {
  int width, height, halfWidth, halfHeight;
};

TEST(MipChain, EachLevelHalvesBothSidesDownToOneTexel) {
  for (const SizeCase c : {SizeCase{8, 4, 4, 2}, SizeCase{5, 3, 2, 1}, SizeCase{1, 6, 1, 3},
                           SizeCase{7, 1, 3, 1}, SizeCase{1, 1, 1, 1}}) {
    std::vector<uint8_t> rgba(size_t(c.width) * c.height * 4, 9);
    const MipLevel level = HalveLevel(c.width, c.height, rgba.data());
    EXPECT_EQ(level.width, c.halfWidth) << c.width << " x " << c.height;
    EXPECT_EQ(level.height, c.halfHeight) << c.width << " x " << c.height;
    ASSERT_EQ(level.rgba.size(), size_t(c.halfWidth) * c.halfHeight * 4);
    for (uint8_t byte : level.rgba) EXPECT_EQ(byte, 9);
  }
}

TEST(MipChain, ATexelIsTheRoundedMeanOfItsSquareChannelByChannel) {
  // 4 x 2: the left square holds four different texels, the right one alternates 0 and 255.
  const std::vector<uint8_t> rgba = {10, 0,   255, 0,   20,  0,   255, 100, 0,   0,  0,
                                     0,  255, 255, 255, 255, 30,  100, 255, 200, 41, 200,
                                     0,  255, 255, 255, 255, 255, 0,   0,   0,   0};
  const MipLevel level = HalveLevel(4, 2, rgba.data());
  ASSERT_EQ(level.width, 2);
  ASSERT_EQ(level.height, 1);
  const std::vector<uint8_t> expected = {25, 75, 191, 139, 128, 128, 128, 128};
  EXPECT_EQ(level.rgba, expected);
}

TEST(MipChain, AnOddLastColumnIsLeftOut) {
  // 3 x 1 grey values 0, 100, 200 (alpha 255): the one texel of level 1 is the mean of the first
  // two.
  const std::vector<uint8_t> rgba = {0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255};
  const MipLevel level = HalveLevel(3, 1, rgba.data());
  ASSERT_EQ(level.width, 1);
  EXPECT_EQ(level.rgba, (std::vector<uint8_t>{50, 50, 50, 255}));
}

}  // namespace
}  // namespace velmora::render::gl
