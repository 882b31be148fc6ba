// The messages of an online match between two machines, and their bounds-checked decoder.
//
// Every message is one reliable, ordered packet whose first byte names it. Board frames carry
// the board codec of rules/board_wire.h. The decoder treats every byte as outside input: a
// message that fails a check is refused whole (DecodeMessage returns false) and the caller
// counts it; nothing a peer sends reaches a file, a setting or this machine's board beyond the
// jama it may send.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora::net {

constexpr uint16_t kDefaultPort = 28710;
// Raised whenever a message changes meaning; both machines must run the same one.
constexpr uint32_t kProtocolVersion = 1;
constexpr size_t kMaxVersionLength = 32;
// Nothing a real peer sends comes near this; a bigger packet is refused unread.
constexpr size_t kMaxMessageSize = 2048;
constexpr uint8_t kMaxSpeed = 64;

// The version of this build of the game, as the handshake names it.
const char* GameVersion();

enum class MessageType : uint8_t {
  Hello = 'H',       // protocol and game version, sent by both on connecting
  Start = 'S',       // host: a match starts with these settings
  Board = 'B',       // a board frame of the sender's board
  Jama = 'J',        // one numbered batch of jama for the receiver's board
  TopOut = 'T',      // the sender's board topped out at this match time
  TopOutSeen = 'A',  // the sender saw the receiver's top-out while its own board still played
  Finished = 'F',    // the sender's board is final and its last frame sent
  Ready = 'R',       // the sender wants a rematch
  Leave = 'L',       // the sender left (Escape); the receiver wins a match under way
  Ping = 'P',        // keep-alive with the sender's stamp
  Pong = 'O',        // the stamp of a ping, sent back
};

struct Message {
  MessageType type = MessageType::Ping;
  // Hello
  uint32_t protocol = 0;
  std::string version;
  // Start
  uint32_t match = 0;  // 1 for the first match of a session, then one more per rematch
  uint8_t gameLevel = 0;
  uint8_t hostJamaRate = 3;
  uint8_t guestJamaRate = 3;
  uint8_t speed = 1;  // clock factor of headless matches; 1 in the game
  // Jama
  uint32_t batch = 0;  // 1, 2, 3 ... within a match
  int32_t amount = 0;  // 1 .. rules::MaxJamaPerResolution()
  // TopOut
  uint32_t matchMs = 0;
  // Ping / Pong
  uint32_t stamp = 0;
  // Board: the frame's bytes, decoded by the receiver's board stream
  std::vector<uint8_t> frame;
};

// Appends the encoded message to out.
void EncodeMessage(const Message& message, std::vector<uint8_t>& out);

// Decodes one whole packet; false when it is not a well-formed message within every bound
// (a board frame's own contents are checked by its stream).
bool DecodeMessage(std::span<const uint8_t> bytes, Message& message);

// An address as a player types it: "HOST" or "HOST:PORT" (PORT 1..65535), the host a name or
// dotted address of letters, digits, dots and dashes. False when it is neither.
bool ParseAddress(const std::string& text, uint16_t defaultPort, std::string& host, uint16_t& port);

}  // namespace velmora::net
