// The high-score lists: ten entries of score and name per game level, best first, kept in memory
// for the whole run, read from score.dat at start-up and written back at shutdown.
//
// Main thread only: start-up loads, shutdown saves, the in-game input offers a single-mode score
// when a game ends, the rank-in screen edits the new entry's name, the screens read entries
// directly.
//
// score.dat holds exactly 50 records in level-major order (EASY's ten entries first), each the
// score as "%d" text, one line-feed byte and the whole 256-byte name field; no header, no
// trailer, no line-end translation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::rules {

constexpr int kRankingLevels = 5;
constexpr int kRankingEntries = 10;
constexpr int kRankingNameSize = 256;
constexpr int kRankingRecords = kRankingLevels * kRankingEntries;
constexpr const char* kRankingFile = "score.dat";

// Two parallel arrays indexed [level][index]. A score is compared as unsigned. A name is
// NUL-terminated text (at most 15 characters when typed in the game) inside its 256-byte
// field; the bytes after the terminator carry no meaning but are kept and written back.
// Every name field holds a NUL somewhere, so the name never reaches past its field.
struct RankingTable {
  uint32_t score[kRankingLevels][kRankingEntries];
  char name[kRankingLevels][kRankingEntries][kRankingNameSize];
};

// The running game's table, zero-filled at program start.
RankingTable& RankTable();
// The entry the rank-in screen is naming, in the list of Match().gameLevel; -1 until a score has
// ranked in.
int32_t& RankInIndex();

// Fills RankTable() from the file. A missing or unreadable file keeps the table as it is; a short
// or damaged one fills what can be read and leaves the other fields as they were.
void LoadRanking(const std::string& path = kRankingFile);
// The reader itself, over the bytes of a score.dat (tests, fuzzing).
void ReadRanking(std::string_view bytes, RankingTable& table);

// Writes the whole table, atomically: a failed write leaves the old file in place and prints one
// line on stderr. True when the file was replaced.
bool SaveRanking(const std::string& path = kRankingFile);
// The bytes SaveRanking writes.
std::string FormatRanking(const RankingTable& table);

// Offers a finished single-mode game's score to the level's list (level 0..4). Returns the index
// 0..9 of the new entry (its name empty, RankInIndex() set to it) or -1 when the score does not
// rank in: a score equal to a stored one goes below it, so neither 0 nor a score equal to the
// tenth entry's ever ranks in. A level outside 0..4 never ranks in.
int32_t OfferScore(int32_t level, uint32_t score);

// The best stored score of the level (entry 0); 0 for a level outside 0..4.
uint32_t TopScore(int32_t level);

// Zero-fills the table and sets RankInIndex() to -1, as in a fresh game: for a test that wants an
// empty ranking and nothing else made afresh.
void ResetRanking();

}  // namespace velmora::rules
