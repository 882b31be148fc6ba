// What the net screens keep of an online session while it lasts (menus::Records holds it), and
// the back end the program installs for it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menus/net_play.h"
#include "net/match_side.h"
#include "net/session.h"

namespace velmora::menus {

struct NetPlay {
  NetBackend backend;
  std::unique_ptr<net::Transport> transport;
  std::unique_ptr<net::MatchSide> side;
  std::unique_ptr<net::Session> session;
  bool hosting = false;
  uint16_t port = 0;
  std::vector<std::string> addresses;
  std::string address;  // the JOIN screen's text
  std::string notice;   // shown on the net screens
  // Asked for by the keys, done by NetUpdate.
  bool leave = false, rematch = false;
  std::optional<net::MatchSettings> start;
  std::optional<uint16_t> hostOn;
  std::optional<std::string> joinAt;
  uint32_t endAt = 0;  // an ended session's notice is up until then (real ms), 0: none
};

}  // namespace velmora::menus
