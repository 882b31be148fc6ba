// Online versus from the player's side: the "NET MODE" screens (HOST or JOIN, the wait for a
// guest with this machine's addresses and port, the address entry, the wait for the host's
// choices), the session's run on every idle pass, and what the in-game keys mean online.
//
// Main thread only. The key handlers only note what the player asked; NetUpdate, called on every
// idle pass, does it (making or closing the connection, starting and leaving matches).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/session.h"

namespace velmora::menus {

// What the program gives the net screens: the transports (the ENet back end lies above this
// layer) and this machine's addresses for the host screen.
struct NetBackend {
  std::function<std::unique_ptr<net::Transport>(uint16_t port, std::string& error)> host;
  std::function<std::unique_ptr<net::Transport>(const std::string& host, uint16_t port,
                                                std::string& error)>
      join;
  std::function<std::vector<std::string>()> addresses;
};
void SetNetBackend(NetBackend backend);

// Runs the session, once per idle pass, and puts up the screens it leads to: the host's choices,
// the match it starts, the net screens or the title when it ends. The net screens themselves
// are made through screens.h.
void NetUpdate();

// An online match under way or over on screen.
bool NetMatchOnScreen();
// In-game keys of an online match: F1 does nothing, Escape leaves (the opponent wins), and once
// the match is over Return asks for a rematch. True when the key was the net's.
bool NetGameKey(int32_t key, bool keyboard);

// The host's choices are made (Return on the game level list while hosting): the match starts.
// False when no session is hosting.
bool NetHostChose(int32_t gameLevel);
// Escape on the host's jama-rate screen: leaves the session. False when not hosting.
bool NetHostBacksOut();

// From the command line: host on port, or join "HOST[:PORT]" (the port from config.ini when
// none is given). Called once after start-up.
void NetStartHost(uint16_t port);
void NetStartJoin(const std::string& address);

// Closes any session (shutdown, tests).
void NetShutDown();

}  // namespace velmora::menus
