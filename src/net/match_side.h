// The session's hold on this machine's match: the program-wide match records and the rules'
// services.
//
// While it exists it is the rules' MatchLink (jama and top-outs of board 0 are queued here
// instead of reaching board 1) and it stands between the rules and the installed sound player,
// noting the effects board 0 plays so that the opponent hears them too. Made and destroyed by
// the main thread with no match running; every call comes on the main thread, the link's from
// board 0's ticks.
#pragma once

#include <mutex>
#include <vector>

#include "net/session.h"
#include "rules/services.h"

namespace velmora::net {

class MatchSide final : public GameSide, public rules::MatchLink, public rules::SoundSink {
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

  // MatchLink, from board 0's ticks
  void SendJama(int32_t amount) override;
  void ToppedOut(uint32_t matchMs) override;

  // SoundSink
  int32_t Play(rules::SoundId id, int32_t asMusic) override;
  float SetTempo(float factor) override;
  void SetLevels(int32_t music, int32_t effects) override;

 private:
  rules::SoundSink* inner_;  // the sound player installed before this
  int32_t cpLevel_;
  // Main thread only.
  std::vector<int32_t> jama_;
  std::optional<uint32_t> topOut_;
  bool frozen_ = false;
  // Effects of board 0 since the last view; guarded by effectsMutex_.
  std::mutex effectsMutex_;
  std::vector<rules::BoardEffect> effects_;
};

}  // namespace velmora::net
