// Two sessions playing each other through an in-memory connection, with scripted boards: the
// handshake, the agreement on the winner, the jama batches, the time-out and bad messages.
#include "net/session.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "net/support/net_fakes.h"

namespace velmora::net {
namespace {

using testing::PipeEnd;
using testing::ScriptedGame;

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    hostEnd.other = &guestEnd;
    guestEnd.other = &hostEnd;
  }
  // Both sides update once each, 10 ms apart, n times.
  void Run(int n = 1) {
    for (int i = 0; i < n; ++i) {
      now += 10;
      host.Update(now);
      guest.Update(now + 5);
    }
  }
  void Connect() {
    hostEnd.inbox.push_back({Transport::EventType::Connected, {}});
    guestEnd.inbox.push_back({Transport::EventType::Connected, {}});
    Run(3);
  }
  void StartMatch() {
    Connect();
    ASSERT_EQ(host.GetPhase(), Phase::Lobby);
    ASSERT_EQ(guest.GetPhase(), Phase::Lobby);
    host.HostStart(MatchSettings{4, 2, 5, 1});
    Run(3);
    ASSERT_EQ(guest.GetPhase(), Phase::Playing);
  }
  // Sends raw bytes to the guest as if the host had sent them.
  void ToGuest(std::vector<uint8_t> bytes) {
    guestEnd.inbox.push_back({Transport::EventType::Received, std::move(bytes)});
  }
  static std::vector<uint8_t> Encoded(const Message& m) {
    std::vector<uint8_t> out;
    EncodeMessage(m, out);
    return out;
  }

  uint32_t now = 1000;
  PipeEnd hostEnd, guestEnd;
  ScriptedGame hostGame, guestGame;
  Session host{hostEnd, hostGame, true};
  Session guest{guestEnd, guestGame, false};
};

TEST_F(SessionTest, GuestPlaysTheHostsSettings) {
  StartMatch();
  EXPECT_EQ(hostGame.starts, 1);
  EXPECT_EQ(guestGame.starts, 1);
  EXPECT_EQ(guestGame.started.gameLevel, 4);
  EXPECT_EQ(guestGame.started.hostJamaRate, 2);
  EXPECT_EQ(guestGame.started.guestJamaRate, 5);
}

