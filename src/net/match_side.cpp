/*
 * Joins the network session to the match on this machine, where board 0 is always the local player
 * and board 1 the remote one. Shown collects board 0's events after the rules announce them, and
 * Poll hands them to the session. Traffic the other way enters through ShowRemote and AddJama. The
 * frozen_ flag, cleared only by StartMatch, stops both the collecting and incoming jama once a
 * result is being settled.
 */
#include "net/match_side.h"

#include <algorithm>

#include "platform/clock.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"

namespace velmora::net {

using rules::Match;

namespace {

// The effect a sound of board 0 stands for; false for sounds that are not a board's.
bool EffectOf(rules::SoundId id, rules::BoardEffect& effect) {
  // SoundOf uses -1 for no sound, so a negative id must not be matched against the table.
  if (id < 0) return false;
  const rules::SoundIds& s = rules::Sounds();
  if (id == s.move) return effect = rules::BoardEffect::Move, true;
  if (id == s.fall) return effect = rules::BoardEffect::Fall, true;
  if (id == s.del) return effect = rules::BoardEffect::Delete, true;
  if (id == s.jama) return effect = rules::BoardEffect::Jama, true;
  return false;
}

rules::SoundId SoundOf(rules::BoardEffect effect) {
  switch (effect) {
    case rules::BoardEffect::Move:
      return rules::Sounds().move;
    case rules::BoardEffect::Fall:
      return rules::Sounds().fall;
    case rules::BoardEffect::Delete:
      return rules::Sounds().del;
    case rules::BoardEffect::Jama:
      return rules::Sounds().jama;
  }
  return -1;
}

}  // namespace

MatchSide::MatchSide(int32_t cpLevel) : cpLevel_(cpLevel) { rules::AddWatcher(this); }

MatchSide::~MatchSide() {
  Leave();
  rules::RemoveWatcher(this);
}

// Empties the queues first, so nothing left from an earlier match is sent in this one. The match
// fields are set before rules::StartMatch runs.
void MatchSide::StartMatch(const MatchSettings& settings, bool host) {
  jama_.clear();
  topOut_.reset();
  frozen_ = false;
  effects_.clear();
  Match().online = 1;
  Match().versus = 1;
  Match().gameLevel = std::clamp<int32_t>(settings.gameLevel, 0, rules::kGameLevelCount - 1);
  // The rates swap with the role because board 0 is local on both machines: the guest's board 0
  // gets guestJamaRate.
  Match().players[0].jamaRate = host ? settings.hostJamaRate : settings.guestJamaRate;
  Match().players[1].jamaRate = host ? settings.guestJamaRate : settings.hostJamaRate;
  Match().opponent = cpLevel_;
  Match().cpPlaysLocal = cpLevel_ > 0 ? 1 : 0;
  rules::SetAppScreen(rules::Playing);
  rules::StartMatch();
}

void MatchSide::Poll(LocalEvents& events, bool wantView) {
  events.jama.insert(events.jama.end(), jama_.begin(), jama_.end());
  jama_.clear();
  if (topOut_) events.topOut = topOut_;
  topOut_.reset();
  // Effects travel only inside a view, so without one they stay queued for a later poll, while
  // jama and the top-out go out at once.
  if (!wantView) return;
  rules::BoardView view = rules::CaptureView(Match().players[0], platform::Now());
  view.effectCount =
      static_cast<uint8_t>(std::min<size_t>(effects_.size(), rules::kMaxEffectsPerFrame));
  std::copy_n(effects_.begin(), view.effectCount, view.effects);
  effects_.clear();
  events.view = view;
}

void MatchSide::ShowRemote(const rules::BoardView& view) {
  rules::ShowView(view, platform::Now(), Match().players[1]);
  // The opponent's effects are heard as board 1's, and the watchers (the recorder) see them.
  for (int i = 0; i < view.effectCount; ++i) {
    Match().events.Push(rules::Event::Effect(1, SoundOf(view.effects[i])));
  }
  // This also calls Shown on this object, which skips board 1's events and so does not send the
  // opponent's effects back.
  rules::AnnounceEvents();
}

void MatchSide::AddJama(int32_t amount) {
  // Jama that arrives once the board is frozen or the match decided is dropped.
  if (frozen_ || Match().over != 0 || Match().awaitingResult != 0) return;
  int32_t& pending = Match().players[0].pendingJama;
  pending = std::min(pending + amount, rules::kMaxPendingJama);
}

// Hands over a top-out that Poll has not yet delivered, so it is not lost; a second call returns
// nothing.
std::optional<uint32_t> MatchSide::Freeze() {
  frozen_ = true;
  if (Match().over == 0) Match().awaitingResult = 1;
  std::optional<uint32_t> topOut = topOut_;
  topOut_.reset();
  return topOut;
}

void MatchSide::EndMatch(int32_t winner) {
  frozen_ = true;
  rules::EndOnlineMatch(winner);
  // A resolution still under way on the winner's board stops here, so its last view is final.
  rules::StopMatch();
}

// The destructor calls this too, so the match is stopped and the online marks cleared while the
// watcher is still registered.
void MatchSide::Leave() {
  rules::StopMatch();
  frozen_ = true;
  Match().online = 0;
  Match().cpPlaysLocal = 0;
  Match().awaitingResult = 0;
}

void MatchSide::MatchStarted(const rules::MatchState&) {}

void MatchSide::Shown(const rules::MatchState& match) {
  if (frozen_ || match.online == 0) return;
  for (const rules::Event& e : match.events) {
    if (e.board != 0) continue;
    rules::BoardEffect effect;
    if (e.kind == rules::EventKind::Sound && e.asMusic == 0 && EffectOf(e.value, effect)) {
      // Effects past the limit of one frame are dropped, which keeps the queue bounded while no
      // view is asked for.
      if (effects_.size() < rules::kMaxEffectsPerFrame) effects_.push_back(effect);
    } else if (e.kind == rules::EventKind::JamaSent && e.value > 0) {
      // Batches are kept separate and in order, not summed.
      jama_.push_back(e.value);
    } else if (e.kind == rules::EventKind::ToppedOut && !topOut_) {
      topOut_ = static_cast<uint32_t>(e.value);
    }
  }
}

void MatchSide::MatchLeft() {}

}  // namespace velmora::net
