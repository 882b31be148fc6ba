#include "rules/resolve.h"

#include <algorithm>
#include <cmath>

#include "rules/board.h"
#include "rules/services.h"

namespace velmora::rules {

namespace {

struct Cell3 {
  int x;
  int height;
  int z;
};

// The six face neighbours, in the order every flood and mark visits them.
constexpr Cell3 kNeighbours[6] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1},
                                  {1, 0, 0},  {0, 1, 0},  {0, 0, 1}};

template <typename F>
void ForEachCell(F&& f) {
  for (int x = 0; x < kBoardWidth; ++x)
    for (int h = 0; h < kBoardHeight; ++h)
      for (int z = 0; z < kBoardDepth; ++z) f(x, h, z);
}

template <typename F>
void ForEachNeighbour(int x, int h, int z, F&& f) {
  for (const Cell3& d : kNeighbours) {
    int nx = x + d.x, nh = h + d.height, nz = z + d.z;
    if (OnBoard(nx, nh, nz)) f(nx, nh, nz);
  }
}

// The cells one flood reached, in the order it reached them. An All cell joins once per flood
// (its flood bit stops a second visit), so a flood has at most one entry per cell.
struct FloodTrail {
  Cell3 cells[kCellCount];
  int count = 0;
};

void Flood(int32_t kind, int x, int height, int z, int32_t& counter, VisitBytes& visit,
           const Board& board, FloodTrail& trail) {
  ++counter;
  trail.cells[trail.count++] = Cell3{x, height, z};
  if (board.cells[x][height][z] == All) {
    visit[x][height][z] |= kVisitAllFlooding;
  } else {
    visit[x][height][z] = kVisitFlooding;
  }
  ForEachNeighbour(x, height, z, [&](int nx, int nh, int nz) {
    if (visit[nx][nh][nz] == 0 && board.cells[nx][nh][nz] == kind)
      Flood(kind, nx, nh, nz, counter, visit, board, trail);
  });
  ForEachNeighbour(x, height, z, [&](int nx, int nh, int nz) {
    if ((visit[nx][nh][nz] & kVisitAllFlooding) == 0 && board.cells[nx][nh][nz] == All)
      Flood(kind, nx, nh, nz, counter, visit, board, trail);
  });
}

// Ends one flood: its members become "to delete" or "stays" by the group's size; All cells keep
// a mark when any group they joined goes, and are free for the floods of other colours again.
// Only the flood's own cells can carry its marks, so only they are looked at.
void SettleFlood(VisitBytes& visit, const Board& board, const FloodTrail& trail, bool big) {
  for (int i = 0; i < trail.count; ++i) {
    const Cell3& c = trail.cells[i];
    uint8_t& v = visit[c.x][c.height][c.z];
    if (board.cells[c.x][c.height][c.z] == All) {
      if ((v & kVisitAllFlooding) != 0) {
        if (big) v |= kVisitAllDelete;
        v &= static_cast<uint8_t>(~kVisitAllFlooding);
      }
    } else if (v == kVisitFlooding) {
      v = big ? kVisitDelete : kVisitSmall;
    }
  }
}

// Searches the whole board for groups; true when at least one reaches minSize.
bool SearchGroups(MatchState& m, int p, VisitBytes& visit, int32_t minSize) {
  const Board& board = m.players[p].board;
  FloodTrail trail;
  bool big = false;
  ForEachCell([&](int x, int h, int z) {
    int32_t kind = board.cells[x][h][z];
    if (visit[x][h][z] != 0 || kind == Empty || kind == Jama) return;
    int32_t counter = 0;
    trail.count = 0;
    Flood(kind, x, h, z, counter, visit, board, trail);
    bool groupGoes = counter >= minSize;
    SettleFlood(visit, board, trail, groupGoes);
    big = big || groupGoes;
  });
  return big;
}

// Collects the cells of this pass's deletion: the members of big groups and the jama blocks
// that touch a deleted block by a face. Marks them in deleteMark and returns how many they are.
int32_t MarkDeletion(MatchState& m, int p, VisitBytes& visit, CellArray<uint8_t>& doomed) {
  PlayerState& player = m.players[p];
  const Board& board = player.board;
  doomed = {};
  ForEachCell([&](int x, int h, int z) {
    int32_t kind = board.cells[x][h][z];
    uint8_t v = visit[x][h][z];
    bool member = kind == All ? (v & kVisitAllDelete) != 0 : (kind != Jama && v == kVisitDelete);
    if (member) doomed[x][h][z] = 1;
  });
  ForEachCell([&](int x, int h, int z) {
    if (doomed[x][h][z] == 0 || board.cells[x][h][z] == Jama) return;
    ForEachNeighbour(x, h, z, [&](int nx, int nh, int nz) {
      if (board.cells[nx][nh][nz] == Jama && visit[nx][nh][nz] != kVisitDelete) {
        visit[nx][nh][nz] = kVisitDelete;
        doomed[nx][nh][nz] = 1;
      }
    });
  });
  int32_t n = 0;
  ForEachCell([&](int x, int h, int z) {
    if (doomed[x][h][z] == 0) return;
    player.deleteMark[x][h][z] |= 1;
    ++n;
  });
  return n;
}

