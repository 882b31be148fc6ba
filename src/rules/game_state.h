// The records of a match and the program-wide values that the match and the screens share.
//
// There is one MatchState for the running game, reused for every match. Player 0 is "1P";
// player 1 is "2P" or the computer player. A cell is addressed as (player, x, height, z): x and z
// are the horizontal axes (0..2), height is vertical (0 floor .. 19 top).
//
// The match is a value that steps: match_flow.h advances it one 5 ms tick at a time on the main
// thread, and everything a rule waits for (the start delay, a deleting pass, a jama block, the
// demo's restart) is a phase of its records with the tick it is due at. Nothing else touches it.
// The running game owns the match, the settings and the screen value (rules/records.h).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "cp/cp_state.h"
#include "platform/d3dx_math.h"
#include "platform/random.h"
#include "rules/events.h"

namespace velmora::rules {

constexpr int kBoardWidth = 3;
constexpr int kBoardHeight = 20;
constexpr int kBoardDepth = 3;
constexpr int kSpawnHeight = 19;
constexpr int kNextQueueLength = 5;
constexpr int kCellCount = kBoardWidth * kBoardHeight * kBoardDepth;

// Signed 32-bit block kinds as stored in the cells.
enum BlockKind : int32_t {
  Empty = 0,
  Red = 1,
  Green = 2,
  Blue = 3,
  Yellow = 4,
  Mizu = 5,  // pale blue
  White = 6,
  All = 7,   // all-colour block
  Jama = 8,  // garbage
};

// Game levels 0..4.
enum GameLevel : int32_t { Easy = 0, Normal = 1, Hard = 2, VeryHard = 3, Mania = 4 };
constexpr int kGameLevelCount = 5;
// Labels of the game levels, five fixed 16-byte zero-padded slots.
extern const char kGameLevelLabels[kGameLevelCount][16];
// MinGroupSize is stored as {-1, 0, 1, 2, 3}; 5 is added where it is used.
extern const int32_t kMinGroupSizeTable[kGameLevelCount];
inline int32_t MinGroupSize(int32_t gameLevel) { return kMinGroupSizeTable[gameLevel] + 5; }

// Which screen is up. The screens set it as they come and go (the match and every screen over it
// are Playing); the rules read it: a board ticks only while the match is on screen.
enum AppScreenValue : int32_t {
  Playing = 0,
  Title = 1,
  Options = 2,
  RankIn = 3,
  Ranking = 4,
  LevelSelect = 5,
  VersusSelect = 6,
  JamaRate = 7,
  HowToPlay = 8,     // the rules and controls page, from the title menu
  ReplayList = 9,    // the REPLAY screen
  ReplayWatch = 10,  // a replay being played
  NetMode = 11,   // "NET MODE": HOST or JOIN
  NetHost = 12,   // hosting: waiting for a guest
  NetJoin = 13,   // typing the host's address
  NetLobby = 14,  // joining: connecting, then waiting for the host's choices
};

// A board and its two per-cell side arrays, indexed [x][height][z] (linear x*60 + height*3 + z).
template <typename T>
using CellArray = std::array<std::array<std::array<T, kBoardDepth>, kBoardHeight>, kBoardWidth>;

struct Board {
  CellArray<int32_t> cells{};
};

struct PieceBlock {
  int32_t x = 0;
  int32_t height = 0;
  int32_t z = 0;
};

// The falling pair. Block 0 is the pivot of turns; only block 0 can be All.
struct Piece {
  PieceBlock block[2];
  uint8_t landed[2] = {0, 0};
  int32_t colour[2] = {Empty, Empty};
  uint32_t spawnTime = 0;
};

using NextQueue = std::array<Piece, kNextQueueLength>;

// A player's view: the eye turns around the target at a fixed distance. The defaults are the view
// every match starts with.
struct Camera {
  platform::Vec3 target{2.0f, 20.0f, 2.0f};
  platform::Vec3 eye{3.0f, 55.0f, -47.0f};
};

struct PlayerState {
  Board board;
  CellArray<uint32_t> arriveTime{};  // when the block in the cell finishes its drop animation
  CellArray<uint8_t> deleteMark{};   // bit 0: being deleted in the current resolution pass
                                     // (all clear outside a resolution)
  Piece piece;
  NextQueue queue;
  int32_t level = 0;
  uint32_t levelUpTime = 0;
  int32_t deleteAccum = 0;
  uint32_t attackPoints = 0;
  int32_t chainCount = 0;
  int32_t chainDeleted = 0;
  uint32_t lastDeleteTime = 0;
  int32_t pendingJama = 0;
  uint8_t jamaFalling = 0;
  uint32_t lastFallTime = 0;
  uint32_t lastLockTime = 0;
  Camera camera;
  int32_t jamaRate = 3;
  cp::CpState cp;  // the computer player's records for this board (used while it plays it)
};

// Where a board's run through its ticks stands: what its next due tick does. A board ticks every
// 5 ms once its start delay has passed; a lock that resolves the board hands the tick over to the
// resolution's phases until the board is settled, and the rest of that tick runs then.
enum class BoardPhase : uint8_t {
  Stopped,      // the board takes no ticks (no match, a board played elsewhere, or it has ended)
  StartDelay,   // waiting out the 2000 ms at the start, looked at every 10 ms
  Ticking,      // the 5 ms tick
  DeletePass,   // a deleting pass shows its marked blocks for 700 ms, then they go
  JamaBlock,    // a jama block has been placed; the next comes 50 ms later
  JamaLanding,  // the dropped jama is still falling; looked at every 10 ms until it lands
};

// The records of a board's run: its phase, the tick it is due at, and what a resolution under way
// carries from one of its phases to the next.
struct BoardRun {
  BoardPhase phase = BoardPhase::Stopped;
  uint32_t due = 0;
  // The fall step that locked the pair also landed its first block (single play rolls random jama
  // once the resolution is over).
  uint8_t firstLanding = 0;
  // The resolution.
  uint8_t firstDeletion = 1;
  uint8_t anyDeleted = 0;
  uint8_t kindSeen[9] = {};
  int32_t passDeleted = 0;    // blocks of the deleting pass under way
  CellArray<uint8_t> doomed{};  // cells of the deleting pass under way
  // The jama drop.
  uint8_t columnUsed[kBoardWidth][kBoardDepth] = {};
  int32_t columnsCounted = 0;
  uint8_t jamaPlaced = 0;
  uint32_t lastJamaArrive = 0;
};

struct MatchState {
  PlayerState players[2];
  uint8_t versus = 1;
  int32_t gameLevel = Normal;
  int32_t opponent = 0;
  uint32_t demoStart = 0;
  uint32_t matchStartTime = 0;
  uint8_t over = 0;
  uint32_t overTime = 0;
  int32_t winner = -1;
  uint8_t paused = 0;
  uint32_t pauseStartTime = 0;
  uint8_t tempoRaised = 0;
  uint32_t score = 0;
  uint32_t titleIdleStart = 0;
  platform::Vec3 cameraUp{0.0f, 1.0f, 0.0f};
  float cameraDistance = 0.0f;
  // Online versus (set by the network session before StartMatch, not reset by it): board 0 is
  // this machine's, board 1 shows the opponent's machine and takes no ticks here; jama and
  // top-outs are events of board 0 that the session sends to the other machine.
  uint8_t online = 0;
  // Online: the computer player (of level opponent) plays board 0, for headless matches.
  uint8_t cpPlaysLocal = 0;
  // Online: board 0 has topped out and waits until both machines agree on the winner.
  uint8_t awaitingResult = 0;
  // Counts the matches started on these records: a watcher tells one match from the next by it
  // (the start time moves on when a versus match is paused).
  uint32_t serial = 0;
  // The match clock: the game time of the next tick. Every time stamp of the rules is taken
  // from it, so a match plays the same whatever the real time between its ticks.
  uint32_t now = 0;
  // The pieces', jama's and computer players' random numbers.
  platform::RandomStream random;
  BoardRun run[2];
  // The attract demo: the next demo match starts at demoRestartDue.
  uint8_t demoRestartPending = 0;
  uint32_t demoRestartDue = 0;
  // Commands of a person that moved a pair or turned it, since the program started (the
  // input-to-picture log counts the frames that show one).
  uint32_t movesApplied = 0;
  // What happened in the step under way (or in the call that started or ended the match).
  EventList events;
};

// One player's controls, with their config.ini key names. For a keyboard player (UseJoystick 0)
// the bindings are virtual-key codes (mouse buttons 1, 2, 4); for a joystick player they are
// button numbers 0..127 (hat directions 65..80).
struct PlayerControls {
  int32_t UseJoystick = 0;
  int32_t MoveForward = 0;
  int32_t MoveBack = 0;
  int32_t MoveLeft = 0;
  int32_t MoveRight = 0;
  int32_t MoveDown = 0;
  int32_t MoveFall = 0;
  int32_t MoveCW = 0;
  int32_t MoveCCW = 0;
  int32_t MoveSwap = 0;
  int32_t CameraUseMouse = 0;
  int32_t Marker = 0;
  float CameraSpeed = 5.0f;
  int32_t CameraUp = 0;
  int32_t CameraDown = 0;
  int32_t CameraLeft = 0;
  int32_t CameraRight = 0;
  int32_t CameraMove = 0;
};

PlayerControls DefaultControls(int player);
// The bindings and camera mode a player gets on switching to the keyboard or a joystick: the
// joystick's buttons, 1P's default keys, or for 2P a keyboard set that leaves 1P's keys alone.
PlayerControls ControlsForDevice(int player, bool joystick);

// The settings kept in config.ini: the display and both players' controls.
// The sound levels run from 0 (silent) to 10 (full); a file without them has 8.
inline constexpr int32_t kMaxSoundLevel = 10;
inline constexpr int32_t kDefaultSoundLevel = 8;

// Smoothed (multisampled) edges: chosen by the driver (on where a hardware one is found), or
// forced on or off.
enum class SmoothEdges : int32_t { Auto, On, Off };

struct Settings {
  int32_t Fullscreen = 1;
  float WindowScale = 1.0f;
  PlayerControls players[2] = {DefaultControls(0), DefaultControls(1)};
  int32_t MusicVolume = kDefaultSoundLevel;
  int32_t EffectsVolume = kDefaultSoundLevel;
  // Online versus: the UDP port to host on and to join when none is typed, and the last
  // address typed on the JOIN screen.
  int32_t NetPort = 28710;
  std::string NetLastHost;
  SmoothEdges Smoothing = SmoothEdges::Auto;
};

// The running game's match, settings and screen value (rules/records.h holds them).
MatchState& Match();
Settings& Config();
std::atomic<int32_t>& AppScreen();

// True when the computer player (of level opponent) plays board p: board 1 against a computer
// opponent, both boards of the attract demo, board 0 of a headless online match.
inline bool ComputerPlays(const MatchState& m, int p) {
  if (m.versus == 0 || m.opponent <= 0) return false;
  return p == 1 || m.demoStart != 0 || m.cpPlaysLocal != 0;
}

}  // namespace velmora::rules
