/*
 * Turns a recorded match into the bytes of a file and reads them back. On the way out,
 * StreamWriter packs timed events into delta-timed records, and EncodeReplayFile compresses that
 * stream, sets a fixed header before it and a checksum after it. On the way in, both decoders pass
 * through CheckFile, which settles header, sizes and checksum before anything is decompressed;
 * DecodeReplayFile then goes on to unpack the stream. The integer, varint and MatchInfo helpers
 * come in writer and reader pairs that must agree byte for byte.
 */
#include "replay/replay_file.h"

#include <zstd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace velmora::replay {

namespace {

constexpr char kMagic[4] = {'V', 'M', 'R', 'P'};
constexpr size_t kVersionBytes = 16;
// Magic, version, header size, then the fixed fields up to the payload.
constexpr size_t kHeaderBytes = 4 + 2 + 2 + kVersionBytes + 8 + 4 + 4 + 4 + 8 + 4 + 4;
constexpr size_t kCrcBytes = 4;
constexpr int kCompressionLevel = 19;

// Least significant byte first, so 0x0102 in 2 bytes becomes 02 01. Bits above the given width are
// dropped.
void Put(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Makes no bounds check: callers test the size first. Each char goes through uint8_t because char
// may be signed, and 0xFF would then widen to all ones and overwrite the higher bytes of the
// result.
uint64_t Get(std::string_view in, size_t at, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    value |= static_cast<uint64_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  }
  return value;
}

// Returns false so that a check can fail in one statement. With a null error the reason is
// dropped.
bool Fail(ReadError* error, const char* what) {
  if (error) error->what = what;
  return false;
}

std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// The checks every reader makes: size, magic, version, checksum, and the header's sizes agree
// with the file's. The header is filled in on success.
bool CheckFile(std::string_view file, Header& header, size_t* payloadAt, size_t* payloadSize,
               uint32_t* streamSize, ReadError* error) {
  // An empty input counts as not a replay, while 1 to 7 bytes count as cut short whatever they
  // hold.
  if (file.size() < 8 || std::memcmp(file.data(), kMagic, 4) != 0) {
    return Fail(error, file.size() < 8 && file.size() > 0 ? "cut short" : "not a replay");
  }
  // The version is judged before the header size and the checksum, so a file from a newer format
  // gets that answer even if its layout differs after these first fields.
  const auto version = static_cast<uint16_t>(Get(file, 4, 2));
  if (version > kFormatVersion) return Fail(error, "from a newer version of the game");
  if (version == 0) return Fail(error, "damaged");
  const size_t headerSize = Get(file, 6, 2);
  // The header takes 60 bytes and the checksum 4, so anything under 64 is refused. The
  // subtractions and fixed offsets below rely on this.
  if (file.size() < kHeaderBytes + kCrcBytes) return Fail(error, "cut short");
  if (file.size() > kMaxFileBytes) return Fail(error, "too large");
  const size_t body = file.size() - kCrcBytes;
  if (Crc32(file.substr(0, body)) != static_cast<uint32_t>(Get(file, body, 4))) {
    return Fail(error, "damaged or cut short");
  }
  if (headerSize != kHeaderBytes) return Fail(error, "damaged");
  size_t at = 8;
  const char* name = file.data() + at;
  // A version that fills all 16 bytes has no terminating zero, so the search for its end has to be
  // bounded.
  header.gameVersion.assign(name, strnlen(name, kVersionBytes));
  at += kVersionBytes;
  const auto mode = static_cast<uint8_t>(Get(file, at, 1));
  if (mode > static_cast<uint8_t>(Mode::Online)) return Fail(error, "damaged");
  header.mode = static_cast<Mode>(mode);
  header.gameLevel = static_cast<int32_t>(Get(file, at + 1, 1));
  header.computerLevel = static_cast<int32_t>(Get(file, at + 2, 1));
  header.jamaRate[0] = static_cast<int32_t>(Get(file, at + 3, 1));
  header.jamaRate[1] = static_cast<int32_t>(Get(file, at + 4, 1));
  // The cast through int8_t turns the stored byte 0xFF back into -1.
  header.winner = static_cast<int8_t>(Get(file, at + 5, 1));
  at += 8;
  // gameLevel was read from one unsigned byte and cannot be negative, so its upper end is the one
  // to test.
  if (header.gameLevel >= rules::kGameLevelCount || header.winner < -1 || header.winner > 1) {
    return Fail(error, "damaged");
  }
  header.score = static_cast<uint32_t>(Get(file, at, 4));
  header.length = static_cast<uint32_t>(Get(file, at + 4, 4));
  header.startClock = static_cast<uint32_t>(Get(file, at + 8, 4));
  header.date = static_cast<int64_t>(Get(file, at + 12, 8));
  *streamSize = static_cast<uint32_t>(Get(file, at + 20, 4));
  *payloadSize = static_cast<uint32_t>(Get(file, at + 24, 4));
  *payloadAt = kHeaderBytes;
  // In a file of 1000 bytes the body is 996, so the payload must be 936. A larger declared size
  // would let zstd read past the payload.
  if (*payloadSize != body - kHeaderBytes) return Fail(error, "damaged");
  // Tested here because DecodeReplayFile allocates this many bytes before it decompresses.
  if (*streamSize > kMaxStreamBytes) return Fail(error, "too large");
  return true;
}

}  // namespace

