// The replay recorder: every single, versus and online match is recorded while it is played and
// written to one file in the replays folder when it ends; the attract demo is not recorded.
//
// It watches the match (rules::MatchWatcher): each moment the players can see, and each effect,
// music and tempo change among the events of the match. Those calls come on the main thread, after each match tick and
// each in-game input; each copies the board view into a queue and returns (a few
// microseconds). A writer thread of the recorder's own encodes the queue into the record stream
// and, when the match ends, compresses it and writes the file, then removes the oldest files
// beyond the newest 50 (kept files are never removed). A folder that cannot be made or written,
// or a full disk, costs that replay (one line on stderr), never the match.
//
// The writer thread never reads the game clock, so the recorder works under the simulated clock
// too; Flush waits until everything queued so far has been written.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "replay/replay_file.h"
#include "rules/board_wire.h"
#include "rules/services.h"

namespace velmora::replay {

struct RecorderOptions {
  std::string folder;       // where the files go; made when the first file is written
  std::string gameVersion;  // written into each header
  size_t keepNewest = 50;   // files that are not kept beyond this many are removed, oldest first
  // The date of a match start in Unix seconds; the system clock when empty.
  std::function<int64_t()> date;
  // velmora-sim's matches are set up as the attract demo sets one up; it records them anyway.
  bool recordDemos = false;
  // The single-mode high score of a game level, read by MatchStarted on the main thread.
  std::function<uint32_t(int32_t gameLevel)> hiscore;
};

// How long the recording goes on after the match is over: the match-over layer as it was shown.
constexpr uint32_t kRecordAfterOver = 3000;
// Boards are recorded by the frame policy of rules/board_wire.h (WorthAFrame): a camera turning
// alone at most every kCameraFramePeriod ms, a key view at least every kKeyFramePeriod ms, so that
// a seek decodes little.

class Recorder final : public rules::MatchWatcher {
 public:
  explicit Recorder(RecorderOptions options);
  // Writes the recording in progress (as a match left at that moment) and stops the writer.
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void MatchStarted(const rules::MatchState& match) override;
  void Shown(const rules::MatchState& match) override;
  void MatchLeft() override;


  // Waits until every match that has ended so far has been written (or failed to be).
  void Flush();
  // The paths written so far, oldest first (tests and velmora-sim).
  std::vector<std::string> Written();

 private:
  enum class ItemKind : uint8_t { Begin, Board, Match, Sound, Tempo, Finish, Drop };
  struct Item {
    ItemKind kind;
    uint32_t time = 0;
    uint32_t value = 0;  // Board: board; Sound: slot; Tempo: factor bits
    bool asMusic = false;
    MatchInfo info;  // Match
    Header header;   // Begin, Finish
  };

  void Push(const Item& item);            // mutex_ held
  void PushBoard(int board, uint32_t t);  // queues last_[board]; mutex_ held
  void FinishLocked(uint32_t length, const rules::MatchState* match);
  void RecordSounds(const rules::EventList& events, uint32_t t);  // mutex_ held
  void WriterLoop();
  void WriteFile(const Header& header, const std::string& stream);

  RecorderOptions options_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool stop_ = false;
  bool busy_ = false;
  // The match being recorded (mutex_).
  bool active_ = false;
  uint32_t start_ = 0;
  uint32_t serial_ = 0;  // the match's (rules::MatchState::serial)
  uint32_t lastTime_ = 0;  // of the latest item queued: no later item and no length is earlier
  uint32_t hiscore_ = 0;
  Header header_;
  MatchInfo info_;
  bool hasInfo_ = false;
  rules::BoardView queued_[2];            // the latest view queued of each board
  rules::BoardView last_[2];              // the view being queued
  rules::PlayerState queuedRecords_[2];   // the records of queued_
  rules::PlayerState waitingRecords_[2];  // the records of a camera turn not queued yet
  uint32_t waitingTime_[2] = {0, 0};      // and when they were shown
  bool hasBoard_[2] = {false, false};
  bool cameraWaiting_[2] = {false, false};  // last_ differs from queued_ in its camera alone
  std::vector<Item> items_;
  std::vector<rules::BoardView> views_;  // of the Board items, in order
  std::vector<std::string> written_;

  std::thread writer_;
};

// The file name of a replay: local date and time of its start and the mode, e.g.
// "2026-12-18_23-10-05_versus.vmr"; kept files end in ".kept.vmr".
std::string ReplayFileName(const Header& header, bool kept);
bool IsKeptName(const std::string& name);
// The name with its kept mark set or cleared.
std::string WithKeptMark(const std::string& name, bool kept);

}  // namespace velmora::replay
