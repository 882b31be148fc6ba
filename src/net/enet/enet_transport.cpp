/*
 * Carries packets between this machine and one peer over ENet. Host and Join build a transport or
 * return null with an error text; the caller then polls it for one event per call and sends whole
 * packets. ENet is serviced inside Poll and during a flushing Close. A non-null peer_ is the one
 * connection in use or being set up, and closed_ turns Poll and Send into no-ops once Close has
 * run.
 */
#include "net/enet/enet_transport.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <mutex>

#include "net/protocol.h"

namespace velmora::net {

namespace {

// How long the peer may stay silent before ENet gives up on it; the session's own time-out
// (5 s) comes first and names it.
constexpr enet_uint32 kEnetTimeoutMs = 6000;
// ENet judges silence by reliable commands left unanswered, so an idle line needs pings for a dead
// peer to be noticed.
constexpr enet_uint32 kEnetPingMs = 250;
// How long closing waits for the peer to take the last messages and the disconnect.
constexpr enet_uint32 kCloseWaitMs = 1000;

// The library is started once per process whatever the number of transports; a failed start is
// remembered and not tried again.
bool Initialised() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = enet_initialize() == 0;
    if (ok) std::atexit(enet_deinitialize);
  });
  return ok;
}

void ConfigurePeer(ENetPeer* peer) {
  // Zero takes ENet's default retry limit. Minimum and maximum are equal, so the time alone
  // decides when the peer is dropped.
  enet_peer_timeout(peer, 0, kEnetTimeoutMs, kEnetTimeoutMs);
  enet_peer_ping_interval(peer, kEnetPingMs);
}

}  // namespace

std::unique_ptr<EnetTransport> EnetTransport::Host(uint16_t port, std::string& error,
                                                   const std::string& bindAddress) {
  if (!Initialised()) return error = "THE NETWORK LIBRARY DID NOT START", nullptr;
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  // Takes a numeric address and does no name lookup, unlike Join.
  if (!bindAddress.empty() && enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) {
    return error = "BAD ADDRESS " + bindAddress, nullptr;
  }
  address.port = port;
  std::unique_ptr<EnetTransport> t(new EnetTransport);
  // One peer slot, one channel, and no bandwidth limit in either direction.
  t->host_ = enet_host_create(&address, 1, 1, 0, 0);
  if (t->host_ == nullptr) return error = "PORT " + std::to_string(port) + " IS IN USE", nullptr;
  t->port_ = port;
  return t;
}

std::unique_ptr<EnetTransport> EnetTransport::Join(const std::string& host, uint16_t port,
                                                   std::string& error) {
  if (!Initialised()) return error = "THE NETWORK LIBRARY DID NOT START", nullptr;
  ENetAddress address{};
  // May look the name up in DNS, which blocks the caller until it is answered.
  if (enet_address_set_host(&address, host.c_str()) != 0) {
    return error = "UNKNOWN HOST " + host, nullptr;
  }
  address.port = port;
  std::unique_ptr<EnetTransport> t(new EnetTransport);
  t->host_ = enet_host_create(nullptr, 1, 1, 0, 0);
  if (t->host_ == nullptr) return error = "NO NETWORK SOCKET", nullptr;
  // This just begins the connection. Success shows up later as a Connected event from Poll,
  // failure as Disconnected.
  t->peer_ = enet_host_connect(t->host_, &address, 1, 0);
  if (t->peer_ == nullptr) return error = "NO NETWORK SOCKET", nullptr;
  ConfigurePeer(t->peer_);
  t->port_ = port;
  return t;
}

// May block for up to kCloseWaitMs if nobody has called Close before. The host goes last because
// the peer lives inside it.
EnetTransport::~EnetTransport() {
  Close(true);
  if (host_ != nullptr) enet_host_destroy(host_);
}

bool EnetTransport::Poll(Event& event) {
  if (host_ == nullptr || closed_) return false;
  ENetEvent e;
  while (enet_host_service(host_, &e, 0) > 0) {
    switch (e.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // A joining transport already holds this peer from enet_host_connect, so its own connect
        // event passes the test.
        if (peer_ != nullptr && e.peer != peer_) {
          enet_peer_disconnect_now(e.peer, 0);  // one guest at a time
          continue;
        }
        peer_ = e.peer;
        ConfigurePeer(peer_);
        event = Event{EventType::Connected, {}};
        return true;
      case ENET_EVENT_TYPE_RECEIVE:
        if (e.peer != peer_) {
          // A received packet belongs to the receiver, so each path through this case has to
          // destroy it.
          enet_packet_destroy(e.packet);
          continue;
        }
        // An oversized packet is handed on empty, so the session counts it as bad unread.
        event = Event{EventType::Received, {}};
        if (e.packet->dataLength <= kMaxMessageSize) {
          event.bytes.assign(e.packet->data, e.packet->data + e.packet->dataLength);
        }
        enet_packet_destroy(e.packet);
        return true;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (e.peer != peer_) continue;
        // From here Send does nothing, and a hosting transport can take the next guest.
        peer_ = nullptr;
        event = Event{EventType::Disconnected, {}};
        return true;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  return false;
}

void EnetTransport::Send(std::span<const uint8_t> bytes) {
  if (peer_ == nullptr || closed_) return;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  // ENet owns the packet once it is queued. A refused one, for example while a join is still
  // connecting, stays ours to free.
  if (packet != nullptr && enet_peer_send(peer_, 0, packet) != 0) enet_packet_destroy(packet);
  // Puts the packet on the wire now instead of at the next Poll.
  enet_host_flush(host_);
}

void EnetTransport::Close(bool flush) {
  if (closed_ || host_ == nullptr) return;
  // Set before the wait below, so a second Close, such as the destructor's, returns at once.
  closed_ = true;
  if (peer_ == nullptr) return;
  if (!flush) {
    // Drops the connection locally without telling the peer, hence no wait.
    enet_peer_reset(peer_);
    peer_ = nullptr;
    return;
  }
  // The last messages go out before the disconnect; the wait is bounded.
  enet_peer_disconnect_later(peer_, 0);
  ENetEvent e;
  const enet_uint32 until = enet_time_get() + kCloseWaitMs;
  // ENet sends and resends just while it is serviced, so the loop keeps it running in steps of up
  // to 10 ms. Packets that still arrive are thrown away.
  while (enet_time_get() < until && enet_host_service(host_, &e, 10) >= 0) {
    if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    if (e.type == ENET_EVENT_TYPE_DISCONNECT && e.peer == peer_) break;
  }
  enet_peer_reset(peer_);
  peer_ = nullptr;
}

// Returns an empty list when the interfaces cannot be read.
std::vector<std::string> LocalAddresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    // An interface may have no address at all, so the null test has to come before the family is
    // read.
    if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
    char text[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) == nullptr) continue;
    if (std::find(out.begin(), out.end(), text) == out.end()) out.emplace_back(text);
  }
  freeifaddrs(list);
  return out;
}

}  // namespace velmora::net