int32_t ChainTerm(int32_t chain) {
  if (chain <= 1) return 0;
  if (chain == 2) return 8;
  if (chain == 3) return 16;
  if (chain == 4) return 32;
  return (chain - 3) * 32;
}

int32_t SizeTerm(int32_t n) {
  if (n <= 4) return 0;
  if (n <= 10) return n - 3;
  return 10;
}

// The variety term rewards deleting many different kinds in one resolution. Each block kind 1..8
// (the six colours, All and jama) is one flag; the flags of every block deleted so far in this
// resolution count, not only this pass's.
int32_t VarietyTerm(int32_t kinds) {
  if (kinds <= 0) return 3;
  if (kinds == 1) return 0;
  return 3 * (1 << (kinds - 1));
}

// Level-up and jama after the points of one deleting pass.
void ScorePass(MatchState& m, int p, int32_t n, uint32_t gain) {
  PlayerState& player = m.players[p];
  player.attackPoints += gain;
  if (m.versus == 0) m.score += gain;
  if (player.jamaRate > 0) GenerateJama(m, p);
  player.deleteAccum += n;
  if (player.deleteAccum > 20) {
    player.deleteAccum -= 20;
    if (m.versus == 0 && player.level < 19) {
      player.level += 1;
      player.levelUpTime = m.now;
    }
  }
}

bool BoardHasEmptyCell(const Board& board) {
  for (const auto& plane : board.cells)
    for (const auto& row : plane)
      for (int32_t kind : row)
        if (kind == Empty) return true;
  return false;
}

}  // namespace

uint32_t PassPoints(int32_t n, int32_t chain, int32_t kinds) {
  int32_t factor = ChainTerm(chain) + SizeTerm(n) + VarietyTerm(kinds);
  if (factor <= 0) factor = 1;
  return static_cast<uint32_t>(10 * n * factor);
}

void FloodGroup(MatchState& m, int32_t kind, int x, int height, int z, int32_t& counter, VisitBytes& visit,
                int p) {
  FloodTrail trail;
  Flood(kind, x, height, z, counter, visit, m.players[p].board, trail);
}

namespace {

bool SearchRound(MatchState& m, int p);
bool EndResolution(MatchState& m, int p);
bool DropNextJama(MatchState& m, int p);
bool WaitForJamaLanding(MatchState& m, int p);

bool Wait(MatchState& m, int p, BoardPhase phase, uint32_t ms) {
  m.run[p].phase = phase;
  m.run[p].due = m.now + ms;
  return false;
}

// The search at the top of each round of the resolution: marks this round's deletion and waits
// 700 ms with it shown, or, with nothing to delete, lets the board settle and ends.
bool SearchRound(MatchState& m, int p) {
  PlayerState& player = m.players[p];
  BoardRun& run = m.run[p];
  int32_t minSize = MinGroupSize(std::clamp(m.gameLevel, 0, kGameLevelCount - 1));
  VisitBytes visit;
  for (;;) {
    player.deleteMark = {};
    visit = {};
    if (SearchGroups(m, p, visit, minSize)) {
      if (run.firstDeletion != 0) {
        player.chainCount = 0;
        player.chainDeleted = 0;
        run.firstDeletion = 0;
      }
      run.anyDeleted = 1;
      int32_t n = MarkDeletion(m, p, visit, run.doomed);
      run.passDeleted = n;
      player.chainCount += 1;
      player.chainDeleted += n;
      player.lastDeleteTime = m.now;
      m.events.Push(Event::Effect(p, Sounds().del));
      Event pass = Event::Of(EventKind::DeletePass, p, n);
      pass.chain = player.chainCount;
      m.events.Push(pass);
      return Wait(m, p, BoardPhase::DeletePass, 700);
    }
    if (!CollapseBoard(m, p)) return EndResolution(m, p);
  }
}

// The marked blocks of the pass go and score; the board collapses and is searched again.
bool FinishDeletePass(MatchState& m, int p) {
  PlayerState& player = m.players[p];
  BoardRun& run = m.run[p];
  ForEachCell([&](int x, int h, int z) {
    if (run.doomed[x][h][z] == 0) return;
    int32_t kind = player.board.cells[x][h][z];
    if (kind >= Red && kind <= Jama) run.kindSeen[kind] = 1;
    player.board.cells[x][h][z] = Empty;
  });
  int32_t kinds = static_cast<int32_t>(std::count(run.kindSeen + 1, run.kindSeen + 9, 1));
  ScorePass(m, p, run.passDeleted, PassPoints(run.passDeleted, player.chainCount, kinds));
  if (CollapseBoard(m, p)) return SearchRound(m, p);
  return EndResolution(m, p);
}

void ClearColumns(BoardRun& run) {
  run.columnsCounted = 0;
  for (auto& row : run.columnUsed) std::fill(std::begin(row), std::end(row), uint8_t{0});
}

// Every column is used once before any gets a second block.
void CountColumn(BoardRun& run) {
  if (++run.columnsCounted == kBoardWidth * kBoardDepth) ClearColumns(run);
}

bool EndResolution(MatchState& m, int p) {
  PlayerState& player = m.players[p];
  BoardRun& run = m.run[p];
  player.deleteMark = {};
  if (run.anyDeleted != 0 || player.pendingJama <= 0) return true;
  // The waiting jama drops onto a board that deleted nothing.
  player.jamaFalling = 1;
  ClearColumns(run);
  run.jamaPlaced = 0;
  run.lastJamaArrive = 0;
  return DropNextJama(m, p);
}

bool DropNextJama(MatchState& m, int p) {
  PlayerState& player = m.players[p];
  BoardRun& run = m.run[p];
  Board& board = player.board;
  while (player.pendingJama > 0) {
    int x = 0, z = 0;
    do {
      x = m.random.Next() % kBoardWidth;
      z = m.random.Next() % kBoardDepth;
    } while (run.columnUsed[x][z] != 0);
    int h = LowestEmpty(board, x, z);
    if (h < kBoardHeight) {
      player.pendingJama -= 1;
      board.cells[x][h][z] = Jama;
      run.columnUsed[x][z] = 1;
      run.lastJamaArrive = m.now + static_cast<uint32_t>(kSpawnHeight - h) * 50u;
      player.arriveTime[x][h][z] = run.lastJamaArrive;
      run.jamaPlaced = 1;
      m.events.Push(Event::Effect(p, Sounds().jama));
      m.events.Push(Event::Of(EventKind::JamaDropped, p, 1));
      return Wait(m, p, BoardPhase::JamaBlock, 50);
    }
    if (!BoardHasEmptyCell(board)) break;
    run.columnUsed[x][z] = 1;
    CountColumn(run);
  }
  return WaitForJamaLanding(m, p);
}

bool WaitForJamaLanding(MatchState& m, int p) {
  BoardRun& run = m.run[p];
  if (run.jamaPlaced != 0 && static_cast<int32_t>(run.lastJamaArrive - m.now) > 0)
    return Wait(m, p, BoardPhase::JamaLanding, 10);
  m.players[p].jamaFalling = 0;
  return true;
}

}  // namespace

