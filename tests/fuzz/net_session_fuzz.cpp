// Fuzzes the online session with whatever a peer might send: packets one after another (each
// preceded by its length in two bytes), arriving at a guest in the middle of a match. Whatever
// they hold, the session never adds more jama than one resolution makes per batch, never takes
// a batch twice, and a board it shows is always one the board decoder accepted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "net/protocol.h"
#include "net/session.h"
#include "rules/records.h"

namespace {

using namespace velmora;

class Inbox final : public net::Transport {
 public:
  std::deque<Event> events;
  bool Poll(Event& event) override {
    if (events.empty()) return false;
    event = std::move(events.front());
    events.pop_front();
    return true;
  }
  void Send(std::span<const uint8_t>) override {}
  void Close(bool) override {}
};

class Board final : public net::GameSide {
 public:
  int64_t jama = 0;  // added in this match: the session counts its statistics per match
  void StartMatch(const net::MatchSettings& s, bool) override {
    if (s.gameLevel >= rules::kGameLevelCount || s.hostJamaRate > 5 || s.guestJamaRate > 5) {
      std::abort();
    }
    jama = 0;
  }
  void Poll(net::LocalEvents&, bool) override {}
  void ShowRemote(const rules::BoardView& v) override {
    if (v.level >= 20 || v.pendingJama > rules::kMaxPendingJama) std::abort();
  }
  void AddJama(int32_t amount) override {
    if (amount < 1 || amount > rules::MaxJamaPerResolution()) std::abort();
    jama += amount;
  }
  std::optional<uint32_t> Freeze() override { return std::nullopt; }
  void EndMatch(int32_t winner) override {
    if (winner != 0 && winner != 1) std::abort();
  }
  void Leave() override {}
};

void Push(Inbox& inbox, const net::Message& m) {
  std::vector<uint8_t> bytes;
  net::EncodeMessage(m, bytes);
  inbox.events.push_back({net::Transport::EventType::Received, bytes});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The game's records the code under test reaches, made once for the whole run.
  static const velmora::rules::OwnedGame game;
  Inbox inbox;
  Board board;
  net::Session guest(inbox, board, false);
  // A good start: connected, versions agreed, a match under way.
  inbox.events.push_back({net::Transport::EventType::Connected, {}});
  net::Message hello{.type = net::MessageType::Hello};
  hello.protocol = net::kProtocolVersion;
  hello.version = net::GameVersion();
  Push(inbox, hello);
  net::Message start{.type = net::MessageType::Start};
  start.match = 1;
  Push(inbox, start);
  uint32_t now = 1000;
  guest.Update(now);
  size_t at = 0;
  for (int packets = 0; at + 2 <= size && packets < 256; ++packets) {
    const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
    inbox.events.push_back(
        {net::Transport::EventType::Received, {data + at + 2, data + at + 2 + length}});
    at += 2 + length;
    guest.Update(now += 7);
  }
  const net::SessionStats& stats = guest.Stats();
  if (stats.jamaBatchesReceived < 0 || board.jama > stats.jamaBlocksReceived) std::abort();
  if (board.jama > int64_t{stats.jamaBatchesReceived} * rules::MaxJamaPerResolution()) std::abort();
  return 0;
}
