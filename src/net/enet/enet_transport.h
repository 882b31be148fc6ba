// The session's transport on ENet: one reliable, ordered channel to one peer over UDP.
//
// A hosting transport listens on a port of every IPv4 address of this machine and takes one
// guest at a time (a second one is refused while the first is connected); a joining transport
// connects to one host. Everything runs on the thread that calls Poll (the main thread of the
// game), with no thread of its own: ENet is serviced inside Poll without waiting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/session.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace velmora::net {

class EnetTransport final : public Transport {
 public:
  // Null with error set when the port cannot be opened or the host name not resolved.
  // bindAddress empty: every address of this machine.
  static std::unique_ptr<EnetTransport> Host(uint16_t port, std::string& error,
                                             const std::string& bindAddress = "");
  static std::unique_ptr<EnetTransport> Join(const std::string& host, uint16_t port,
                                             std::string& error);
  ~EnetTransport() override;
  EnetTransport(const EnetTransport&) = delete;
  EnetTransport& operator=(const EnetTransport&) = delete;

  bool Poll(Event& event) override;
  void Send(std::span<const uint8_t> bytes) override;
  void Close(bool flush) override;

  // The port a hosting transport listens on.
  uint16_t Port() const { return port_; }

 private:
  EnetTransport() = default;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  uint16_t port_ = 0;
  bool closed_ = false;
};

// The IPv4 addresses of this machine other than the loopback, as a friend would type them.
std::vector<std::string> LocalAddresses();

}  // namespace velmora::net