bool BeginResolution(MatchState& m, int p) {
  BoardRun& run = m.run[p];
  run.firstDeletion = 1;
  run.anyDeleted = 0;
  std::fill(std::begin(run.kindSeen), std::end(run.kindSeen), uint8_t{0});
  return SearchRound(m, p);
}

bool ContinueResolution(MatchState& m, int p) {
  BoardRun& run = m.run[p];
  switch (run.phase) {
    case BoardPhase::DeletePass:
      return FinishDeletePass(m, p);
    case BoardPhase::JamaBlock:
      CountColumn(run);
      return DropNextJama(m, p);
    case BoardPhase::JamaLanding:
      return WaitForJamaLanding(m, p);
    default:
      return true;
  }
}

bool CollapseBoard(MatchState& m, int p) {
  PlayerState& player = m.players[p];
  Board& board = player.board;
  uint32_t now = m.now;
  bool moved = false;
  for (int x = 0; x < kBoardWidth; ++x) {
    for (int h = 0; h < kBoardHeight - 1; ++h) {
      for (int z = 0; z < kBoardDepth; ++z) {
        if (board.cells[x][h][z] != Empty) continue;
        int k = h + 1;
        while (k < kBoardHeight && board.cells[x][k][z] == Empty) ++k;
        if (k == kBoardHeight) continue;
        board.cells[x][h][z] = board.cells[x][k][z];
        board.cells[x][k][z] = Empty;
        player.arriveTime[x][h][z] = now + static_cast<uint32_t>(k - h) * 50u;
        moved = true;
      }
    }
  }
  return moved;
}

void GenerateJama(MatchState& m, int p) {
  PlayerState& player = m.players[p];
  uint32_t points = player.attackPoints;
  int32_t amount = 0;
  if (m.versus == 0) {
    amount = static_cast<int32_t>(points / 150);
    if (amount < 1) return;
    player.attackPoints = points - 150u * static_cast<uint32_t>(amount);
  } else {
    double speed = 1.0 + std::clamp(player.level, 0, 19) / 10.0;
    double cost = 30.0 * (8 - std::clamp(player.jamaRate, 0, 5));
    amount = static_cast<int32_t>(points * speed / cost);
    if (amount < 1) return;
    double left = std::trunc(points - cost * amount / speed);
    player.attackPoints = left > 0.0 ? static_cast<uint32_t>(left) : 0u;
  }
  if (player.pendingJama >= 1) {
    if (amount > player.pendingJama) {
      amount -= player.pendingJama;
      player.pendingJama = 0;
    } else {
      player.pendingJama -= amount;
      amount = 0;
    }
  }
  if (amount > 0 && (m.online != 0 || m.versus != 0))
    m.events.Push(Event::Of(EventKind::JamaSent, p, amount));
  // Online, the session sends it to the other machine (it reads the event).
  if (m.online == 0 && m.versus != 0) m.players[1 - p].pendingJama += amount;
}

}  // namespace velmora::rules
