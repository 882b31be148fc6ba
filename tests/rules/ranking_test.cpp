/*
 * Checks the ranking table: which scores get in and where, how names move with their scores, and
 * what the fixed-size record text looks like when written, read back or damaged. The tests fill
 * the table that RankTable() returns, either directly or through ReadRanking and LoadRanking, then
 * look at its raw bytes. OfferScore also sets RankInIndex(), so both are checked together. Only
 * the tests that ask for a file path touch the disk.
 */
#include "rules/ranking.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velmora::rules {
namespace {

// Builds one record by hand: score text, a newline, then the name padded with zero bytes to
// kRankingNameSize. Only the score part varies in length, so "0" gives 1 + 1 + 256 = 258 bytes.
std::string Record(const std::string& score, const std::string& name) {
  std::string field = name;
  field.resize(kRankingNameSize, '\0');
  return score + "\n" + field;
}

class Ranking : public ::testing::Test {
 protected:
  void TearDown() override {
    // The error code overload reports a failed removal there instead of throwing out of TearDown.
    // folder_ stays empty in tests that never call FilePath.
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  // A file path in a fresh folder under the working directory (the build folder).
  std::string FilePath() {
    // The process id keeps test processes that run at the same time in one build folder out of
    // each other's files.
    folder_ = std::filesystem::current_path() / ("ranking_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    return (folder_ / "score.dat").string();
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Writes past OfferScore, so a test can start from any list. Each name carries its starting
  // index (P0, P1, ...), which shows later where an entry was moved.
  static void SetList(int level, const std::vector<uint32_t>& scores) {
    for (size_t i = 0; i < scores.size(); ++i) {
      RankTable().score[level][i] = scores[i];
      std::snprintf(RankTable().name[level][i], kRankingNameSize, "P%zu", i);
    }
  }
  static std::vector<uint32_t> List(int level) {
    return std::vector<uint32_t>(RankTable().score[level],
                                 RankTable().score[level] + kRankingEntries);
  }

  std::filesystem::path folder_;
};

// Five levels of ten entries make the 50 records.
TEST_F(Ranking, FreshTableIsFiftyRecordsOfZeroAndAnEmptyName) {
  std::string bytes = FormatRanking(RankTable());
  ASSERT_EQ(bytes.size(), 50u * 258u);
  for (int r = 0; r < 50; ++r) EXPECT_EQ(bytes.substr(r * 258, 258), Record("0", ""));
}

TEST_F(Ranking, WithoutAFileEveryListIsEmptyAndAFirstScoreRanksFirst) {
  // FilePath creates the folder but not score.dat, so the load finds no file.
  LoadRanking(FilePath());
  for (int level = 0; level < kRankingLevels; ++level) {
    EXPECT_EQ(TopScore(level), 0u);
    EXPECT_STREQ(RankTable().name[level][9], "");
  }
  // A score of 1 is enough, since it only has to beat the zeros of an empty list.
  EXPECT_EQ(OfferScore(2, 1), 0);
  EXPECT_EQ(RankInIndex(), 0);
  EXPECT_EQ(TopScore(2), 1u);
}

// One offer to a ten-entry list: index is the expected rank, or -1 when the score does not get in,
// and after is the whole list expected afterwards.
struct OfferCase {
  std::vector<uint32_t> list;
  uint32_t score;
  int32_t index;
  std::vector<uint32_t> after;
};

class Offer : public Ranking, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(Offer, InsertsBelowEqualScoresAndPushesTheRestDown) {
  const OfferCase& c = GetParam();
  SetList(1, c.list);
  // -7 is neither a rank nor the -1 of a refusal, so finding it again proves that a refused offer
  // leaves RankInIndex() alone.
  RankInIndex() = -7;
  EXPECT_EQ(OfferScore(1, c.score), c.index);
  EXPECT_EQ(List(1), c.after);
  EXPECT_EQ(RankInIndex(), c.index >= 0 ? c.index : -7);
  if (c.index >= 0) {
    // The new entry's whole name field must be zero, not just its first byte, or bytes of the
    // entry that stood there would remain.
    EXPECT_EQ(std::string(RankTable().name[1][c.index], kRankingNameSize),
              std::string(kRankingNameSize, '\0'));
    // The entry that held this rank must now be one lower with its own name. Rank 9 has no place
    // below it: its old entry drops out.
    if (c.index < 9) {
      EXPECT_STREQ(RankTable().name[1][c.index + 1], ("P" + std::to_string(c.index)).c_str());
    }
  }
  for (int level : {0, 2, 3, 4}) EXPECT_EQ(TopScore(level), 0u);
}

// Equal scores and trailing zeros in one list: a new 400 passes neither old 400 and lands at index
// 3, while a 0 does not beat the zeros already there.
const std::vector<uint32_t> kMixed = {500, 400, 400, 300, 0, 0, 0, 0, 0, 0};
const std::vector<uint32_t> kFull = {90, 80, 70, 60, 50, 40, 30, 20, 10, 5};

INSTANTIATE_TEST_SUITE_P(
    Cases, Offer,
    ::testing::Values(
        OfferCase{kMixed, 400, 3, {500, 400, 400, 400, 300, 0, 0, 0, 0, 0}},
        OfferCase{kMixed, 0, -1, kMixed},
        OfferCase{kMixed, 1, 4, {500, 400, 400, 300, 1, 0, 0, 0, 0, 0}},
        OfferCase{kMixed, 501, 0, {501, 500, 400, 400, 300, 0, 0, 0, 0, 0}},
        OfferCase{kFull, 5, -1, kFull},
        OfferCase{kFull, 6, 9, {90, 80, 70, 60, 50, 40, 30, 20, 10, 6}},
        // Compared as unsigned: a score with the top bit set beats every smaller one.
        OfferCase{kFull, 0x80000000u, 0, {0x80000000u, 90, 80, 70, 60, 50, 40, 30, 20, 10}}));

// Valid levels run from 0 to 4, so -1 and 5 are the nearest values outside.
TEST_F(Ranking, LevelOutsideTheTableNeverRanksIn) {
  EXPECT_EQ(OfferScore(-1, 100), -1);
  EXPECT_EQ(OfferScore(5, 100), -1);
  EXPECT_EQ(TopScore(5), 0u);
  EXPECT_EQ(RankInIndex(), -1);
}

TEST_F(Ranking, MovedNameKeepsTheOldBytesAfterItsTerminator) {
  SetList(0, kFull);
  std::memset(RankTable().name[0][5], 'z', kRankingNameSize - 1);  // entry 5's field holds junk
  std::strcpy(RankTable().name[0][4], "AB");
  // 55 goes in below 60 and pushes the 50 with its name from entry 4 to entry 5. Only "AB" and its
  // terminator are copied, so the fourth byte there is still the old z.
  ASSERT_EQ(OfferScore(0, 55), 4);
  EXPECT_EQ(std::string(RankTable().name[0][5], 4), std::string("AB\0z", 4));
}

TEST_F(Ranking, NamesSurviveASaveAndALoadAndRecordsStayAligned) {
  // Leading blanks, an empty name and newlines would break a reader that splits on whitespace or
  // lines; the fixed field length has to carry them through.
  const char* names[] = {"  blank start", "FIFTEEN-CHARS!!", "", " ", "\n\n"};
  for (int i = 0; i < 5; ++i) {
    RankTable().score[3][i] = 1000u - i;
    std::strcpy(RankTable().name[3][i], names[i]);
  }
  RankTable().score[4][9] = 0xFFFFFFFFu;
  std::strcpy(RankTable().name[4][9], "last");
  RankingTable saved = RankTable();
  std::string path = FilePath();
  ASSERT_TRUE(SaveRanking(path));
  EXPECT_EQ(ReadFile(path), FormatRanking(saved));
  ResetRanking();
  LoadRanking(path);
  // Compares the raw bytes of the tables, so what follows each name's terminator has to survive
  // too.
  EXPECT_EQ(std::memcmp(&RankTable(), &saved, sizeof saved), 0);
}

// Records are stored level by level, ten to a level, so three of them reach only entries 0 to 2 of
// level 0.
TEST_F(Ranking, ThreeRecordsFillTheFirstEasyEntriesOnly) {
  std::string bytes = Record("30", "ann") + Record("20", "bob") + Record("10", "cy");
  ReadRanking(bytes, RankTable());
  EXPECT_EQ(List(0), (std::vector<uint32_t>{30, 20, 10, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_STREQ(RankTable().name[0][2], "cy");
  for (int level = 1; level < kRankingLevels; ++level) EXPECT_EQ(TopScore(level), 0u);
  EXPECT_STREQ(RankTable().name[0][3], "");
}

TEST_F(Ranking, NegativeNumberReadsBackToTheSameBitsAndRanksHigh) {
  std::string bytes = Record("-2147483648", "big") + Record("-1", "max");
  ReadRanking(bytes, RankTable());
  EXPECT_EQ(RankTable().score[0][0], 0x80000000u);
  EXPECT_EQ(RankTable().score[0][1], 0xFFFFFFFFu);
  EXPECT_EQ(FormatRanking(RankTable()).substr(0, 12), "-2147483648\n");
  // 0x7FFFFFFF is below both stored values when compared unsigned, so it ranks third.
  EXPECT_EQ(OfferScore(0, 0x7FFFFFFFu), 2);
}

TEST_F(Ranking, NameFieldWithoutTerminatorIsCutInsideItsField) {
  std::string bytes = "7\n" + std::string(kRankingNameSize, 'N') + Record("8", "next");
  ReadRanking(bytes, RankTable());
  // The last of the 256 bytes gives way to a terminator, leaving 255 letters, and the next record
  // is still read from its proper start.
  EXPECT_EQ(strnlen(RankTable().name[0][0], kRankingNameSize), 255u);
  EXPECT_EQ(RankTable().score[0][1], 8u);
  EXPECT_STREQ(RankTable().name[0][1], "next");
}

TEST_F(Ranking, DamagedFileTakesWhatCanBeRead) {
  // A score that is not a number keeps the old value; the name field starts where it stopped.
  RankTable().score[0][0] = 42;
  ReadRanking(Record("x", "who"), RankTable());
  EXPECT_EQ(RankTable().score[0][0], 42u);
  EXPECT_STREQ(RankTable().name[0][0], "x\nwho");
  // A lone sign is taken up like the start of a number, so the name after it stays aligned.
  ReadRanking(Record("-", "dash"), RankTable());
  EXPECT_EQ(RankTable().score[0][0], 42u);
  EXPECT_STREQ(RankTable().name[0][0], "dash");
  // A name cut short by the end of the file fills only what the file holds.
  std::memset(RankTable().name[0][1], 'q', 10);
  ReadRanking(Record("9", "nine") + "5\nshort", RankTable());
  EXPECT_EQ(RankTable().score[0][1], 5u);
  // The five bytes read replace the first five q's and no terminator is added after them.
  EXPECT_EQ(std::string(RankTable().name[0][1], 7), "shortqq");
  // Too large for 32 bits: the largest value, not a wrapped one.
  ReadRanking(Record("99999999999", "huge"), RankTable());
  EXPECT_EQ(RankTable().score[0][0], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace velmora::rules
