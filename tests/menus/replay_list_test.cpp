// The REPLAY screen's list and keys over a folder of replay files, damaged ones among them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "menus/game_input.h"
#include "menus/replay_screens.h"
#include "menus/support/menu_fixture.h"
#include "platform/atomic_file.h"
#include "platform/cursor.h"
#include "platform/keys.h"
#include "replay/recorder.h"
#include "replay/replay_file.h"
#include "replay/replay_track.h"
#include "rules/board_wire.h"

namespace velmora::menus {
namespace {

namespace fs = std::filesystem;
namespace vk = platform::vk;

// A whole small replay of a match of the mode, started at date.
std::string ReplayBytes(replay::Mode mode, int64_t date, int32_t winner, uint32_t score) {
  rules::MatchState m;
  m.versus = mode == replay::Mode::Single ? 0 : 1;
  const int32_t markers[2] = {0, 0};
  replay::StreamWriter stream;
  stream.Key(0);
  stream.Match(0, replay::InfoOf(m, 0, markers));
  std::vector<uint8_t> frame;
  rules::EncodeFrame(nullptr, rules::CaptureView(m.players[0], 0), 1, frame);
  stream.Board(0, 0, frame);
  replay::Header h;
  h.mode = mode;
  h.gameLevel = rules::Hard;
  h.computerLevel = mode == replay::Mode::VersusComputer ? 4 : 0;
  h.winner = winner;
  h.score = score;
  // In milliseconds: 83 seconds, which the list shows as 1:23. The stream itself has entries at
  // time 0 only.
  h.length = 83000;
  h.date = date;
  std::string file;
  EXPECT_TRUE(replay::EncodeReplayFile(h, stream.Bytes(), file));
  return file;
}

// Gives each test a folder of its own with two readable replays, two that cannot be read and one
// file of another kind, and opens the list on it.
class ReplayList : public testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The process id keeps test processes that run side by side out of each other's folder; what
    // an earlier run with the same id left is removed next.
    folder_ =
        fs::path(::testing::TempDir()) / ("velmora-replay-list-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The dates rise from file to file, so newest first puts b before a. The two unreadable files
    // are given the latest dates of all and still belong at the end.
    Write("a_single.vmr", ReplayBytes(replay::Mode::Single, 1766000000, -1, 4321));
    Write("b_computer.kept.vmr", ReplayBytes(replay::Mode::VersusComputer, 1766100000, 1, 0));
    std::string cut = ReplayBytes(replay::Mode::VersusPlayer, 1766200000, 0, 0);
    Write("c_cut.vmr", cut.substr(0, cut.size() / 2));
    std::string newer = ReplayBytes(replay::Mode::VersusPlayer, 1766300000, 0, 0);
    // Changes one byte of an otherwise whole file, which makes the list call it a newer version
    // rather than a damaged file.
    newer[4] = 9;
    Write("d_newer.vmr", newer);
    Write("notes.txt", "not a replay");
    // The folder has to be set, and its files written, before the screen goes up, since that is
    // when the list is read.
    SetReplayFolder(folder_.string());
    testing::ShowScreen(rules::ReplayList);  // reads the folder
  }
  // The replay screens keep their state outside the fixture, so it is reset here, or the next test
  // would start with this one's.
  void TearDown() override {
    ResetReplayScreens();
    fs::remove_all(folder_);
    GameFixture::TearDown();
  }
  void Write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary: it closes at the end of the statement, so the bytes are in the
    // file before the list reads it.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  void Key(int32_t key) { testing::SendInput(platform::KeyDown{key}); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const ReplayEntry& e : ReplayEntries()) names.push_back(e.name);
    return names;
  }

  fs::path folder_;
};

// The order also shows that notes.txt is left out.
TEST_F(ReplayList, NewestFirstAndFilesThatCannotBeReadSaySoAtTheEnd) {
  const std::vector<std::string> order = {"b_computer.kept.vmr", "a_single.vmr", "d_newer.vmr",
                                          "c_cut.vmr"};
  EXPECT_EQ(Names(), order);
  const auto& e = ReplayEntries();
  EXPECT_TRUE(e[0].kept);
  EXPECT_FALSE(e[1].kept);
  // A readable entry shows mode, level, result and length; an unreadable one shows its file name
  // instead. Only the words are looked for, so the spacing of a line is free to change.
  const struct {
    size_t entry;
    std::vector<const char*> words;
  } lines[] = {
      {0, {"VS CP 4", "HARD", "2P WIN", "1:23"}},
      {1, {"SINGLE", "HARD", "0000004321", "1:23"}},
      {2, {"d_newer.vmr", "UNREADABLE", "newer version"}},
      {3, {"c_cut.vmr", "UNREADABLE"}},
  };
  for (const auto& l : lines) {
    const std::string line = ReplayLine(e[l.entry]);
    for (const char* word : l.words) EXPECT_NE(line.find(word), std::string::npos) << line;
  }
}