// The common reflected CRC-32, one table step per byte: "123456789" gives 0xCBF43926 and no bytes
// give 0. The static table is built on the first call, and the language makes that initialisation
// thread-safe.
uint32_t Crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = table[(c ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Seven bits per byte, low bits first, with the top bit set while more follow: 300 becomes AC 02.
// A 32-bit value takes at most five bytes.
void AppendVarint(uint32_t value, std::string& out) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// *value is written only on success, but *pos has moved past the bytes read even on failure. The
// fifth byte has room for 4 bits (28 + 4 = 32), and a continuation bit there also exceeds 0x0F, so
// no sixth byte is read.
bool ReadVarint(std::string_view bytes, size_t* pos, uint32_t* value) {
  uint32_t result = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (*pos >= bytes.size()) return false;
    const auto byte = static_cast<uint8_t>(bytes[(*pos)++]);
    if (shift == 28 && byte > 0x0F) return false;  // more than 32 bits
    result |= static_cast<uint32_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) {
      *value = result;
      return true;
    }
  }
  return false;
}

MatchInfo InfoOf(const rules::MatchState& match, uint32_t hiscore, const int32_t marker[2]) {
  MatchInfo info;
  info.versus = match.versus != 0 ? 1 : 0;
  // The clamps here and on winner, and the flags reduced to 0 or 1, match the ranges ReadMatchInfo
  // accepts.
  info.gameLevel = static_cast<uint8_t>(std::clamp(match.gameLevel, 0, rules::kGameLevelCount - 1));
  info.over = match.over != 0 ? 1 : 0;
  info.paused = match.paused != 0 ? 1 : 0;
  info.winner = static_cast<int8_t>(std::clamp(match.winner, -1, 1));
  // Kept relative to the match start, so that Track::MatchAt can add it to the header's
  // startClock. It is 0 while the match is not over.
  info.overAt = match.over != 0 ? match.overTime - match.matchStartTime : 0;
  info.score = match.score;
  info.hiscore = hiscore;
  info.cameraUp[0] = match.cameraUp.x;
  info.cameraUp[1] = match.cameraUp.y;
  info.cameraUp[2] = match.cameraUp.z;
  for (int p = 0; p < 2; ++p) info.marker[p] = marker[p] != 0 ? 1 : 0;
  return info;
}

// ReadMatchInfo has these positions written out as numbers: five single bytes at 0 to 4, the u32
// values at 5, 9 and 13, the floats from 17, the markers at 29 and 30. A change of order or width
// has to be made in both and in kMatchInfoBytes.
void PutMatchInfo(const MatchInfo& info, std::string& out) {
  Put(out, info.versus, 1);
  Put(out, info.gameLevel, 1);
  Put(out, info.over, 1);
  Put(out, info.paused, 1);
  Put(out, static_cast<uint8_t>(info.winner), 1);
  Put(out, info.overAt, 4);
  Put(out, info.score, 4);
  Put(out, info.hiscore, 4);
  for (float f : info.cameraUp) Put(out, std::bit_cast<uint32_t>(f), 4);
  Put(out, info.marker[0], 1);
  Put(out, info.marker[1], 1);
}

bool ReadMatchInfo(std::string_view in, MatchInfo& info) {
  if (in.size() < kMatchInfoBytes) return false;
  // Filled aside and copied at the end, so a refused record leaves the caller's info as it was.
  MatchInfo m;
  m.versus = static_cast<uint8_t>(Get(in, 0, 1));
  m.gameLevel = static_cast<uint8_t>(Get(in, 1, 1));
  m.over = static_cast<uint8_t>(Get(in, 2, 1));
  m.paused = static_cast<uint8_t>(Get(in, 3, 1));
  m.winner = static_cast<int8_t>(Get(in, 4, 1));
  m.overAt = static_cast<uint32_t>(Get(in, 5, 4));
  m.score = static_cast<uint32_t>(Get(in, 9, 4));
  m.hiscore = static_cast<uint32_t>(Get(in, 13, 4));
  for (int i = 0; i < 3; ++i) {
    m.cameraUp[i] = std::bit_cast<float>(static_cast<uint32_t>(Get(in, 17 + 4 * i, 4)));
    // NaN compares false with everything and would pass the limit alone, hence the isfinite test.
    if (!std::isfinite(m.cameraUp[i]) || std::fabs(m.cameraUp[i]) > 1.5f) return false;
  }
  m.marker[0] = static_cast<uint8_t>(Get(in, 29, 1));
  m.marker[1] = static_cast<uint8_t>(Get(in, 30, 1));
  if (m.versus > 1 || m.gameLevel >= rules::kGameLevelCount || m.over > 1 || m.paused > 1 ||
      m.winner < -1 || m.winner > 1 || m.marker[0] > 1 || m.marker[1] > 1) {
    return false;
  }
  info = m;
  return true;
}

