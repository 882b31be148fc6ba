// A replay file: one recorded match. It holds a header (what the replay list shows) and the
// match's record stream, compressed with zstd, with a CRC-32 over everything before it.
//
// File layout, little-endian:
//   "VMRP", u16 format version, u16 header size (the bytes up to the payload),
//   char[16] game version (zero padded), u8 mode, u8 game level, u8 computer level,
//   u8 jama rate 1P, u8 jama rate 2P, i8 winner (-1 none), u16 zero,
//   u32 score, u32 length (ms), u32 match start clock (ms), i64 start date (Unix seconds, UTC),
//   u32 stream size, u32 compressed size,
//   compressed stream, u32 CRC-32 of every byte before it.
//
// The stream is a sequence of records: u8 kind, varint milliseconds since the previous record's
// time (the first counts from the match start), then the payload of the kind:
//   Key     nothing: a seek point. The match values and a keyframe of each board follow at once.
//   Board   u8 board (0, 1), varint size, one board frame (rules/board_wire.h) of that board's
//           stream; its view time is the game clock of the moment it shows
//   Match   the match-wide values the scene draws (MatchInfo, kMatchInfoBytes)
//   Sound   varint sound slot (SoundIds order from 1; 0 = no sound), u8 1 = as music
//   Tempo   u32 bits of the music's tempo factor
// Varints are LEB128 of at most 32 bits.
//
// Pure functions, callable from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/board_wire.h"
#include "rules/game_state.h"

namespace velmora::replay {

constexpr uint16_t kFormatVersion = 1;

enum class Mode : uint8_t { Single = 0, VersusPlayer = 1, VersusComputer = 2, Online = 3 };

struct Header {
  std::string gameVersion;
  Mode mode = Mode::Single;
  int32_t gameLevel = 0;
  int32_t computerLevel = 0;
  int32_t jamaRate[2] = {3, 3};
  int32_t winner = -1;
  uint32_t score = 0;
  uint32_t length = 0;      // ms from the match start to the end of the recording
  uint32_t startClock = 0;  // the game clock at the match start
  int64_t date = 0;         // when the match started, Unix seconds
};

// The match-wide values the in-game scene draws, besides the two boards.
struct MatchInfo {
  uint8_t versus = 0;
  uint8_t gameLevel = 0;  // 0..4
  uint8_t over = 0;
  uint8_t paused = 0;
  int8_t winner = -1;   // -1..1
  uint32_t overAt = 0;  // ms from the match start to the top-out
  uint32_t score = 0;
  uint32_t hiscore = 0;  // the single-mode high score the HUD shows
  float cameraUp[3] = {0.0f, 1.0f, 0.0f};
  uint8_t marker[2] = {0, 0};  // each player's marker setting
  bool operator==(const MatchInfo&) const = default;
};
constexpr size_t kMatchInfoBytes = 5 + 4 + 4 + 4 + 12 + 2;

MatchInfo InfoOf(const rules::MatchState& match, uint32_t hiscore, const int32_t marker[2]);

enum class RecordKind : uint8_t { Key = 1, Board = 2, Match = 3, Sound = 4, Tempo = 5 };

// Builds a record stream. Times are ms since the match start and never go backwards (an earlier
// time is taken as the last one).
class StreamWriter {
 public:
  void Key(uint32_t t);
  void Board(uint32_t t, int board, const std::vector<uint8_t>& frame);
  void Match(uint32_t t, const MatchInfo& info);
  void Sound(uint32_t t, uint32_t slot, bool asMusic);
  void Tempo(uint32_t t, float factor);
  const std::string& Bytes() const { return bytes_; }

 private:
  void Begin(RecordKind kind, uint32_t t);
  std::string bytes_;
  uint32_t time_ = 0;
};

// The bytes of a whole file. False only when the stream cannot be compressed.
bool EncodeReplayFile(const Header& header, std::string_view stream, std::string& out);

// Why a file cannot be read, in one line ("cut short", "damaged", "from a newer version", ...).
struct ReadError {
  std::string what;
};

// Reads the header alone (after checking the whole file's checksum), for the list.
bool DecodeReplayHeader(std::string_view file, Header& header, ReadError* error);
// Reads the header and the decompressed stream.
bool DecodeReplayFile(std::string_view file, Header& header, std::string& stream, ReadError* error);

// The largest stream and file the reader accepts (a 5-minute versus match needs well under 1 MB).
constexpr size_t kMaxStreamBytes = size_t{64} << 20;
constexpr size_t kMaxFileBytes = size_t{16} << 20;

uint32_t Crc32(std::string_view bytes);

void AppendVarint(uint32_t value, std::string& out);
// Reads a varint at bytes[*pos], advancing *pos; false when cut short or longer than 32 bits.
bool ReadVarint(std::string_view bytes, size_t* pos, uint32_t* value);

// Writes info as kMatchInfoBytes; reads them back, false for a value out of range.
void PutMatchInfo(const MatchInfo& info, std::string& out);
bool ReadMatchInfo(std::string_view bytes, MatchInfo& info);

}  // namespace velmora::replay
