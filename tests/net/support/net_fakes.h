// Fakes for the online session's two seams: an in-memory connection and a scripted board.
#pragma once

#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "net/session.h"

namespace velmora::testing {

// One end of an in-memory reliable, ordered connection.
class PipeEnd final : public net::Transport {
 public:
  PipeEnd* other = nullptr;
  std::deque<Event> inbox;
  bool closed = false;
  bool deliver = true;  // false: what this end sends is lost (a cut cable)

  PipeEnd() = default;
  PipeEnd(const PipeEnd&) = delete;
  PipeEnd& operator=(const PipeEnd&) = delete;
  ~PipeEnd() override {
    if (other != nullptr) other->other = nullptr;
  }
  // Joins two ends.
  static void Join(PipeEnd& a, PipeEnd& b) {
    a.other = &b;
    b.other = &a;
  }

  bool Poll(Event& event) override {
    if (inbox.empty()) return false;
    event = inbox.front();
    inbox.pop_front();
    return true;
  }
  void Send(std::span<const uint8_t> bytes) override {
    if (closed || !deliver || other == nullptr || other->closed) return;
    other->inbox.push_back({EventType::Received, {bytes.begin(), bytes.end()}});
  }
  void Close(bool) override {
    if (closed) return;
    closed = true;
    if (deliver && other != nullptr) other->inbox.push_back({EventType::Disconnected, {}});
  }
};

// A scripted board: the test says what it does; the fake records what the session did to it.
class ScriptedGame final : public net::GameSide {
 public:
  // Script
  std::vector<int32_t> jamaToSend;
  std::optional<uint32_t> topOut;
  rules::BoardView view;
  // Record
  int starts = 0;
  net::MatchSettings started;
  std::vector<int32_t> jamaAdded;
  std::vector<rules::BoardView> shown;
  int32_t ended = -2;
  bool frozen = false;

  void StartMatch(const net::MatchSettings& settings, bool) override {
    ++starts;
    started = settings;
    frozen = false;
    ended = -2;
    topOut.reset();
  }
  void Poll(net::LocalEvents& events, bool wantView) override {
    if (!frozen) events.jama = std::move(jamaToSend);
    jamaToSend.clear();
    if (topOut) events.topOut = topOut, frozen = true;
    topOut.reset();
    if (!wantView) return;
    events.view = view;
    view.effectCount = 0;
  }
  void ShowRemote(const rules::BoardView& v) override { shown.push_back(v); }
  void AddJama(int32_t amount) override { jamaAdded.push_back(amount); }
  std::optional<uint32_t> Freeze() override {
    frozen = true;
    std::optional<uint32_t> t = topOut;
    topOut.reset();
    return t;
  }
  void EndMatch(int32_t winner) override {
    ended = winner;
    frozen = true;
  }
  void Leave() override {}
};

}  // namespace velmora::testing