void StreamWriter::Begin(RecordKind kind, uint32_t t) {
  // Without this the unsigned difference below would wrap to a huge delta. Times 100, 90, 130 are
  // written as deltas 100, 0, 30.
  if (t < time_) t = time_;
  bytes_.push_back(static_cast<char>(kind));
  AppendVarint(t - time_, bytes_);
  time_ = t;
}

void StreamWriter::Key(uint32_t t) { Begin(RecordKind::Key, t); }

void StreamWriter::Board(uint32_t t, int board, const std::vector<uint8_t>& frame) {
  Begin(RecordKind::Board, t);
  bytes_.push_back(static_cast<char>(board));
  // The size lets Track::Open find the end of a frame before decoding it.
  AppendVarint(static_cast<uint32_t>(frame.size()), bytes_);
  bytes_.append(reinterpret_cast<const char*>(frame.data()), frame.size());
}

void StreamWriter::Match(uint32_t t, const MatchInfo& info) {
  Begin(RecordKind::Match, t);
  PutMatchInfo(info, bytes_);
}

void StreamWriter::Sound(uint32_t t, uint32_t slot, bool asMusic) {
  Begin(RecordKind::Sound, t);
  AppendVarint(slot, bytes_);
  bytes_.push_back(asMusic ? 1 : 0);
}

void StreamWriter::Tempo(uint32_t t, float factor) {
  Begin(RecordKind::Tempo, t);
  Put(bytes_, std::bit_cast<uint32_t>(factor), 4);
}

bool EncodeReplayFile(const Header& header, std::string_view stream, std::string& out) {
  std::string compressed(ZSTD_compressBound(stream.size()), '\0');
  const size_t size = ZSTD_compress(compressed.data(), compressed.size(), stream.data(),
                                    stream.size(), kCompressionLevel);
  // out has not been touched yet, so a failure leaves its old content.
  if (ZSTD_isError(size)) return false;
  compressed.resize(size);
  out.clear();
  out.append(kMagic, 4);
  Put(out, kFormatVersion, 2);
  Put(out, kHeaderBytes, 2);
  // A longer version is cut to 16 bytes, a shorter one padded with zeros.
  char version[kVersionBytes] = {};
  std::memcpy(version, header.gameVersion.data(),
              std::min(header.gameVersion.size(), kVersionBytes));
  out.append(version, kVersionBytes);
  Put(out, static_cast<uint8_t>(header.mode), 1);
  Put(out, static_cast<uint8_t>(header.gameLevel), 1);
  Put(out, static_cast<uint8_t>(header.computerLevel), 1);
  Put(out, static_cast<uint8_t>(header.jamaRate[0]), 1);
  Put(out, static_cast<uint8_t>(header.jamaRate[1]), 1);
  Put(out, static_cast<uint8_t>(static_cast<int8_t>(header.winner)), 1);
  // Fills the block that starts at mode up to 8 bytes; CheckFile steps over it as a whole.
  Put(out, 0, 2);
  Put(out, header.score, 4);
  Put(out, header.length, 4);
  Put(out, header.startClock, 4);
  Put(out, static_cast<uint64_t>(header.date), 8);
  Put(out, stream.size(), 4);
  Put(out, compressed.size(), 4);
  out += compressed;
  // The argument is computed before Put appends, so the checksum covers everything up to itself
  // and not its own bytes.
  Put(out, Crc32(out), 4);
  return true;
}

// Needs the whole file although only the header is wanted, because the checksum spans the payload.
// The payload is not decompressed, so success says nothing about its records.
bool DecodeReplayHeader(std::string_view file, Header& header, ReadError* error) {
  size_t at = 0, size = 0;
  uint32_t streamSize = 0;
  return CheckFile(file, header, &at, &size, &streamSize, error);
}

bool DecodeReplayFile(std::string_view file, Header& header, std::string& stream,
                      ReadError* error) {
  size_t at = 0, size = 0;
  uint32_t streamSize = 0;
  if (!CheckFile(file, header, &at, &size, &streamSize, error)) return false;
  // zstd reports an unknown or unreadable size as a value near the top of 64 bits. No 32-bit
  // streamSize can equal it, so this comparison refuses those cases too.
  const unsigned long long declared = ZSTD_getFrameContentSize(file.data() + at, size);
  if (declared != streamSize) return Fail(error, "damaged");
  stream.assign(streamSize, '\0');
  const size_t got = ZSTD_decompress(stream.data(), stream.size(), file.data() + at, size);
  if (ZSTD_isError(got) || got != streamSize) return Fail(error, "damaged");
  return true;
}

}  // namespace velmora::replay
