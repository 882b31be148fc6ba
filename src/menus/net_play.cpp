#include "menus/net_play.h"

#include <memory>
#include <optional>

#include "menus/menu_keys.h"
#include "menus/menu_text.h"
#include "menus/net_play_records.h"
#include "menus/rank_in.h"
#include "menus/records.h"
#include "menus/screens.h"
#include "net/match_side.h"
#include "net/online_status.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "render/resources.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "rules/services.h"

namespace velmora::menus {

namespace {

namespace vk = platform::vk;
using rules::Match;

// How long a notice that ends an online match stays on screen before the title returns.
constexpr uint32_t kEndNoticeMs = 3000;
constexpr size_t kMaxAddressLength = 40;
// How long a match shows the host's choices (the start countdown).
constexpr uint32_t kChoicesShownMs = 2000;

NetPlay& Net() { return *TheRecords().net; }

void PlayCursor() { rules::Sound().Play(rules::Sounds().cursor, 0); }
void PlayEnter() { rules::Sound().Play(rules::Sounds().enter, 0); }
void PlayCancel() { rules::Sound().Play(rules::Sounds().cancel, 0); }

// Closes the session and everything it holds; the match records stay for the screen.
void Close() {
  Net().session.reset();
  Net().side.reset();  // stops the match, hands the rules back their services
  Net().transport.reset();
  Net().start.reset();
  Net().leave = Net().rematch = false;
  Net().endAt = 0;
  net::Online() = net::OnlineStatus{};
}

void Open(std::unique_ptr<net::Transport> transport, bool host) {
  Net().transport = std::move(transport);
  Net().side = std::make_unique<net::MatchSide>();
  Net().session = std::make_unique<net::Session>(*Net().transport, *Net().side, host);
  Net().hosting = host;
}

// The screen on top, for what the session does next.
int32_t ScreenUp() { return Screens().Top().Id(); }

void BackToTitleWithMusic() {
  BackToTitle();
  rules::Sound().Play(rules::Sounds().menuMusic, 1);
}

void DoHost(uint16_t port) {
  std::string error;
  auto transport = Net().backend.host ? Net().backend.host(port, error) : nullptr;
  if (!transport) {
    Net().notice = error.empty() ? "NO NETWORK" : error;
    return;
  }
  Net().port = port;
  Net().addresses =
      Net().backend.addresses ? Net().backend.addresses() : std::vector<std::string>{};
  Net().notice.clear();
  Open(std::move(transport), true);
  Screens().GoTo(MakeNetHostScreen());
}

void DoJoin(const std::string& text) {
  std::string host;
  uint16_t port = 0;
  if (!net::ParseAddress(text, static_cast<uint16_t>(rules::Config().NetPort), host, port)) {
    Net().notice = "NOT AN ADDRESS: " + text;
    return;
  }
  std::string error;
  auto transport = Net().backend.join ? Net().backend.join(host, port, error) : nullptr;
  if (!transport) {
    Net().notice = error.empty() ? "NO NETWORK" : error;
    return;
  }
  Net().notice = "CONNECTING TO " + host + ":" + std::to_string(port);
  Open(std::move(transport), false);
  Screens().GoTo(MakeNetLobbyScreen());
}

// The screen that follows what the session did this pass.
void FollowSession() {
  net::Session& s = *Net().session;
  const int32_t screen = ScreenUp();
  const net::Phase phase = s.GetPhase();
  if (phase == net::Phase::Lobby && Net().hosting && screen == rules::NetHost) {
    // The host chooses both jama rates and the game level on the local versus screens.
    Match().versus = 1;
    Match().opponent = 0;
    Screens().GoTo(MakeJamaRateScreen(5 - Match().players[0].jamaRate));
  } else if (phase == net::Phase::Lobby && !Net().hosting && screen == rules::NetLobby) {
    Net().notice = "CONNECTED. THE HOST CHOOSES THE GAME";
  }
  net::OnlineStatus& status = net::Online();
  status.active = phase == net::Phase::Playing || phase == net::Phase::Over ||
                  (phase == net::Phase::Ended && screen == rules::Playing);
  status.rttMs = s.RoundTripMs();
  status.opponentThere = phase != net::Phase::Ended && !s.OpponentLeft();
  if (phase == net::Phase::Over && s.OpponentLeft()) {
    status.notice = "OPPONENT LEFT";
  } else if (phase == net::Phase::Over && s.WantsRematch()) {
    status.notice = "WAITING FOR THE OTHER PLAYER";
  } else if (phase == net::Phase::Over && s.PeerWantsRematch()) {
    status.notice = "THE OTHER PLAYER WANTS A REMATCH";
  } else if (phase == net::Phase::Playing &&
             platform::Now() - Match().matchStartTime < kChoicesShownMs) {
    // The host's choices, while the match counts down.
    const net::MatchSettings& m = s.Settings();
    status.notice = std::string(rules::kGameLevelLabels[m.gameLevel % rules::kGameLevelCount]) +
                    "  JAMA LATE " +
                    std::to_string(Net().hosting ? m.hostJamaRate : m.guestJamaRate) + " / " +
                    std::to_string(Net().hosting ? m.guestJamaRate : m.hostJamaRate);
  } else if (phase != net::Phase::Ended) {
    status.notice.clear();
  }
}

}  // namespace

void SetNetBackend(NetBackend backend) { Net().backend = std::move(backend); }

namespace {

void RunSession() {
  if (Net().hostOn) {
    const uint16_t port = *Net().hostOn;
    Net().hostOn.reset();
    if (!Net().session) DoHost(port);
  }
  if (Net().joinAt) {
    const std::string at = *Net().joinAt;
    Net().joinAt.reset();
    if (!Net().session) DoJoin(at);
  }
  if (!Net().session) return;
  net::Session& s = *Net().session;
  if (Net().leave) {
    Net().leave = false;
    const bool inMatch = ScreenUp() == rules::Playing;
    s.Leave();
    Close();
    if (inMatch) {
      BackToTitleWithMusic();
    } else {
      Screens().GoTo(MakeNetModeScreen(Net().hosting ? 0 : 1));
    }
    return;
  }
  if (Net().start) {
    s.HostStart(*Net().start);
    Net().start.reset();
  }
  if (Net().rematch) {
    Net().rematch = false;
    s.WantRematch();
  }
  s.Update(net::SessionClockMs());
  if (s.GetPhase() != net::Phase::Ended) return FollowSession();

  // The session has ended: its reason stays up a moment in the match, or on the net screen.
  const int32_t screen = ScreenUp();
  if (screen != rules::Playing) {
    Net().notice = s.EndReason();
    Close();
    Screens().GoTo(MakeNetModeScreen(Net().hosting ? 0 : 1));
    return;
  }
  if (Net().endAt == 0) {
    Net().endAt = net::SessionClockMs() + kEndNoticeMs;
    net::Online().notice = s.EndReason();
    net::Online().active = true;
    net::Online().opponentThere = false;
  } else if (static_cast<int32_t>(net::SessionClockMs() - Net().endAt) >= 0) {
    Close();
    BackToTitleWithMusic();
  }
}

}  // namespace

void NetUpdate() {
  RunSession();
  // The session starts each match on both machines (rules::Playing is up): the match screen
  // takes the place of the screen it was started from.
  if (rules::AppScreen().load() == rules::Playing && ScreenUp() != rules::Playing) {
    Screens().GoTo(MakeMatchScreen());
  }
}

namespace {

// The net screens: the menu keys, and under the page the notice of what the session did.
class NetScreen : public MenuScreen {
 public:
  using MenuScreen::MenuScreen;

