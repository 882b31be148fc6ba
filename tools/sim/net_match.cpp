#include "sim/net_match.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "net/enet/enet_transport.h"
#include "net/match_side.h"
#include "net/session.h"
#include "platform/clock.h"
#include "platform/owned.h"
#include "platform/real_clock.h"
#include "rules/board_wire.h"
#include "rules/game_state.h"
#include "rules/match_flow.h"
#include "rules/records.h"

namespace velmora::tools {

namespace {

constexpr auto kLoopSleep = std::chrono::milliseconds(2);

// FNV-1a over the parts of a view that stay put once a board is final (its times do not).
uint64_t Hash(const rules::BoardView& v) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&h](const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  };
  add(&v.cells, sizeof v.cells);
  add(&v.deleteMark, sizeof v.deleteMark);
  add(&v.piece, sizeof v.piece);
  add(&v.queue, sizeof v.queue);
  add(&v.camera, sizeof v.camera);
  // Copied into one int32_t array, the counters are hashed in a fixed order and width with no
  // padding between them.
  const int32_t counters[] = {v.level, v.chainCount, v.chainDeleted, v.pendingJama, v.jamaFalling};
  add(counters, sizeof counters);
  return h;
}

std::string MatchLine(const NetOptions& o, const net::Session& s, uint32_t seconds10) {
  const net::SessionStats& st = s.Stats();
  uint64_t local = 0, shown = 0;
  local = Hash(rules::CaptureView(rules::Match().players[0], platform::Now()));
  shown = Hash(rules::CaptureView(rules::Match().players[1], platform::Now()));
  const char* winner = s.Winner() < 0 ? "none" : (s.Winner() == 0) == o.host ? "host" : "guest";
  const double secs = seconds10 > 0 ? seconds10 / 10.0 : 0.1;
  char line[400];
  std::snprintf(line, sizeof line,
                "role=%s winner=%s jama-sent=%d/%d jama-received=%d/%d out-bytes-per-s=%.0f "
                "in-bytes-per-s=%.0f frames=%d bad=%d rtt-ms=%" PRIu32 " board=%016" PRIx64
                " shown=%016" PRIx64 "\n",
                o.host ? "host" : "guest", winner, st.jamaBatchesSent, st.jamaBlocksSent,
                st.jamaBatchesReceived, st.jamaBlocksReceived, st.bytesSent / secs,
                st.bytesReceived / secs, st.framesSent, st.badMessages, s.RoundTripMs(), local,
                shown);
  return line;
}

// Malformed messages of every kind the decoder refuses: cut short, too long, out of range.
std::vector<uint8_t> BadMessage(int i) {
  switch (i % 6) {
    case 0:
      return {'J', 1, 0};
    case 1:
      return std::vector<uint8_t>(net::kMaxMessageSize + 100, 'B');
    case 2:
      return {'J', 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    case 3:
      return {'B', 'K', 1, 0, 0, 0, 0, 0, 0, 0, 127, 0x99};
    case 4:
      return {'S', 1, 0, 0, 0, 9, 3, 3, 1};
    default:
      return {0xEE, 1, 2, 3};
  }
}

}  // namespace

std::string RunNetMatch(const NetOptions& o, int& status) {
  status = 1;
  std::string error;
  std::unique_ptr<net::EnetTransport> transport =
      o.host ? net::EnetTransport::Host(o.port, error, o.address)
             : net::EnetTransport::Join(o.address, o.port, error);
  if (!transport) return "end=" + error + "\n";

  std::unique_ptr<platform::RealClock> clock = std::make_unique<platform::RealClock>(o.speed);
  platform::SetGameClock(clock.get());
  // The session's matches start as the program does: the running game's rules records afresh.
  platform::Installed<rules::Records>::Renew();
  rules::Match().random.Seed(o.seed);
  std::string out;
  {
    net::MatchSide side(o.level);
    net::Session session(*transport, side, o.host);
    const net::MatchSettings settings{static_cast<uint8_t>(o.gameLevel), 3, 3,
                                      static_cast<uint8_t>(o.speed)};
    const uint32_t begin = net::SessionClockMs();
    uint32_t matchBegin = begin;
    int played = 0;
    int badSent = 0;
    bool lineDone = false;
    while (net::SessionClockMs() - begin < o.limitMs) {
      const uint32_t now = net::SessionClockMs();
      session.Update(now);
      // The match plays its ticks on this thread, as the game's main loop does.
      if (rules::AppScreen().load() == rules::Playing)
        rules::RunDueSteps(platform::Now(), [] { return rules::TickCommands{}; });
      const net::Phase phase = session.GetPhase();
      // A match both sides have finished gets its line, even when the session ended with it.
      const bool settled = phase != net::Phase::Playing && session.BothFinished();
      if (settled && !lineDone) {
        out += MatchLine(o, session, (now - matchBegin) / 100);
        lineDone = true;
        ++played;
        // The host decides how many matches there are and leaves after the last, once the
        // guest has its result too (it asks for the next match); the guest always asks for the
        // next one and ends when the host has left.
        if (!o.host || played < o.matches) session.WantRematch();
        matchBegin = now;
      }
      if (o.host && played >= o.matches && lineDone &&
          (session.PeerWantsRematch() || now - matchBegin > net::kTimeoutMs)) {
        status = 0;
        break;
      }
      if (phase == net::Phase::Ended) break;
      if (phase == net::Phase::Playing && badSent < o.badMessages) {
        transport->Send(BadMessage(badSent++));
      }
      if (phase == net::Phase::Playing) {
        if (session.Settings().speed != o.speed) {
          out += "end=SPEED MISMATCH: THIS SIDE " + std::to_string(o.speed) + ", HOST " +
                 std::to_string(session.Settings().speed) + "\n";
          break;
        }
        lineDone = false;
      }
      if (o.host && phase == net::Phase::Lobby) {
        session.HostStart(settings);
        matchBegin = now;
      }
      std::this_thread::sleep_for(kLoopSleep);
    }
    if (session.GetPhase() == net::Phase::Ended) {
      const bool hostDone = !o.host && lineDone && session.OpponentLeft();
      if (!hostDone) out += "end=" + session.EndReason() + "\n";
      status = hostDone ? 0 : 1;
    } else if (status != 0) {
      out += "end=TIME LIMIT\n";
    }
    session.Leave();
  }
  platform::SetGameClock(nullptr);
  return out;
}

}  // namespace velmora::tools
