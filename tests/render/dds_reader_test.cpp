// The DDS reader on small pictures built here byte by byte.
#include "render/dds_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/support/largest_allocation.h"

namespace velmora::render {
namespace {

constexpr uint32_t kRgb = 0x40, kAlphaPixels = 0x1, kFourCcFlag = 0x4;

void Put(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
}

// Magic and header of a width x height picture; the pixel format is filled by the caller.
std::vector<uint8_t> Header(uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes(128, 0);
  std::memcpy(bytes.data(), "DDS ", 4);
  Put(bytes, 4, 124);
  Put(bytes, 8, 0x1007);
  Put(bytes, 12, height);
  Put(bytes, 16, width);
  Put(bytes, 76, 32);
  return bytes;
}

std::vector<uint8_t> Uncompressed(uint32_t width, uint32_t height, bool alpha,
                                  const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> bytes = Header(width, height);
  Put(bytes, 80, kRgb | (alpha ? kAlphaPixels : 0));
  Put(bytes, 88, 32);
  Put(bytes, 92, 0x00FF0000);
  Put(bytes, 96, 0x0000FF00);
  Put(bytes, 100, 0x000000FF);
  Put(bytes, 104, alpha ? 0xFF000000 : 0);
  for (uint32_t texel : argb) {
    bytes.resize(bytes.size() + 4);
    Put(bytes, bytes.size() - 4, texel);
  }
  return bytes;
}

std::vector<uint8_t> Compressed(const char* fourCc, uint32_t width, uint32_t height,
                                const std::vector<uint8_t>& blocks) {
  std::vector<uint8_t> bytes = Header(width, height);
  Put(bytes, 80, kFourCcFlag);
  std::memcpy(&bytes[84], fourCc, 4);
  bytes.insert(bytes.end(), blocks.begin(), blocks.end());
  return bytes;
}

Image Read(const std::vector<uint8_t>& bytes) {
  Image image;
  std::string error;
  EXPECT_TRUE(ReadDds(bytes.data(), bytes.size(), &image, &error)) << error;
  return image;
}

TEST(DdsReader, ReadsArgbWithItsAlphaAndXrgbAsOpaque) {
  const std::vector<uint32_t> texels = {0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x12345678};
  const Image argb = Read(Uncompressed(2, 2, true, texels));
  ASSERT_EQ(argb.width, 2);
  ASSERT_EQ(argb.height, 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TexelAt(argb, i % 2, i / 2), texels[i]) << i;
  const Image xrgb = Read(Uncompressed(2, 2, false, texels));
  EXPECT_EQ(TexelAt(xrgb, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(TexelAt(xrgb, 1, 1), 0xFF345678u);
}

TEST(DdsReader, Dxt1FourAndThreeColourBlocks) {
  // c0 pure red, c1 pure blue; indices: texel 0 -> c0, 1 -> c1, 2 -> third, 3 -> fourth.
  const std::vector<uint8_t> fourColour = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0x00};
  const Image a = Read(Compressed("DXT1", 4, 4, fourColour));
  EXPECT_EQ(TexelAt(a, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(TexelAt(a, 1, 0), 0xFF0000FFu);
  EXPECT_EQ(TexelAt(a, 2, 0), 0xFFAA0055u);  // two thirds red
  EXPECT_EQ(TexelAt(a, 3, 0), 0xFF5500AAu);
  EXPECT_EQ(TexelAt(a, 0, 1), 0xFFFF0000u);
  // c0 <= c1: the third colour is the midpoint and the fourth is transparent black.
  const std::vector<uint8_t> threeColour = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0x00, 0x00, 0x00};
  const Image b = Read(Compressed("DXT1", 4, 4, threeColour));
  EXPECT_EQ(TexelAt(b, 2, 0), 0xFF7F007Fu);
  EXPECT_EQ(TexelAt(b, 3, 0), 0x00000000u);
}

TEST(DdsReader, Dxt3AndDxt5Alpha) {
  const std::vector<uint8_t> white = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};  // all c0 = white
  std::vector<uint8_t> dxt3 = {0xF0, 0x8F, 0, 0, 0, 0, 0, 0};  // texel 0: 0, 1: 15, 2: 15, 3: 8
  dxt3.insert(dxt3.end(), white.begin(), white.end());
  const Image a = Read(Compressed("DXT3", 4, 4, dxt3));
  EXPECT_EQ(TexelAt(a, 0, 0) >> 24, 0x00u);
  EXPECT_EQ(TexelAt(a, 1, 0) >> 24, 0xFFu);
  EXPECT_EQ(TexelAt(a, 3, 0) >> 24, 0x88u);
  EXPECT_EQ(TexelAt(a, 1, 0) & 0xFFFFFF, 0xFFFFFFu);
  // DXT5 with a0 = 255, a1 = 0: index 0 -> 255, 1 -> 0, 2 -> 6/7 of 255.
  std::vector<uint8_t> dxt5 = {0xFF, 0x00, 0x88, 0x00, 0, 0, 0, 0};
  dxt5.insert(dxt5.end(), white.begin(), white.end());
  const Image b = Read(Compressed("DXT5", 4, 4, dxt5));
  EXPECT_EQ(TexelAt(b, 0, 0) >> 24, 255u);
  EXPECT_EQ(TexelAt(b, 1, 0) >> 24, 0u);
  EXPECT_EQ(TexelAt(b, 2, 0) >> 24, 218u);
}

TEST(DdsReader, PicturesSmallerThanABlockKeepTheirSize) {
  const std::vector<uint8_t> block = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
  const Image image = Read(Compressed("DXT1", 2, 3, block));
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 3);
  EXPECT_EQ(image.rgba.size(), 2u * 3u * 4u);
}

TEST(DdsReader, RefusesWhatItCannotRead) {
  std::vector<std::vector<uint8_t>> bad;
  bad.push_back({});
  bad.push_back(std::vector<uint8_t>(200, 0));                            // no magic
  bad.push_back(Uncompressed(4, 4, true, std::vector<uint32_t>(15, 0)));  // one texel short
  bad.push_back(Compressed("DXT1", 8, 8, std::vector<uint8_t>(24, 0)));   // one block short
  bad.push_back(Compressed("DXT2", 4, 4, std::vector<uint8_t>(16, 0)));
  bad.push_back(Compressed("DX10", 4, 4, std::vector<uint8_t>(64, 0)));
  auto rgb565 = Uncompressed(1, 1, false, {0});
  Put(rgb565, 88, 16);
  bad.push_back(rgb565);
  auto cube = Uncompressed(1, 1, true, {0});
  Put(cube, 112, 0x200);
  bad.push_back(cube);
  auto huge = Compressed("DXT1", 0x10000000, 0x10000000, {});
  bad.push_back(huge);
  auto zero = Uncompressed(0, 1, true, {});
  bad.push_back(zero);
  auto damaged = Uncompressed(1, 1, true, {0});
  Put(damaged, 4, 100);
  bad.push_back(damaged);
  for (size_t i = 0; i < bad.size(); ++i) {
    Image image;
    image.width = 99;
    std::string error;
    EXPECT_FALSE(ReadDds(bad[i].data(), bad[i].size(), &image, &error)) << i;
    EXPECT_FALSE(error.empty()) << i;
    EXPECT_EQ(image.width, 99) << i;  // the output is left alone
  }
}

// A header is not taken at its word: a picture as large as it claims is made only when the file
// holds its data, so a small file cannot make the reader take a gigabyte first.
TEST(DdsReader, RefusesAClaimedSizeTheFileCannotHoldBeforeAllocatingIt) {
  const std::vector<std::vector<uint8_t>> claims = {
      Uncompressed(16384, 16384, true, {}),
      Uncompressed(16384, 16384, false, std::vector<uint32_t>(1000, 0)),
      Compressed("DXT1", 16384, 16384, std::vector<uint8_t>(4096, 0)),
      Compressed("DXT5", 4096, 16384, {}),
  };
  for (size_t i = 0; i < claims.size(); ++i) {
    Image image;
    std::string error;
    velmora::testing::ResetLargestAllocation();
    EXPECT_FALSE(ReadDds(claims[i].data(), claims[i].size(), &image, &error)) << i;
    EXPECT_LT(velmora::testing::LargestAllocation(), size_t{1} << 20) << i;
    EXPECT_NE(error.find("truncated"), std::string::npos) << i << ": " << error;
  }
}

}  // namespace
}  // namespace velmora::render
