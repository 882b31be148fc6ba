// One online session between two machines: the handshake, the matches and rematches, the
// keep-alive and the time-out, the numbered jama batches and the agreement on the winner.
//
// The session runs on one thread (the main thread of the game, the loop of a headless match):
// Update() is called every frame with a real-time millisecond stamp. It reaches the network only
// through Transport and the match only through GameSide, so two sessions can play each other in
// a test with neither sockets nor threads.
//
// Who wins when both boards top out: each machine sends the match time (ms since its own match
// start) at which its board topped out. A machine that receives the other's top-out while its own
// board still plays stops its board and wins, and says so (TopOutSeen). When both have topped
// out, the earlier match time loses; on equal times the host wins. Both machines decide from
// the same two numbers, so both show the same result.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/protocol.h"
#include "rules/board_wire.h"

namespace velmora::net {

// A reliable, ordered connection to one peer. Not thread-safe; used by the session's thread.
class Transport {
 public:
  enum class EventType { Connected, Received, Disconnected };
  struct Event {
    EventType type = EventType::Received;
    std::vector<uint8_t> bytes;
  };
  virtual ~Transport() = default;
  // The next event, without waiting; false when there is none.
  virtual bool Poll(Event& event) = 0;
  virtual void Send(std::span<const uint8_t> bytes) = 0;
  // Closes the connection; with flush, what is queued goes out first (a bounded wait), without
  // it the line is dropped at once (the peer is gone).
  virtual void Close(bool flush) = 0;
};

struct MatchSettings {
  uint8_t gameLevel = 1;
  uint8_t hostJamaRate = 3;
  uint8_t guestJamaRate = 3;
  uint8_t speed = 1;
};

// What happened on this machine's board since the last poll.
struct LocalEvents {
  std::vector<int32_t> jama;             // batches its deletions sent, in order
  std::optional<uint32_t> topOut;        // its top-out, in ms of match time
  std::optional<rules::BoardView> view;  // when asked for: its view now, with its effects
};

// The session's hold on the match of this machine.
class GameSide {
 public:
  virtual ~GameSide() = default;
  // Starts a match of this machine's board (host: as 1P with the host's rate).
  virtual void StartMatch(const MatchSettings& settings, bool host) = 0;
  // Takes what the board did since the last call; its view too when wantView. Called on every
  // update of a match, so it must be cheap (a copy of one board).
  virtual void Poll(LocalEvents& events, bool wantView) = 0;
  // Shows the opponent's board as the view says and plays its effects.
  virtual void ShowRemote(const rules::BoardView& view) = 0;
  // Adds a batch of the opponent's jama to this board's waiting jama.
  virtual void AddJama(int32_t amount) = 0;
  // Stops this board where it stands (it plays no further tick); returns its top-out if it had
  // topped out and that has not been polled yet.
  virtual std::optional<uint32_t> Freeze() = 0;
  // The match is over with this winner (0 this machine, 1 the opponent); the board is final.
  virtual void EndMatch(int32_t winner) = 0;
  // The session is over: the screen leaves the match.
  virtual void Leave() = 0;
};

enum class Phase {
  Connecting,  // waiting for the connection (host: for a guest)
  Handshake,   // connected, versions not yet compared
  Lobby,       // agreed; the host chooses the settings
  Playing,
  Over,   // a match has ended; Enter on both sides starts the next
  Ended,  // the session is over, see EndReason()
};

// Counted from the start of the match under way or last played.
struct SessionStats {
  int32_t jamaBatchesSent = 0, jamaBlocksSent = 0;
  int32_t jamaBatchesReceived = 0, jamaBlocksReceived = 0;
  int32_t badMessages = 0;
  uint64_t bytesSent = 0, bytesReceived = 0;
  int32_t framesSent = 0;
};

constexpr uint32_t kTimeoutMs = 5000;
// The end reason of a session whose peer fell silent for kTimeoutMs.
constexpr const char* kConnectionLost = "CONNECTION LOST";
constexpr uint32_t kPingIntervalMs = 250;
// A board's frames go out by the frame policy of rules/board_wire.h (WorthAFrame, KeyFrameDue).
// A peer whose bad messages reach this many is disconnected.
constexpr int32_t kBadMessageLimit = 16;

// The session's time: real milliseconds (std::chrono::steady_clock), wrapping, whatever clock the
// match runs on, so the keep-alive and the time-out are real seconds.
uint32_t SessionClockMs();

class Session {
 public:
  Session(Transport& transport, GameSide& game, bool host);

  // Handles what arrived and sends what is due. nowMs: real time, wrapping.
  void Update(uint32_t nowMs);

  // Host, in the lobby or after a match both want again: starts a match.
  void HostStart(const MatchSettings& settings);
  // After a match: this side wants the next one (Enter).
  void WantRematch();
  // This side leaves (Escape): the opponent wins a match under way.
  void Leave();

  Phase GetPhase() const { return phase_; }
  bool IsHost() const { return host_; }
  // Why the session ended ("CONNECTION LOST", "OPPONENT LEFT", a version mismatch ...).
  const std::string& EndReason() const { return endReason_; }
  // The winner of the last match as this side sees it: 0 this side, 1 the opponent, -1 none.
  int32_t Winner() const { return winner_; }
  bool OpponentLeft() const { return opponentLeft_; }
  // Both sides have sent their final board of the last match.
  bool MatchSettled() const { return phase_ == Phase::Over && BothFinished(); }
  // The same, still true once the session has ended after it.
  bool BothFinished() const { return finishedSent_ && peerFinished_; }
  bool PeerWantsRematch() const { return peerReady_; }
  bool WantsRematch() const { return ready_; }
  const MatchSettings& Settings() const { return settings_; }
  uint32_t RoundTripMs() const { return rttMs_; }
  const SessionStats& Stats() const { return stats_; }
  const rules::BoardStream& Remote() const { return remote_; }
  // The last view of this side's board that was sent.
  const rules::BoardView& LastSent() const { return lastSent_; }

 private:
  void SayHello();
  void Send(const Message& message);
  void SendView(const rules::BoardView& view, bool keyframe);
  void Handle(const std::vector<uint8_t>& bytes);
  void HandleHello(const Message& m);
  void HandleStart(const Message& m);
  void HandleTopOut(uint32_t peerMs);
  void BeginMatch(const MatchSettings& settings);
  void Settle(int32_t winner);
  void SendLocal();
  void Bad();
  void End(const std::string& reason);

  Transport& transport_;
  GameSide& game_;
  const bool host_;
  Phase phase_ = Phase::Connecting;
  std::string endReason_;
  uint32_t now_ = 0;
  uint32_t lastReceived_ = 0;
  uint32_t lastPing_ = 0;
  uint32_t lastFrame_ = 0;
  uint32_t lastKeyframe_ = 0;
  bool started_ = false;  // Update has run once (now_ is valid)
  uint32_t rttMs_ = 0;
  MatchSettings settings_;
  uint32_t match_ = 0;
  // The match under way or just over.
  uint32_t jamaOut_ = 0, jamaIn_ = 0;  // last batch numbers sent and received
  std::optional<uint32_t> myTopOut_, peerTopOut_;
  int32_t winner_ = -1;
  bool opponentLeft_ = false;
  bool finishedSent_ = false, peerFinished_ = false;
  bool ready_ = false, peerReady_ = false;
  uint32_t frameSequence_ = 0;
  bool haveSent_ = false;
  rules::BoardView lastSent_;
  rules::BoardStream remote_;
  SessionStats stats_;
};

}  // namespace velmora::net