// One long walk in which each step starts from the cursor and files the last one left. Keeping a
// replay renames its file but not its place in the list, so the cursor stays on a_single until it
// is deleted; one step up from there is the computer match.
TEST_F(ReplayList, KeysWatchKeepAndDeleteAndAnUnreadableFileIsRefused) {
  Key(vk::Down);
  Key(vk::Down);
  EXPECT_EQ(testing::MenuCursor(), 2);
  // Forgets the sounds of the two cursor moves, so that the refusal's is the only effect left to
  // compare.
  sound_.Clear();
  Key(vk::Return);  // the newer file
  EXPECT_EQ(rules::AppScreen().load(), rules::ReplayList);
  EXPECT_EQ(sound_.Effects(), std::vector<int32_t>{testing::kCancel});
  Key(vk::Up);
  Key('K');
  EXPECT_TRUE(fs::exists(folder_ / "a_single.kept.vmr"));
  EXPECT_TRUE(ReplayEntries()[1].kept);
  Key('K');
  EXPECT_TRUE(fs::exists(folder_ / "a_single.vmr"));
  Key(vk::Delete);
  EXPECT_TRUE(ConfirmingDelete());
  Key(vk::Escape);
  EXPECT_FALSE(ConfirmingDelete());
  EXPECT_EQ(rules::AppScreen().load(), rules::ReplayList) << "Escape only turned the question down";
  EXPECT_TRUE(fs::exists(folder_ / "a_single.vmr"));
  Key(vk::Delete);
  Key(vk::Return);
  EXPECT_FALSE(fs::exists(folder_ / "a_single.vmr"));
  EXPECT_EQ(ReplayEntries().size(), 3u);
  Key(vk::Up);
  Key(vk::Return);  // the kept computer match plays
  EXPECT_EQ(rules::AppScreen().load(), rules::ReplayWatch);
  Key(vk::Space);
  EXPECT_TRUE(WatchPaused());
  // One press jumps ten seconds. The simulated clock stands still between keys, so the position is
  // exactly 10000.
  Key(vk::Right);
  EXPECT_EQ(WatchPosition(), 10000u);
  Key(vk::Up);
  EXPECT_EQ(WatchSpeed(), 2.0f);
  // Home goes back to the start and also ends the pause.
  Key(vk::Home);
  EXPECT_EQ(WatchPosition(), 0u);
  EXPECT_FALSE(WatchPaused());
  // The mouse turns the view only with 1P's camera-move button held; C turns it back.
  auto moveTo = [](int x) {
    // The motion event is sent without a position; the screen has to take it from the cursor set
    // here.
    platform::SetCursorPos(x, 300);
    testing::SendInput(platform::MouseMotion{});
  };
  moveTo(100);
  moveTo(300);
  EXPECT_EQ(WatchYaw(), 0.0f);
  platform::SetKeyHeld(rules::Config().players[0].CameraMove, true);
  moveTo(400);
  // Held keys are platform state, not part of an event, so the button is let go before the next
  // key is sent.
  platform::SetKeyHeld(rules::Config().players[0].CameraMove, false);
  EXPECT_GT(WatchYaw(), 0.0f);
  Key('C');
  EXPECT_EQ(WatchYaw(), 0.0f);
  Key(vk::Escape);
  EXPECT_EQ(rules::AppScreen().load(), rules::ReplayList);
  Key(vk::Escape);
  EXPECT_EQ(rules::AppScreen().load(), rules::Title);
}

// An in-game key changes what the screen shows at once, between two ticks of the match: the
// recorder is told then, not only at the next tick.
TEST_F(ReplayList, APauseKeyIsRecordedTheMomentItIsPressed) {
  replay::RecorderOptions options;
  options.folder = folder_.string() + "/recorded";
  replay::Recorder recorder(options);
  // The recorder has to be watching before the match starts, and is taken off the list before it
  // goes out of scope.
  rules::AddWatcher(&recorder);
  BackToTitle();
  Key(vk::Return);  // SINGLE MODE
  Key(vk::Return);  // EASY: the match starts
  ASSERT_EQ(rules::AppScreen().load(), rules::Playing);
  const uint32_t start = rules::Match().matchStartTime;
  // Runs the ticks up to 3000 ms after the match's own start, whatever the clock read when it
  // began.
  Run(start + 3000 - clock_.Now());
  // No tick runs between these: the pause and the leaving come in the same moment.
  testing::SendInput(platform::KeyDown{vk::F1});
  BackToTitle();
  rules::RemoveWatcher(&recorder);
  // The match has to be left before this, and the flush done before Written() is asked for the
  // file.
  recorder.Flush();
  ASSERT_EQ(recorder.Written().size(), 1u);
  std::string file;
  ASSERT_EQ(platform::ReadWholeFile(recorder.Written()[0], platform::FileKind::kReplay, file),
            platform::ReadResult::kRead);
  replay::Track track;
  ASSERT_TRUE(track.Open(file, nullptr));
  rules::MatchState shown;
  // The end of the track has the pause although no tick followed the key. At 2999, one millisecond
  // before the press, the match still runs, so the pause is recorded at its own time and not
  // earlier.
  track.MatchAt(track.Length(), shown, nullptr, nullptr);
  EXPECT_EQ(shown.paused, 1);
  track.MatchAt(2999, shown, nullptr, nullptr);
  EXPECT_EQ(shown.paused, 0);
}

}  // namespace
}  // namespace velmora::menus
