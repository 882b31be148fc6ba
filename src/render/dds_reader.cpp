/*
 * Checks a DDS header field by field, then turns the top mip level into packed RGBA bytes, four
 * per texel. Compressed data goes through DecodeBlocks, which unpacks each 4x4 block into sixteen
 * texels; 32-bit data goes through DecodeArgb, which reorders the channels. Neither decoder checks
 * the length of its input, so ReadDds must compare the payload with TopLevelBytes before calling
 * them. The picture is built in a local Image and moved out at the end, so a refusal leaves *out
 * untouched.
 */
#include "render/dds_reader.h"

#include <algorithm>
#include <array>

namespace velmora::render {

namespace {

constexpr size_t kMagicSize = 4;
constexpr size_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
constexpr uint32_t kAlphaPixels = 0x1;
constexpr uint32_t kFourCc = 0x4;
constexpr uint32_t kRgb = 0x40;
constexpr uint32_t kCubeMap = 0x200;
constexpr uint32_t kVolume = 0x200000;
constexpr uint32_t kMaxSide = 16384;
constexpr const char* kUnsupported =
    "unsupported DDS pixel format (only A8R8G8B8, X8R8G8B8, DXT1, DXT3, DXT5)";

// The first character lands in the lowest byte, just as Word reads four file bytes, so the two can
// be compared directly.
constexpr uint32_t FourCc(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}

// p[3] is widened first because it would promote to int, where a byte of 128 or more shifted by 24
// reaches the sign bit.
uint32_t Word(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Half(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

using Rgba = std::array<uint8_t, 4>;

Rgba From565(uint16_t c) {
  const uint8_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  // The top bits are repeated at the bottom so that the full range is reached: 31 becomes 248 | 7
  // = 255, and 0 stays 0.
  return {uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255};
}

Rgba Mix(const Rgba& a, const Rgba& b, int wa, int wb) {
  Rgba out;
  for (int i = 0; i < 3; ++i) out[i] = uint8_t((wa * a[i] + wb * b[i]) / (wa + wb));
  out[3] = 255;
  return out;
}

// The four colours of a colour block; threeColour allows the transparent fourth entry (DXT1).
std::array<Rgba, 4> BlockColours(const uint8_t* block, bool threeColourAllowed) {
  const uint16_t c0 = Half(block), c1 = Half(block + 2);
  std::array<Rgba, 4> colours{From565(c0), From565(c1), Rgba{}, Rgba{}};
  // The order of the endpoints selects the mode: c0 > c1 gives two blends at thirds, otherwise one
  // half blend and a transparent entry. The 16-byte formats pass false and get thirds in either
  // order, as their alpha is stored separately.
  if (c0 > c1 || !threeColourAllowed) {
    colours[2] = Mix(colours[0], colours[1], 2, 1);
    colours[3] = Mix(colours[0], colours[1], 1, 2);
  } else {
    colours[2] = Mix(colours[0], colours[1], 1, 1);
    colours[3] = Rgba{0, 0, 0, 0};
  }
  return colours;
}

void DecodeColourBlock(const uint8_t* block, bool threeColourAllowed, Rgba texels[16]) {
  const auto colours = BlockColours(block, threeColourAllowed);
  const uint32_t indices = Word(block + 4);
  // Two bits per texel, lowest first: texel 5 (row 1, column 1) uses bits 10 and 11.
  for (int i = 0; i < 16; ++i) texels[i] = colours[(indices >> (2 * i)) & 3];
}

void DecodeExplicitAlpha(const uint8_t* block, Rgba texels[16]) {
  for (int i = 0; i < 16; ++i) {
    const uint8_t nibble = (block[i / 2] >> (4 * (i % 2))) & 15;
    texels[i][3] = uint8_t(nibble * 17);
  }
}

void DecodeInterpolatedAlpha(const uint8_t* block, Rgba texels[16]) {
  const int a0 = block[0], a1 = block[1];
  std::array<uint8_t, 8> alphas{uint8_t(a0), uint8_t(a1)};
  if (a0 > a1) {
    // Six blends in sevenths: with a0 = 255 and a1 = 0, entry 2 is 6 * 255 / 7 = 218.
    for (int i = 2; i < 8; ++i) alphas[i] = uint8_t(((8 - i) * a0 + (i - 1) * a1) / 7);
  } else {
    for (int i = 2; i < 6; ++i) alphas[i] = uint8_t(((6 - i) * a0 + (i - 1) * a1) / 5);
    alphas[6] = 0;
    alphas[7] = 255;
  }
  uint64_t bits = 0;
  // The sixteen 3-bit indices can straddle bytes (texel 2 uses bits 6 to 8), so all 48 bits are
  // gathered into one word.
  for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i) texels[i][3] = alphas[(bits >> (3 * i)) & 7];
}

size_t BlockBytes(uint32_t fourCc) { return fourCc == FourCc('D', 'X', 'T', '1') ? 8 : 16; }

// The bytes the top level of a width x height picture takes in the file.
size_t TopLevelBytes(uint32_t width, uint32_t height, bool compressed, uint32_t fourCc) {
  if (!compressed) return size_t(width) * height * 4;
  // Partial blocks are stored whole: a 5 x 3 DXT1 picture takes 2 * 1 blocks, 16 bytes.
  return ((size_t(width) + 3) / 4) * ((size_t(height) + 3) / 4) * BlockBytes(fourCc);
}

// data holds at least the top level (checked by the caller).
void DecodeBlocks(const uint8_t* data, uint32_t fourCc, Image* out) {
  const size_t blockBytes = BlockBytes(fourCc);
  const size_t blocksX = (size_t(out->width) + 3) / 4, blocksY = (size_t(out->height) + 3) / 4;
  for (size_t by = 0; by < blocksY; ++by) {
    for (size_t bx = 0; bx < blocksX; ++bx) {
      const uint8_t* block = data + (by * blocksX + bx) * blockBytes;
      Rgba texels[16];
      if (blockBytes == 8) {
        DecodeColourBlock(block, true, texels);
      } else {
        // Colour goes first because it writes alpha 255 into the texels; the alpha half, stored in
        // the first 8 bytes, then overwrites that.
        DecodeColourBlock(block + 8, false, texels);
        if (fourCc == FourCc('D', 'X', 'T', '3')) {
          DecodeExplicitAlpha(block, texels);
        } else {
          DecodeInterpolatedAlpha(block, texels);
        }
      }
      for (int i = 0; i < 16; ++i) {
        const size_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
        // When a side is not a multiple of 4, the edge blocks hold padding texels that have no
        // place in the picture.
        if (x >= size_t(out->width) || y >= size_t(out->height)) continue;
        std::copy(texels[i].begin(), texels[i].end(), &out->rgba[(y * out->width + x) * 4]);
      }
    }
  }
}

// data holds at least the top level (checked by the caller).
void DecodeArgb(const uint8_t* data, bool hasAlpha, Image* out) {
  const size_t texels = size_t(out->width) * size_t(out->height);
  for (size_t i = 0; i < texels; ++i) {
    const uint8_t* p = data + i * 4;  // B, G, R, A in the file
    uint8_t* t = &out->rgba[i * 4];
    t[0] = p[2];
    t[1] = p[1];
    t[2] = p[0];
    t[3] = hasAlpha ? p[3] : 255;
  }
}

}  // namespace

bool ReadDds(const uint8_t* data, size_t size, Image* out, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  // This length check covers all the header fields read below.
  if (!data || size < kMagicSize + kHeaderSize || Word(data) != FourCc('D', 'D', 'S', ' ')) {
    *error = "not a DDS file";
    return false;
  }
  const uint8_t* h = data + kMagicSize;
  const uint32_t height = Word(h + 8), width = Word(h + 12);
  const uint32_t pfFlags = Word(h + 76), fourCc = Word(h + 80), bits = Word(h + 84);
  const uint32_t caps2 = Word(h + 108);
  if (Word(h) != kHeaderSize || Word(h + 72) != kPixelFormatSize) {
    *error = "the DDS header is damaged";
    return false;
  }
  // With both sides at most 16384, the RGBA size stays within 2^30 bytes and the later conversions
  // to int cannot overflow.
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
    *error = "the picture size is out of range";
    return false;
  }
  if (caps2 & (kCubeMap | kVolume)) {
    *error = "cube maps and volume textures are not supported";
    return false;
  }
  const bool compressed = (pfFlags & kFourCc) != 0;
  if (compressed) {
    if (fourCc != FourCc('D', 'X', 'T', '1') && fourCc != FourCc('D', 'X', 'T', '3') &&
        fourCc != FourCc('D', 'X', 'T', '5')) {
      *error = kUnsupported;
      return false;
    }
  } else if (!(pfFlags & kRgb) || bits != 32 || Word(h + 88) != 0x00FF0000 ||
             Word(h + 92) != 0x0000FF00 || Word(h + 96) != 0x000000FF) {
    *error = kUnsupported;
    return false;
  }
  // The size the header claims must be in the file before a picture of that size is made.
  const uint8_t* pixels = h + kHeaderSize;
  const size_t pixelBytes = size - kMagicSize - kHeaderSize;
  if (pixelBytes < TopLevelBytes(width, height, compressed, fourCc)) {
    *error =
        compressed ? "the compressed picture data is truncated" : "the picture data is truncated";
    return false;
  }
  Image image;
  image.width = int(width);
  image.height = int(height);
  image.rgba.assign(size_t(width) * height * 4, 0);
  if (compressed) {
    DecodeBlocks(pixels, fourCc, &image);
  } else {
    // The file's alpha is used only when the flag is set and the mask names the top byte;
    // otherwise the picture is opaque.
    DecodeArgb(pixels, (pfFlags & kAlphaPixels) && Word(h + 100) == 0xFF000000, &image);
  }
  *out = std::move(image);
  return true;
}
}  // namespace velmora::render
