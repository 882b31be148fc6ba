// Shared set-up of the computer player's tests, each in a fresh game: a simulated clock that the
// match clock follows, and a few helpers to lay out boards and pairs.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "cp/cp_state.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/sim_clock.h"
#include "rules/game_state.h"

namespace velmora::testing {

struct Cell {
  int x, h, z;
  int32_t kind;
};

class CpTest : public ::testing::Test {
 protected:
  explicit CpTest(uint32_t start = 100000) : clock_(start) {}
  void SetUp() override {
    platform::SetGameClock(&clock_);
    rules::Match().random.Seed(1);
    rules::Match().versus = 1;
    rules::Match().opponent = 4;
    rules::Match().now = clock_.Now();
  }
  void TearDown() override { platform::SetGameClock(nullptr); }

  rules::PlayerState& Player(int p = 1) { return rules::Match().players[p]; }
  cp::CpState& Cp(int p = 1) { return rules::Match().players[p].cp; }
  platform::RandomStream& Random() { return rules::Match().random; }

  // Moves the game clock and the match clock on together (the computer player reads the match's).
  void Advance(uint32_t ms) {
    clock_.Advance(ms);
    rules::Match().now = clock_.Now();
  }

  void Fill(std::initializer_list<Cell> cells, int p = 1) {
    for (const Cell& c : cells) Player(p).board.cells[c.x][c.h][c.z] = c.kind;
  }
  // Fills column (x, z) from the floor up to (not including) level top.
  void FillColumn(int x, int z, int top, int32_t kind, int p = 1) {
    for (int h = 0; h < top; ++h) Player(p).board.cells[x][h][z] = kind;
  }
  void SetPair(rules::PieceBlock b0, rules::PieceBlock b1, int32_t c0 = rules::Red,
               int32_t c1 = rules::Green, int p = 1) {
    rules::Piece& piece = Player(p).piece;
    piece.block[0] = b0;
    piece.block[1] = b1;
    piece.landed[0] = piece.landed[1] = 0;
    piece.colour[0] = c0;
    piece.colour[1] = c1;
  }

  platform::SimClock clock_;
};

}  // namespace velmora::testing
