#include "rules/ranking.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/atomic_file.h"
#include "platform/log_line.h"

namespace velmora::rules {

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal integer after optional white space, as the score was written: an optional sign and
// digits. Values that do not fit 32 bits are clamped to -2^31 .. 2^32 - 1, and the result keeps
// the bits of the number as written (a negative score is the unsigned score with the same bits).
// On failure the white space and a lone sign are consumed, as formatted input does, and value is
// untouched.
bool ReadScore(std::string_view bytes, size_t& pos, uint32_t& value) {
  while (pos < bytes.size() && IsSpace(bytes[pos])) ++pos;
  size_t p = pos;
  bool negative = false;
  if (p < bytes.size() && (bytes[p] == '-' || bytes[p] == '+')) negative = bytes[p++] == '-';
  if (p >= bytes.size() || !IsDigit(bytes[p])) {
    pos = p;
    return false;
  }
  constexpr int64_t kLimit = int64_t{1} << 33;
  int64_t magnitude = 0;
  for (; p < bytes.size() && IsDigit(bytes[p]); ++p) {
    if (magnitude < kLimit) magnitude = magnitude * 10 + (bytes[p] - '0');
  }
  int64_t signedValue = negative ? -magnitude : magnitude;
  constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
  constexpr int64_t kHighest = std::numeric_limits<uint32_t>::max();
  if (signedValue < kLowest) signedValue = kLowest;
  if (signedValue > kHighest) signedValue = kHighest;
  value = static_cast<uint32_t>(signedValue);
  pos = p;
  return true;
}

// A field that holds no terminator is cut at 255 bytes, so every reader of a name stops inside
// its field.
void TerminateName(char (&name)[kRankingNameSize]) {
  if (std::memchr(name, '\0', sizeof name) == nullptr) name[kRankingNameSize - 1] = '\0';
}

bool ValidLevel(int32_t level) { return level >= 0 && level < kRankingLevels; }

}  // namespace

void ReadRanking(std::string_view bytes, RankingTable& table) {
  size_t pos = 0;
  for (int level = 0; level < kRankingLevels; ++level) {
    for (int index = 0; index < kRankingEntries; ++index) {
      ReadScore(bytes, pos, table.score[level][index]);
      if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
      char(&name)[kRankingNameSize] = table.name[level][index];
      size_t n = std::min<size_t>(kRankingNameSize, bytes.size() - pos);
      std::memcpy(name, bytes.data() + pos, n);
      pos += n;
      TerminateName(name);
    }
  }
}

void LoadRanking(const std::string& path) {
  std::string bytes;
  std::string why;
  const platform::ReadResult read =
      platform::ReadWholeFile(path, platform::FileKind::kRanking, bytes, &why);
  if (read == platform::ReadResult::kRefused) {
    platform::LogLine("cannot read %s (%s); the ranking starts empty", path.c_str(), why.c_str());
  }
  if (read != platform::ReadResult::kRead) return;
  ReadRanking(bytes, RankTable());
}

std::string FormatRanking(const RankingTable& table) {
  std::string out;
  out.reserve(kRankingRecords * (12 + kRankingNameSize));
  for (int level = 0; level < kRankingLevels; ++level) {
    for (int index = 0; index < kRankingEntries; ++index) {
      out += std::to_string(static_cast<int32_t>(table.score[level][index]));
      out += '\n';
      out.append(table.name[level][index], kRankingNameSize);
    }
  }
  return out;
}

bool SaveRanking(const std::string& path) {
  return platform::WriteFileAtomically(path, FormatRanking(RankTable()));
}

int32_t OfferScore(int32_t level, uint32_t score) {
  if (!ValidLevel(level)) return -1;
  uint32_t(&scores)[kRankingEntries] = RankTable().score[level];
  char(&names)[kRankingEntries][kRankingNameSize] = RankTable().name[level];
  int32_t i = 0;
  while (i < kRankingEntries && !(scores[i] < score)) ++i;
  if (i == kRankingEntries) return -1;
  // Each entry moves down with its name text and terminator; the rest of the field it lands in
  // keeps its old bytes, as the stored file always had them.
  for (int32_t j = kRankingEntries - 2; j >= i; --j) {
    scores[j + 1] = scores[j];
    size_t length = strnlen(names[j], kRankingNameSize - 1);
    std::memcpy(names[j + 1], names[j], length);
    names[j + 1][length] = '\0';
  }
  scores[i] = score;
  std::memset(names[i], 0, kRankingNameSize);
  RankInIndex() = i;
  return i;
}

uint32_t TopScore(int32_t level) { return ValidLevel(level) ? RankTable().score[level][0] : 0; }

void ResetRanking() {
  RankTable() = RankingTable{};
  RankInIndex() = -1;
}

}  // namespace velmora::rules
