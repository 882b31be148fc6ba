// The colour key.
#include "render/image.h"

#include <gtest/gtest.h>

namespace velmora::render {
namespace {

TEST(ColourKey, OnlyTexelsEqualToTheKeyInAllFourChannelsBecomeTransparentBlack) {
  Image image;
  image.width = 4;
  image.height = 1;
  // Bytes run red, green, blue, alpha, while TexelAt puts alpha on top: 10 20 30 FF reads back as
  // 0xFF102030. Texels 1 and 2 miss the key by one, in alpha and in blue.
  image.rgba = {0x80, 0x80, 0x80, 0xFF, 0x80, 0x80, 0x80, 0xFE,
                0x80, 0x80, 0x81, 0xFF, 0x10, 0x20, 0x30, 0xFF};
  ApplyColourKey(image, 0xFF808080u);
  EXPECT_EQ(TexelAt(image, 0, 0), 0x00000000u);
  EXPECT_EQ(TexelAt(image, 1, 0), 0xFE808080u);
  EXPECT_EQ(TexelAt(image, 2, 0), 0xFF808081u);
  EXPECT_EQ(TexelAt(image, 3, 0), 0xFF102030u);
  Image untouched = image;
  ApplyColourKey(untouched, 0);
  EXPECT_EQ(untouched.rgba, image.rgba);
}

}  // namespace
}  // namespace velmora::render
