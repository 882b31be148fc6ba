// The session's hold on this machine's match: the program-wide match records and the rules'
// watchers.
//
// While it exists it watches the match: board 0's effects, its jama batches and its top-out are
// read from the events of each tick and queued here for the session to send (board 1 is the
// opponent's, shown from their frames, and its effects are played as board 1's events). Made and
// destroyed by the main thread with no match running; every call comes on the main thread.
#pragma once

#include <vector>

#include "net/session.h"
#include "rules/services.h"

namespace velmora::net {

class MatchSide final : public GameSide, public rules::MatchWatcher {
 public:
  // cpLevel 1..5: the computer player plays this machine's board (headless matches); 0: the
  // player does.
  explicit MatchSide(int32_t cpLevel = 0);
  ~MatchSide() override;
  MatchSide(const MatchSide&) = delete;
  MatchSide& operator=(const MatchSide&) = delete;

  // GameSide
  void StartMatch(const MatchSettings& settings, bool host) override;
  void Poll(LocalEvents& events, bool wantView) override;
  void ShowRemote(const rules::BoardView& view) override;
  void AddJama(int32_t amount) override;
  std::optional<uint32_t> Freeze() override;
  void EndMatch(int32_t winner) override;
  void Leave() override;

  // MatchWatcher
  void MatchStarted(const rules::MatchState& match) override;
  void Shown(const rules::MatchState& match) override;
  void MatchLeft() override;

 private:
  int32_t cpLevel_;
  // Board 0's jama batches, top-out and effects since the last poll.
  std::vector<int32_t> jama_;
  std::optional<uint32_t> topOut_;
  bool frozen_ = false;
  std::vector<rules::BoardEffect> effects_;
};

}  // namespace velmora::net
