// The net screens and an online match from the player's side, against a scripted session on
// the other end of an in-memory connection: hosting, joining, the host's choices reaching the
// guest, and what F1, Escape and Return mean online.
#include "menus/net_play.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "menus/game_input.h"
#include "menus/support/menu_fixture.h"
#include "net/online_status.h"
#include "net/support/net_fakes.h"
#include "platform/keys.h"

namespace velmora::testing {
namespace {

namespace vk = platform::vk;
using rules::AppScreen;
using rules::Match;

class NetPlayTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    menus::NetBackend backend;
    backend.host = [this](uint16_t port, std::string&) -> std::unique_ptr<net::Transport> {
      hostedOn = port;
      auto end = std::make_unique<PipeEnd>();
      PipeEnd::Join(*end, peerEnd);
      return end;
    };
    backend.join = [this](const std::string& host, uint16_t port,
                          std::string&) -> std::unique_ptr<net::Transport> {
      joined = host + ":" + std::to_string(port);
      auto end = std::make_unique<PipeEnd>();
      PipeEnd::Join(*end, peerEnd);
      return end;
    };
    backend.addresses = [] { return std::vector<std::string>{"198.51.100.20"}; };
    menus::SetNetBackend(std::move(backend));
  }
  void TearDown() override {
    menus::NetShutDown();
    GameFixture::TearDown();
  }
  // A key on whatever screen is up, as the shell's input handler hands it on.
  void Key(int32_t key) { SendInput(platform::KeyDown{key}); }
  // Idle passes of this side and updates of the other, n of each.
  void Pass(int n = 3) {
    for (int i = 0; i < n; ++i) {
      menus::NetUpdate();
      now += 10;
      if (peer) peer->Update(now);
    }
  }
  void ConnectPeer(bool peerHosts) {
    peer = std::make_unique<net::Session>(peerEnd, peerGame, peerHosts);
    peerEnd.inbox.push_back({net::Transport::EventType::Connected, {}});
    peerEnd.other->inbox.push_back({net::Transport::EventType::Connected, {}});
    Pass();
  }
  // From the title to the net menu's item (0 HOST, 1 JOIN), chosen.
  void ChooseNet(int item) {
    MenuCursor() = menus::kTitleNet;
    Key(vk::Return);
    ASSERT_EQ(AppScreen().load(), rules::NetMode);
    if (item == 1) Key(vk::Down);
    Key(vk::Return);
  }

  uint32_t now = 0;
  PipeEnd peerEnd;
  ScriptedGame peerGame;
  std::unique_ptr<net::Session> peer;
  uint16_t hostedOn = 0;
  std::string joined;
};

TEST_F(NetPlayTest, HostChoosesAndTheGuestPlaysThoseChoices) {
  rules::Config().NetPort = 3000;
  ChooseNet(0);
  Pass(1);
  EXPECT_EQ(hostedOn, 3000);
  EXPECT_EQ(AppScreen().load(), rules::NetHost);
  ConnectPeer(false);
  // Connected: the host picks the jama rates, then the game level, as in local versus.
  ASSERT_EQ(AppScreen().load(), rules::JamaRate);
  Key(vk::Up);  // 1P's rate 3 -> 4
  Key(vk::Return);
  ASSERT_EQ(AppScreen().load(), rules::LevelSelect);
  Key(vk::Down);
  Key(vk::Down);
  Key(vk::Return);
  Pass();
  EXPECT_EQ(AppScreen().load(), rules::Playing);
  EXPECT_EQ(Match().online, 1);
  EXPECT_EQ(Match().gameLevel, rules::Hard);
  ASSERT_EQ(peerGame.starts, 1);
  EXPECT_EQ(peerGame.started.gameLevel, rules::Hard);
  EXPECT_EQ(peerGame.started.hostJamaRate, 4);
  EXPECT_EQ(peerGame.started.guestJamaRate, 3);
  EXPECT_TRUE(net::Online().active);
}

TEST_F(NetPlayTest, JoinTypesTheAddressAndRemembersIt) {
  rules::Config().NetLastHost = "OLD";
  ChooseNet(1);
  ASSERT_EQ(AppScreen().load(), rules::NetJoin);
  for (int i = 0; i < 3; ++i) Key(vk::Back);
  // Letters, digits, dots and the colon (the key beside L) type; Space and other keys do not.
  constexpr int32_t kColonKey = 186;
  for (int32_t key : {int32_t{'H'}, int32_t{'O'}, vk::Space, int32_t{'S'}, int32_t{'T'},
                      int32_t{'1'}, vk::F1, kColonKey, int32_t{'3'}, int32_t{'0'}}) {
    Key(key);
  }
  Key(vk::Return);
  Pass(1);
  EXPECT_EQ(rules::Config().NetLastHost, "HOST1:30");
  EXPECT_EQ(joined, "HOST1:30");
  EXPECT_EQ(AppScreen().load(), rules::NetLobby);
  // The host starts a match: the guest's screen follows.
  ConnectPeer(true);
  peer->HostStart(net::MatchSettings{1, 2, 5, 1});
  Pass();
  EXPECT_EQ(AppScreen().load(), rules::Playing);
  EXPECT_EQ(Match().players[0].jamaRate, 5);
  // The guest is shown the host's choices while the match counts down: its own rate first.
  EXPECT_EQ(net::Online().notice, "NORMAL  JAMA LATE 5 / 2");
}

// Online, F1 pauses nothing and Escape leaves: the title here, the win there.
TEST_F(NetPlayTest, F1DoesNotPauseAndEscapeLeaves) {
  ChooseNet(1);
  Key('A');
  Key(vk::Return);
  Pass(1);
  ConnectPeer(true);
  peer->HostStart(net::MatchSettings{});
  Pass();
  ASSERT_EQ(AppScreen().load(), rules::Playing);
  Run(2500);  // past the start, when keys begin to count
  Key(vk::F1);
  EXPECT_EQ(Match().paused, 0);
  Key(vk::Escape);
  Pass();
  EXPECT_EQ(AppScreen().load(), rules::Title);
  EXPECT_EQ(Match().online, 0);
  EXPECT_TRUE(peer->OpponentLeft());
  EXPECT_EQ(peer->Winner(), 0);
}

TEST_F(NetPlayTest, EscapeBacksOutOfEachStep) {
  ChooseNet(0);
  Pass(1);
  ASSERT_EQ(AppScreen().load(), rules::NetHost);
  Key(vk::Escape);
  Pass(1);
  EXPECT_EQ(AppScreen().load(), rules::NetMode);
  EXPECT_TRUE(peerEnd.other == nullptr);  // the connection is closed
  Key(vk::Down);
  Key(vk::Return);
  ASSERT_EQ(AppScreen().load(), rules::NetJoin);
  Key(vk::Escape);
  EXPECT_EQ(AppScreen().load(), rules::NetMode);
  Key(vk::Escape);
  EXPECT_EQ(AppScreen().load(), rules::Title);
  EXPECT_EQ(MenuCursor(), menus::kTitleNet);
}

}  // namespace
}  // namespace velmora::testing