// Who wins, by which boards top out and when, each time as both machines settle it.
TEST_F(SessionTest, BothSidesAgreeOnTheWinner) {
  struct Case {
    const char* name;
    std::optional<uint32_t> hostTop, guestTop;
    int32_t hostWins;  // 1: host, 0: guest
  };
  const Case cases[] = {
      {"host tops out", 50000, std::nullopt, 0},  {"guest tops out", std::nullopt, 50000, 1},
      {"both, host first", 50000, 50100, 0},      {"both, guest first", 50100, 50000, 1},
      {"both at the same time", 50000, 50000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedGame hg, gg;
    PipeEnd he, ge;
    he.other = &ge;
    ge.other = &he;
    Session h(he, hg, true), g(ge, gg, false);
    he.inbox.push_back({Transport::EventType::Connected, {}});
    ge.inbox.push_back({Transport::EventType::Connected, {}});
    uint32_t t = 0;
    auto run = [&](int n) {
      for (int i = 0; i < n; ++i, t += 10) {
        h.Update(t);
        g.Update(t);
      }
    };
    run(3);
    h.HostStart(MatchSettings{});
    run(3);
    // Both top-outs happen before either machine hears of the other's.
    hg.topOut = c.hostTop;
    gg.topOut = c.guestTop;
    run(5);
    ASSERT_EQ(h.GetPhase(), Phase::Over);
    ASSERT_EQ(g.GetPhase(), Phase::Over);
    EXPECT_EQ(h.Winner(), c.hostWins ? 0 : 1);
    EXPECT_EQ(g.Winner(), c.hostWins ? 1 : 0);
    EXPECT_EQ(hg.ended, h.Winner());
    EXPECT_EQ(gg.ended, g.Winner());
    EXPECT_TRUE(h.MatchSettled());
    EXPECT_TRUE(g.MatchSettled());
  }
}

// Every batch arrives once and in order; one repeated or skipped is refused and counted.
TEST_F(SessionTest, JamaBatchesArriveOnce) {
  StartMatch();
  hostGame.jamaToSend = {3, 1, 12};
  Run(2);
  EXPECT_EQ(guestGame.jamaAdded, (std::vector<int32_t>{3, 1, 12}));
  EXPECT_EQ(guest.Stats().jamaBatchesReceived, 3);
  EXPECT_EQ(guest.Stats().jamaBlocksReceived, 16);
  EXPECT_EQ(host.Stats().jamaBatchesSent, 3);
  Message again{.type = MessageType::Jama};
  again.batch = 3;
  again.amount = 5;
  ToGuest(Encoded(again));
  again.batch = 5;
  ToGuest(Encoded(again));
  Run(1);
  EXPECT_EQ(guestGame.jamaAdded.size(), 3u);
  EXPECT_EQ(guest.Stats().badMessages, 2);
  hostGame.jamaToSend = {7};
  Run(1);
  EXPECT_EQ(guestGame.jamaAdded.back(), 7);
}

TEST_F(SessionTest, OpponentsBoardIsShownFrameByFrame) {
  StartMatch();
  hostGame.view.cells[1][0][2] = rules::Jama;
  hostGame.view.effectCount = 1;
  hostGame.view.effects[0] = rules::BoardEffect::Delete;
  for (int i = 0; i < 10; ++i) {
    hostGame.view.time += 40;
    hostGame.view.piece.height[0] = hostGame.view.piece.height[1] = 19 - i;
    Run(4);
  }
  ASSERT_FALSE(guestGame.shown.empty());
  EXPECT_TRUE(guestGame.shown.back() == host.LastSent());
  EXPECT_EQ(guestGame.shown.back().piece.height[0], 10);
  EXPECT_EQ(guestGame.shown.back().cells[1][0][2], rules::Jama);
  int withEffect = 0;
  for (const rules::BoardView& v : guestGame.shown) {
    withEffect += v.effectCount == 1 && v.effects[0] == rules::BoardEffect::Delete;
  }
  EXPECT_EQ(withEffect, 1);
}

// Silence for the time-out ends the session on both sides; the keep-alive keeps a quiet match
// going.
TEST_F(SessionTest, SilenceEndsTheSession) {
  StartMatch();
  Run(kTimeoutMs / 10);  // a quiet match: only the keep-alive flows
  EXPECT_EQ(guest.GetPhase(), Phase::Playing);
  hostEnd.deliver = guestEnd.deliver = false;
  Run(kTimeoutMs / 10 - 10);
  EXPECT_EQ(guest.GetPhase(), Phase::Playing);
  Run(20);
  EXPECT_EQ(host.GetPhase(), Phase::Ended);
  EXPECT_EQ(guest.GetPhase(), Phase::Ended);
  EXPECT_EQ(guest.EndReason(), "CONNECTION LOST");
  EXPECT_TRUE(guestGame.frozen);
}

TEST_F(SessionTest, VersionMismatchNamesBothVersions) {
  guestEnd.inbox.push_back({Transport::EventType::Connected, {}});
  Message hello{.type = MessageType::Hello};
  hello.protocol = kProtocolVersion + 1;
  hello.version = "0.9";
  ToGuest(Encoded(hello));
  guest.Update(now);
  EXPECT_EQ(guest.GetPhase(), Phase::Ended);
  EXPECT_NE(guest.EndReason().find(GameVersion()), std::string::npos);
  EXPECT_NE(guest.EndReason().find("0.9"), std::string::npos);
  EXPECT_TRUE(guestEnd.closed);
}

TEST_F(SessionTest, LeavingHandsTheMatchToTheOpponent) {
  StartMatch();
  host.Leave();
  Run(2);
  EXPECT_EQ(host.GetPhase(), Phase::Ended);
  EXPECT_EQ(guest.Winner(), 0);
  EXPECT_TRUE(guest.OpponentLeft());
  EXPECT_EQ(guestGame.ended, 0);
}

TEST_F(SessionTest, RematchNeedsBothSides) {
  StartMatch();
  guestGame.topOut = 9000;
  Run(5);
  ASSERT_TRUE(host.MatchSettled());
  host.WantRematch();
  Run(3);
  EXPECT_EQ(hostGame.starts, 1);
  guest.WantRematch();
  Run(3);
  EXPECT_EQ(hostGame.starts, 2);
  EXPECT_EQ(guestGame.starts, 2);
  EXPECT_EQ(guest.GetPhase(), Phase::Playing);
}

// Malformed messages are refused and counted, the session plays on; a peer that keeps sending
// them is cut off.
TEST_F(SessionTest, BadMessagesAreCountedThenCutOff) {
  StartMatch();
  std::vector<uint8_t> hugeFrame(kMaxMessageSize + 1, 'B');
  Message overCap{.type = MessageType::Jama};
  overCap.batch = 1;
  overCap.amount = rules::MaxJamaPerResolution() + 1;
  Message badStart{.type = MessageType::Start};
  badStart.match = 2;
  badStart.gameLevel = 9;
  const std::vector<std::vector<uint8_t>> bad = {
      {},
      {'J', 1, 0, 0},                 // truncated
      {'J', 1, 0, 0, 0, 0, 0, 0, 0},  // no jama
      Encoded(overCap),               // more than one resolution makes
      Encoded(badStart),              // game level out of range
      {'H', 1, 0, 0, 0, 2, 'a', 7},   // control character in the version
      {'Z'},                          // unknown message
      {'B', 'K', 1},                  // truncated board frame
      {'T', 1, 2, 3, 4, 5},           // trailing bytes
      hugeFrame,
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    ToGuest(bad[i]);
    Run(1);
    EXPECT_EQ(guest.Stats().badMessages, static_cast<int>(i + 1)) << i;
    EXPECT_EQ(guest.GetPhase(), Phase::Playing) << i;
  }
  EXPECT_TRUE(guestGame.jamaAdded.empty());
  for (int i = guest.Stats().badMessages; i < kBadMessageLimit; ++i) ToGuest({'Z'});
  Run(1);
  EXPECT_EQ(guest.GetPhase(), Phase::Ended);
}

}  // namespace
}  // namespace velmora::net