 protected:
  void DrawPage() override {
    DrawNetPage();
    if (!Net().notice.empty()) {
      DrawMenuText(render::kSmallFont, Net().notice, {0, 600, render::kLayoutWidth, 660},
                   kAlignCentre, Style::Bright);
    }
  }
  virtual void DrawNetPage() = 0;
};

// HOST (cursor 0) or JOIN (1).
class NetModeScreen final : public NetScreen {
 public:
  using NetScreen::NetScreen;
  rules::AppScreenValue Id() const override { return rules::NetMode; }

 protected:
  void Key(int32_t key, bool /*fromJoystick*/) override {
    if (key == vk::Up || key == vk::Down) {
      const int32_t next = key == vk::Up ? 0 : 1;
      if (next != cursor) PlayCursor();
      cursor = next;
    } else if (key == vk::Return) {
      PlayEnter();
      Net().notice.clear();
      if (cursor == 0) {
        Net().hostOn = static_cast<uint16_t>(rules::Config().NetPort);
      } else {
        Net().address = rules::Config().NetLastHost;
        Screens().GoTo(MakeNetJoinScreen());
      }
    } else if (key == vk::Escape) {
      PlayCancel();
      Net().notice.clear();
      BackToTitle(kTitleNet);
    }
  }
  void DrawNetPage() override {
    constexpr int w = render::kLayoutWidth;
    DrawMenuText(render::kLargeFont, "NET MODE", {0, 0, w, 128}, kAlignCentre, Style::Bright);
    const char* items[2] = {"HOST", "JOIN"};
    for (int i = 0; i < 2; ++i) {
      DrawMenuText(render::kLargeFont, items[i], {0, 256 + 128 * i, w, 384 + 128 * i}, kAlignCentre,
                   i == cursor ? Style::Bright : Style::Dim);
    }
  }
};

// The address of the host being typed.
class NetJoinScreen final : public NetScreen {
 public:
  NetJoinScreen() : NetScreen(0) {}
  rules::AppScreenValue Id() const override { return rules::NetJoin; }

