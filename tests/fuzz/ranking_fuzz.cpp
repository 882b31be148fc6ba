// Fuzzes the score.dat reader: from any bytes every name stays inside its 256-byte field, and
// the table written back reads back to the very same table. Offering scores keeps each list in
// order when it was in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "rules/ranking.h"
#include "rules/records.h"

namespace {

using namespace velmora::rules;

void CheckNamesTerminated(const RankingTable& table) {
  for (const auto& level : table.name) {
    for (const auto& name : level) {
      if (std::memchr(name, '\0', kRankingNameSize) == nullptr) std::abort();
    }
  }
}

bool Sorted(int level) {
  for (int i = 1; i < kRankingEntries; ++i) {
    if (RankTable().score[level][i - 1] < RankTable().score[level][i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The game's records the code under test reaches, made once for the whole run.
  static const velmora::rules::OwnedGame game;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ResetRanking();
  ReadRanking(bytes, RankTable());
  CheckNamesTerminated(RankTable());

  const std::string written = FormatRanking(RankTable());
  RankingTable back{};
  std::memset(&back, 0x5A, sizeof back);
  ReadRanking(written, back);
  if (std::memcmp(&back, &RankTable(), sizeof back) != 0) std::abort();

  // The input's first bytes also pick a few scores to offer.
  for (size_t i = 0; i + 4 <= size && i < 32; i += 4) {
    uint32_t score;
    std::memcpy(&score, data + i, 4);
    int32_t level = static_cast<int32_t>(score % kRankingLevels);
    bool wasSorted = Sorted(level);
    int32_t index = OfferScore(level, score);
    if (index < -1 || index >= kRankingEntries) std::abort();
    if (index >= 0 && RankTable().score[level][index] != score) std::abort();
    if (wasSorted && !Sorted(level)) std::abort();
    CheckNamesTerminated(RankTable());
  }
  return 0;
}
