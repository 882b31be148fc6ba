// Layouts, after the type byte (little-endian):
//   Hello      u32 protocol, u8 n, n version characters (printable ASCII, n <= 32)
//   Start      u32 match, u8 gameLevel (0..4), u8 host jama rate, u8 guest jama rate (0..5),
//              u8 speed (1..64)
//   Board      the board frame, to the end of the packet
//   Jama       u32 batch (>= 1), u32 amount (1 .. most one resolution makes)
//   TopOut     u32 match time in ms
//   Ping, Pong u32 stamp
//   TopOutSeen, Finished, Ready, Leave: nothing
#include "net/protocol.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "rules/board_wire.h"
#include "rules/game_state.h"

#ifndef VELMORA_VERSION
// Used when the build sets no version. Both machines compare this text in the handshake, so
// differing values cannot play together.
#define VELMORA_VERSION "1.0"
#endif

namespace velmora::net {

using rules::PutU32;
using rules::PutU8;

const char* GameVersion() { return VELMORA_VERSION; }

void EncodeMessage(const Message& m, std::vector<uint8_t>& out) {
  PutU8(out, static_cast<uint8_t>(m.type));
  switch (m.type) {
    case MessageType::Hello:
      PutU32(out, m.protocol);
      // Length byte and copied text use the same cut, so they agree even for an overlong version.
      // Version "1.0" under protocol 1 becomes 'H', 1 0 0 0, 3, '1' '.' '0': nine bytes.
      PutU8(out, static_cast<uint8_t>(std::min(m.version.size(), kMaxVersionLength)));
      out.insert(out.end(), m.version.begin(),
                 m.version.begin() + std::min(m.version.size(), kMaxVersionLength));
      break;
    case MessageType::Start:
      PutU32(out, m.match);
      PutU8(out, m.gameLevel);
      PutU8(out, m.hostJamaRate);
      PutU8(out, m.guestJamaRate);
      PutU8(out, m.speed);
      break;
    case MessageType::Board:
      // Carries no length of its own; the packet's end marks the frame's end.
      out.insert(out.end(), m.frame.begin(), m.frame.end());
      break;
    case MessageType::Jama:
      PutU32(out, m.batch);
      PutU32(out, static_cast<uint32_t>(m.amount));
      break;
    case MessageType::TopOut:
      PutU32(out, m.matchMs);
      break;
    case MessageType::Ping:
    case MessageType::Pong:
      PutU32(out, m.stamp);
      break;
    case MessageType::TopOutSeen:
    case MessageType::Finished:
    case MessageType::Ready:
    case MessageType::Leave:
      break;
  }
}

// On false, m may be partly filled and must not be used.
bool DecodeMessage(std::span<const uint8_t> bytes, Message& m) {
  if (bytes.empty() || bytes.size() > kMaxMessageSize) return false;
  rules::WireReader in(bytes);
  uint8_t type = 0;
  in.U8(type);
  // Clears a reused message, so no field survives from an earlier packet.
  m = Message{};
  m.type = static_cast<MessageType>(type);
  switch (m.type) {
    case MessageType::Hello: {
      uint8_t n;
      // The count must equal exactly what remains, which rules out both short and trailing bytes
      // and keeps the subspan below in range.
      if (!in.U32(m.protocol) || !in.U8(n) || n > kMaxVersionLength || in.Left() != n) {
        return false;
      }
      for (uint8_t c : bytes.subspan(bytes.size() - n)) {
        // Printable ASCII only, because the text can end up in a message on screen.
        if (c < 0x20 || c > 0x7E) return false;
        m.version.push_back(static_cast<char>(c));
      }
      return true;
    }
    case MessageType::Start:
      // Reads run left to right and stop at the first failure, so the range checks see just values
      // that were really read.
      return in.U32(m.match) && in.U8(m.gameLevel) && in.U8(m.hostJamaRate) &&
             in.U8(m.guestJamaRate) && in.U8(m.speed) && in.Left() == 0 && m.match >= 1 &&
             m.gameLevel < rules::kGameLevelCount && m.hostJamaRate <= 5 && m.guestJamaRate <= 5 &&
             m.speed >= 1 && m.speed <= kMaxSpeed;
    case MessageType::Board:
      if (in.Left() == 0) return false;
      // Skips the type byte. The contents are checked later by rules::ApplyFrame.
      m.frame.assign(bytes.begin() + 1, bytes.end());
      return true;
    case MessageType::Jama: {
      uint32_t amount;
      if (!in.U32(m.batch) || !in.U32(amount) || in.Left() != 0) return false;
      // Compared while still unsigned, so a huge value such as 0xFFFFFFFF is refused here instead
      // of turning negative in the cast.
      if (m.batch == 0 || amount == 0 ||
          amount > static_cast<uint32_t>(rules::MaxJamaPerResolution())) {
        return false;
      }
      m.amount = static_cast<int32_t>(amount);
      return true;
    }
    case MessageType::TopOut:
      return in.U32(m.matchMs) && in.Left() == 0;
    case MessageType::Ping:
    case MessageType::Pong:
      return in.U32(m.stamp) && in.Left() == 0;
    case MessageType::TopOutSeen:
    case MessageType::Finished:
    case MessageType::Ready:
    case MessageType::Leave:
      return in.Left() == 0;
  }
  // Reached by a type byte that matches no message.
  return false;
}

// Writes host and port even when it returns false, so callers should use them only on true.
bool ParseAddress(const std::string& text, uint16_t defaultPort, std::string& host,
                  uint16_t& port) {
  const size_t colon = text.rfind(':');
  // Without a colon, npos makes this the whole text. "::1" splits at its last colon, leaving ":"
  // as host, which the character check refuses.
  host = text.substr(0, colon);
  port = defaultPort;
  // 253 characters is the longest a DNS name can be in text.
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  }
  if (colon == std::string::npos) return true;
  const std::string digits = text.substr(colon + 1);
  unsigned value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end test refuses trailing characters as in "80x". An empty number ("HOST:") or one too big
  // for unsigned fails through ec, and 70000 fails the range.
  if (ec != std::errc() || end != digits.data() + digits.size() || value < 1 || value > 65535) {
    return false;
  }
  port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace velmora::net