 protected:
  void Key(int32_t key, bool /*fromJoystick*/) override {
    if (key == vk::Return) {
      PlayEnter();
      rules::Config().NetLastHost = Net().address;
      Net().joinAt = Net().address;
    } else if (key == vk::Escape) {
      PlayCancel();
      Screens().GoTo(MakeNetModeScreen(1));
    } else if (key == vk::Back) {
      if (!Net().address.empty()) Net().address.pop_back();
    } else {
      uint8_t c = KeyToChar(key);
      // The key beside L types ':' on the game's layout and '*' with Shift; on a US board Shift
      // and that key is how a colon is typed, so both give the port's colon here.
      if (c == '*' || c == ';') c = ':';
      const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                           (c >= 'A' && c <= 'Z') || c == '.' || c == ':' || c == '-';
      if (allowed && Net().address.size() < kMaxAddressLength) {
        Net().address.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
      }
    }
  }
  void DrawNetPage() override {
    using render::kLargeFont;
    using render::kSmallFont;
    constexpr int w = render::kLayoutWidth;
    DrawMenuText(kLargeFont, "JOIN: HOST ADDRESS", {0, 0, w, 128}, kAlignCentre, Style::Bright);
    // The caret stands where the next character goes, as on the rank-in screen.
    std::string shown = Net().address;
    if (shown.size() < kMaxAddressLength) shown += '_';
    DrawMenuText(kLargeFont, shown, {0, 0, w, render::kLayoutHeight}, kAlignCentre, Style::Bright);
    DrawMenuText(kSmallFont,
                 "ADDRESS OR NAME, :PORT IF NOT " + std::to_string(rules::Config().NetPort),
                 {0, 520, w, 580}, kAlignCentre, Style::Dim);
  }
};

// The host's wait for a guest, and the guest's for the host's choices: Escape leaves the session.
class NetWaitScreen : public NetScreen {
 public:
  NetWaitScreen() : NetScreen(0) {}

 protected:
  void Key(int32_t key, bool /*fromJoystick*/) override {
    if (key == vk::Escape) {
      PlayCancel();
      Net().leave = true;
    }
  }
};

class NetHostScreen final : public NetWaitScreen {
 public:
  rules::AppScreenValue Id() const override { return rules::NetHost; }

