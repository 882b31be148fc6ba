// The online match's costs on the loopback, with two sessions over real ENet transports in this
// process: the main thread's time per frame for the network (one side sending its board, the
// other receiving and showing it), and the time from a block landing on one side until the other
// side shows it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "net/enet/enet_transport.h"
#include "net/session.h"
#include "platform/real_clock.h"
#include "rules/board_wire.h"
#include "rules/game_state.h"
#include "shell/game.h"

namespace {

using namespace velmora;

// The match side of the game without its match steps: board p is captured and board 1 - p shows
// what arrives, as the game's own side does.
class BoardSide final : public net::GameSide {
 public:
  explicit BoardSide(int p) : p_(p) {}
  void StartMatch(const net::MatchSettings&, bool) override {}
  void Poll(net::LocalEvents& events, bool wantView) override {
    if (!wantView) return;
    events.view = rules::CaptureView(rules::Match().players[p_], net::SessionClockMs());
  }
  void ShowRemote(const rules::BoardView& view) override {
    rules::ShowView(view, net::SessionClockMs(), rules::Match().players[1 - p_]);
    shown = view;
  }
  void AddJama(int32_t) override {}
  std::optional<uint32_t> Freeze() override { return std::nullopt; }
  void EndMatch(int32_t) override {}
  void Leave() override {}
  rules::BoardView shown;

 private:
  int p_;
};

// A host and a guest connected on the loopback and playing a match.
struct Pair {
  BoardSide hostSide{0}, guestSide{1};
  std::unique_ptr<net::EnetTransport> hostEnd, guestEnd;
  std::unique_ptr<net::Session> host, guest;

  bool Connect(uint16_t port) {
    std::string error;
    hostEnd = net::EnetTransport::Host(port, error, "127.0.0.1");
    guestEnd = net::EnetTransport::Join("127.0.0.1", port, error);
    if (!hostEnd || !guestEnd) return false;
    host = std::make_unique<net::Session>(*hostEnd, hostSide, true);
    guest = std::make_unique<net::Session>(*guestEnd, guestSide, false);
    const uint32_t begin = net::SessionClockMs();
    while (net::SessionClockMs() - begin < 3000) {
      Update();
      if (host->GetPhase() == net::Phase::Lobby) host->HostStart(net::MatchSettings{});
      if (guest->GetPhase() == net::Phase::Playing && host->GetPhase() == net::Phase::Playing) {
        return true;
      }
    }
    return false;
  }
  void Update() {
    const uint32_t now = net::SessionClockMs();
    host->Update(now);
    guest->Update(now);
  }
};

void FillBoard(rules::PlayerState& player) {
  for (int x = 0; x < 3; ++x)
    for (int z = 0; z < 3; ++z)
      for (int h = 0; h < 6 + x + z; ++h) player.board.cells[x][h][z] = (x + h + z) % 8 + 1;
}

// One frame of both sides' sessions while the host's pair moves every frame and a block lands
// every tenth: the network's share of the main thread's frame (both directions counted).
void BM_NetFrameMainThread(benchmark::State& state) {
  velmora::shell::Game game;  // a fresh game, as the program starts
  FillBoard(rules::Match().players[0]);
  Pair pair;
  if (!pair.Connect(28790)) return state.SkipWithError("no loopback connection");
  int frame = 0;
  uint64_t sent = pair.host->Stats().bytesSent;
  for (auto _ : state) {
    {
      rules::PlayerState& p = rules::Match().players[0];
      p.piece.block[0].x = p.piece.block[1].x = frame % 2;
      if (frame % 10 == 0) p.board.cells[2][18][frame / 10 % 3] ^= rules::Red;
      p.camera.eye.x += 0.01f;
    }
    ++frame;
    pair.Update();
  }
  state.counters["bytes_per_frame"] = benchmark::Counter(
      static_cast<double>(pair.host->Stats().bytesSent - sent) / static_cast<double>(frame));
}
BENCHMARK(BM_NetFrameMainThread)->Unit(benchmark::kMicrosecond);

// From a block landing on the host's board to the guest showing it, both updating as fast as a
// frame loop would (no relay: the loopback's own delay).
void BM_NetDropToDisplay(benchmark::State& state) {
  velmora::shell::Game game;  // a fresh game, as the program starts
  FillBoard(rules::Match().players[0]);
  Pair pair;
  if (!pair.Connect(28791)) return state.SkipWithError("no loopback connection");
  uint8_t kind = rules::Red;
  for (auto _ : state) {
    kind = kind == rules::Red ? rules::Blue : rules::Red;
    const auto begin = std::chrono::steady_clock::now();
    rules::Match().players[0].board.cells[1][17][1] = kind;
    for (int i = 0; i < 100000 && pair.guestSide.shown.cells[1][17][1] != kind; ++i) pair.Update();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
}
BENCHMARK(BM_NetDropToDisplay)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