 protected:
  void DrawNetPage() override {
    using render::kLargeFont;
    using render::kSmallFont;
    constexpr int w = render::kLayoutWidth;
    DrawMenuText(kLargeFont, "WAITING FOR A PLAYER", {0, 0, w, 128}, kAlignCentre, Style::Bright);
    DrawMenuText(kSmallFont, "TELL YOUR FRIEND ONE OF THESE ADDRESSES", {0, 160, w, 220},
                 kAlignCentre, Style::Dim);
    int top = 230;
    for (size_t i = 0; i < Net().addresses.size() && i < 5; ++i, top += 60) {
      DrawMenuText(kLargeFont, Net().addresses[i], {0, top, w, top + 60}, kAlignCentre,
                   Style::Bright);
    }
    if (Net().addresses.empty()) {
      DrawMenuText(kSmallFont, "(NO NETWORK ADDRESS FOUND)", {0, top, w, top + 60}, kAlignCentre,
                   Style::Dim);
    }
    DrawMenuText(kLargeFont, "PORT " + std::to_string(Net().port), {0, 560, w, 640}, kAlignCentre,
                 Style::Bright);
    DrawMenuText(kSmallFont, "ESCAPE TO STOP", {0, 680, w, 740}, kAlignCentre, Style::Dim);
  }
};

class NetLobbyScreen final : public NetWaitScreen {
 public:
  rules::AppScreenValue Id() const override { return rules::NetLobby; }

 protected:
  void DrawNetPage() override {
    constexpr int w = render::kLayoutWidth;
    DrawMenuText(render::kLargeFont, "JOIN", {0, 0, w, 128}, kAlignCentre, Style::Bright);
    DrawMenuText(render::kSmallFont, "ESCAPE TO STOP", {0, 680, w, 740}, kAlignCentre, Style::Dim);
  }
};

}  // namespace

std::unique_ptr<Screen> MakeNetModeScreen(int32_t cursor) {
  return std::make_unique<NetModeScreen>(cursor);
}
std::unique_ptr<Screen> MakeNetHostScreen() { return std::make_unique<NetHostScreen>(); }
std::unique_ptr<Screen> MakeNetJoinScreen() { return std::make_unique<NetJoinScreen>(); }
std::unique_ptr<Screen> MakeNetLobbyScreen() { return std::make_unique<NetLobbyScreen>(); }

bool NetMatchOnScreen() { return Net().session != nullptr && Match().online != 0; }

bool NetGameKey(int32_t key, bool keyboard) {
  if (!NetMatchOnScreen()) return false;
  if (keyboard && key == vk::Escape) {
    Net().leave = true;
    rules::Sound().Play(rules::Sounds().cancel, 0);
  } else if (keyboard && key == vk::Return && Match().over != 0) {
    Net().rematch = true;
    rules::Sound().Play(rules::Sounds().enter, 0);
  } else if (keyboard && key == vk::F1) {
    // A pause would stop the other machine's game too.
  } else {
    return Match().over != 0;  // after the match only Return and Escape mean anything
  }
  return true;
}

bool NetHostChose(int32_t gameLevel) {
  if (!Net().session || !Net().hosting) return false;
  Net().start = net::MatchSettings{static_cast<uint8_t>(gameLevel),
                                   static_cast<uint8_t>(Match().players[0].jamaRate),
                                   static_cast<uint8_t>(Match().players[1].jamaRate), 1};
  return true;
}

bool NetHostBacksOut() {
  if (!Net().session || !Net().hosting) return false;
  Net().leave = true;
  return true;
}

void NetStartHost(uint16_t port) { Net().hostOn = port; }

void NetStartJoin(const std::string& address) {
  rules::Config().NetLastHost = address;
  Net().joinAt = address;
}

void NetShutDown() {
  if (Net().session) Net().session->Leave();
  Close();
}

}  // namespace velmora::menus
