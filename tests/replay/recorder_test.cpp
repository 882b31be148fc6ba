#include "replay/recorder.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/clock.h"
#include "platform/sim_clock.h"
#include "replay/replay_track.h"
#include "replay/support/replay_fixture.h"
#include "rules/game_state.h"
#include "rules/services.h"

namespace velmora::replay {
namespace {

namespace fs = std::filesystem;
using test_support::FreshFolder;
using test_support::LiveAt;
using test_support::ReadAll;
using test_support::RecordSimMatch;
using test_support::ShownDifference;

tools::SimOptions ShortMatch() {
  tools::SimOptions options;
  options.seed = 3;
  options.level = 5;
  options.gameLevel = rules::Mania;
  return options;
}

// Times at which a board was in a deletion pause (its marks set), where a seek must land inside
// the pause and show the marks.
std::vector<uint32_t> DeletionPauses(const test_support::RecordedMatch& m) {
  std::vector<uint32_t> times;
  for (const test_support::LiveMoment& moment : m.live) {
    for (const rules::PlayerState& p : moment.match.players) {
      const auto& marks = p.deleteMark;
      bool marked = false;
      for (const auto& column : marks)
        for (const auto& row : column)
          for (uint8_t mark : row) marked = marked || mark != 0;
      if (marked && (times.empty() || moment.time > times.back() + 500))
        times.push_back(moment.time);
    }
  }
  return times;
}

TEST(Recorder, ARecordedMatchShowsWhatTheLiveMatchShowedAtEveryPoint) {
  const auto m = RecordSimMatch(ShortMatch(), FreshFolder("live"));
  ASSERT_EQ(m.files.size(), 1u);
  ASSERT_GE(m.result.winner, 0);
  Track track;
  ReadError error;
  ASSERT_TRUE(track.Open(ReadAll(m.files[0]), &error)) << error.what;
  EXPECT_EQ(track.header().mode, Mode::VersusComputer);
  EXPECT_EQ(track.header().gameLevel, rules::Mania);
  EXPECT_EQ(track.header().computerLevel, 5);
  EXPECT_EQ(track.header().winner, m.result.winner);
  EXPECT_EQ(track.Length(), m.result.lengthMs + kRecordAfterOver);
  // Every 37 ms across the whole match and past its end, and every moment the live match changed.
  std::vector<uint32_t> points;
  for (uint32_t t = 0; t <= track.Length() + 500; t += 37) points.push_back(t);
  for (const auto& moment : m.live) points.push_back(moment.time);
  std::sort(points.begin(), points.end());
  for (uint32_t t : points) {
    rules::MatchState replayed;
    track.MatchAt(t, replayed, nullptr, nullptr);
    const uint32_t now = track.header().startClock + t;
    ASSERT_EQ(ShownDifference(LiveAt(m, t), replayed, now, false), "") << "at " << t << " ms";
    // A camera turning alone is written a little less often than the boards change.
    ASSERT_TRUE(test_support::CamerasShownWithin(m, t, rules::kCameraFramePeriod, replayed)) << t << " ms";
  }
  EXPECT_FALSE(DeletionPauses(m).empty());
}

TEST(Recorder, SeekingAnywhereInEitherDirectionGivesWhatPlayingThroughGives) {
  const auto m = RecordSimMatch(ShortMatch(), FreshFolder("seek"));
  ASSERT_EQ(m.files.size(), 1u);
  const std::string file = ReadAll(m.files[0]);
  Track through;
  ASSERT_TRUE(through.Open(file, nullptr));
  const uint32_t end = through.Length();
  std::vector<uint32_t> targets = {0, 1, end, end - 1, end / 2, 10000, 2001, 1999, 4000, 4001};
  for (uint32_t pause : DeletionPauses(m)) {
    targets.insert(targets.end(), {pause, pause + 1, pause + 350, pause - 1});
  }
  // Played through: the state at every target, reached by small steps from the start.
  std::vector<ShownState> expected;
  std::vector<uint32_t> sorted = targets;
  std::sort(sorted.begin(), sorted.end());
  for (uint32_t t = 0, i = 0; i < sorted.size(); t += 5) {
    while (i < sorted.size() && sorted[i] <= t) expected.push_back(through.StateAt(sorted[i++]));
    through.StateAt(t);
  }
  auto same = [&](const ShownState& s, uint32_t t) {
    const ShownState& e =
        expected[std::lower_bound(sorted.begin(), sorted.end(), t) - sorted.begin()];
    return s.info == e.info && s.boards[0].view == e.boards[0].view &&
           s.boards[1].view == e.boards[1].view;
  };
  // Seeked: the targets in the table's order (back and forth), then backwards from the end.
  Track seeking;
  ASSERT_TRUE(seeking.Open(file, nullptr));
  for (uint32_t t : targets) EXPECT_TRUE(same(seeking.StateAt(t), t)) << "seek to " << t;
  for (auto t = sorted.rbegin(); t != sorted.rend(); ++t) {
    EXPECT_TRUE(same(seeking.StateAt(*t), *t)) << "seek back to " << *t;
  }
}

TEST(Recorder, AFolderThatCannotBeWrittenCostsTheReplayButNotTheMatch) {
  const std::string folder = FreshFolder("unwritable");
  const std::string blocker = folder + "/replays";
  std::ofstream(blocker) << "a file where the folder should be";
  tools::SimOptions options = ShortMatch();
  const std::string alone = tools::FormatSimResult(tools::RunSimMatch(options));
  const auto m = RecordSimMatch(options, blocker);
  EXPECT_TRUE(m.files.empty());
  EXPECT_EQ(tools::FormatSimResult(m.result), alone);
}

TEST(Recorder, TheNewestFiftyAreKeptWithEveryKeptFileBeside) {
  const std::string folder = FreshFolder("prune");
  auto name = [](int i, bool kept) {
    char stem[40];
    std::snprintf(stem, sizeof stem, "2020-01-01_00-%02d-%02d_single", i / 60, i % 60);
    return std::string(stem) + (kept ? ".kept.vmr" : ".vmr");
  };
  for (int i = 0; i < 60; ++i) std::ofstream(folder + "/" + name(i, i % 20 == 0)) << "old";
  std::ofstream(folder + "/notes.txt") << "not a replay";
  const auto m = RecordSimMatch(ShortMatch(), folder);
  ASSERT_EQ(m.files.size(), 1u);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(std::count_if(left.begin(), left.end(), IsKeptName), 3);
  EXPECT_EQ(std::count(left.begin(), left.end(), "notes.txt"), 1);
  EXPECT_EQ(left.size(), 50u + 3u + 1u);
  // The oldest plain files went: 57 plain old ones + the new one, of which 50 stay.
  for (int i = 0; i < 60; ++i) {
    const bool kept = i % 20 == 0;
    const bool present = std::binary_search(left.begin(), left.end(), name(i, kept));
    const int plainBefore = i - (i / 20) - (kept ? 0 : 1);  // plain files older than this one
    EXPECT_EQ(present, kept || plainBefore >= 8) << name(i, kept);
  }
}

TEST(Recorder, TheAttractDemoIsNotRecorded) {
  const std::string folder = FreshFolder("demo");
  {
    RecorderOptions ro;
    ro.folder = folder;
    Recorder recorder(ro);
    rules::AddWatcher(&recorder);
    tools::SimOptions options = ShortMatch();
    options.limitMs = 5000;
    tools::RunSimMatch(options);
    rules::RemoveWatcher(&recorder);
    recorder.Flush();
    EXPECT_TRUE(recorder.Written().empty());
  }
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(Recorder, KeptMarksGoOnAndOffTheName) {
  const struct {
    const char* name;
    bool kept;
    const char* result;
  } cases[] = {
      {"a_single.vmr", true, "a_single.kept.vmr"},
      {"a_single.kept.vmr", false, "a_single.vmr"},
      {"a_single.kept.vmr", true, "a_single.kept.vmr"},
      {"a_single.vmr", false, "a_single.vmr"},
      {"notes.txt", true, "notes.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithKeptMark(c.name, c.kept), c.result) << c.name;
}

}  // namespace
}  // namespace velmora::replay

namespace velmora::replay {
namespace {

// What the recorder wrote once everything queued is written: its one file, or nothing (a test
// failure) when it wrote none or more.
std::string OnlyFile(Recorder& recorder) {
  recorder.Flush();
  const std::vector<std::string> written = recorder.Written();
  EXPECT_EQ(written.size(), 1u);
  return written.size() == 1 ? test_support::ReadAll(written[0]) : std::string();
}

// The moment's events: sounds (id, asMusic) and, with asMusic -100, a tempo change (id / 100).
void Heard(rules::MatchState& m, std::initializer_list<std::pair<int32_t, int32_t>> events) {
  m.events.Clear();
  for (const auto& [id, asMusic] : events) {
    rules::Event e{rules::EventKind::Sound, 0, id, asMusic};
    if (asMusic == -100) {
      e.kind = rules::EventKind::Tempo;
      e.tempo = static_cast<float>(id) / 100.0f;
    }
    m.events.Push(e);
  }
}

TEST(Recorder, EffectsMusicAndTempoAmongTheEventsAreRecordedAtTheirTimes) {
  platform::SimClock clock(50000);
  platform::SetGameClock(&clock);
  rules::Sounds() = rules::SoundIds{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  const std::string folder = test_support::FreshFolder("sounds");
  std::string file;
  {
    RecorderOptions options;
    options.folder = folder;
    Recorder recorder(options);
    rules::MatchState m;
    m.versus = 1;
    m.matchStartTime = clock.Now();
    recorder.MatchStarted(m);
    Heard(m, {{-1, 1}, {11, 1}});  // the match music
    recorder.Shown(m);
    clock.RunUntil(m.matchStartTime + 700);
    Heard(m, {{18, 0}, {99, 0}});  // a fall, and a sound the game never loaded: not recorded
    recorder.Shown(m);
    clock.RunUntil(m.matchStartTime + 1000);
    Heard(m, {});  // a moment with nothing heard records no sound
    recorder.Shown(m);
    clock.RunUntil(m.matchStartTime + 1500);
    Heard(m, {{150, -100}, {19, 0}});
    recorder.Shown(m);
    clock.RunUntil(m.matchStartTime + 2400);
    recorder.MatchLeft();
    Heard(m, {{16, 0}});  // after the match: not recorded
    recorder.Shown(m);
    file = OnlyFile(recorder);
  }
  Track track;
  ASSERT_TRUE(track.Open(file, nullptr));
  const auto sounds = track.SoundsBetween(0, track.Length());
  ASSERT_EQ(sounds.size(), 3u);  // the two at time 0 come before the first moment after 0
  EXPECT_EQ(sounds[0].time, 700u);
  EXPECT_EQ(sounds[0].slot, 9u);  // fall is the ninth sound
  EXPECT_EQ(sounds[1].kind, RecordKind::Tempo);
  EXPECT_EQ(sounds[1].time, 1500u);
  EXPECT_EQ(sounds[2].slot, 10u);
  EXPECT_EQ(track.MusicAt(0).slot, 2u) << "the match music from the start";
  EXPECT_EQ(track.MusicAt(1499).tempo, 1.0f);
  EXPECT_EQ(track.MusicAt(1500).tempo, 1.5f);
  EXPECT_EQ(track.Length(), 2400u);
  platform::SetGameClock(nullptr);
  rules::Sounds() = rules::SoundIds{};
}

}  // namespace
}  // namespace velmora::replay

namespace velmora::replay {
namespace {

TEST(Recorder, TheHeaderNamesTheModeTheMatchWasPlayedIn) {
  platform::SimClock clock(50000);
  platform::SetGameClock(&clock);
  const struct {
    uint8_t versus, online;
    int32_t opponent;
    Mode mode;
    int32_t computerLevel;
    const char* nameEnd;
  } cases[] = {
      {0, 0, 3, Mode::Single, 0, "_single.vmr"},
      {1, 0, 0, Mode::VersusPlayer, 0, "_versus.vmr"},
      {1, 0, 4, Mode::VersusComputer, 4, "_computer.vmr"},
      {1, 1, 2, Mode::Online, 0, "_online.vmr"},
  };
  for (const auto& c : cases) {
    const std::string folder = test_support::FreshFolder("modes");
    RecorderOptions options;
    options.folder = folder;
    Recorder recorder(options);
    rules::MatchState m;
    m.versus = c.versus;
    m.online = c.online;
    m.opponent = c.opponent;
    m.matchStartTime = clock.Now();
    recorder.MatchStarted(m);
    recorder.Shown(m);
    recorder.MatchLeft();
    recorder.Flush();
    ASSERT_EQ(recorder.Written().size(), 1u);
    const std::string path = recorder.Written()[0];
    EXPECT_TRUE(path.ends_with(c.nameEnd)) << path;
    Header h;
    ASSERT_TRUE(DecodeReplayHeader(test_support::ReadAll(path), h, nullptr));
    EXPECT_EQ(h.mode, c.mode) << c.nameEnd;
    EXPECT_EQ(h.computerLevel, c.computerLevel) << c.nameEnd;
  }
  platform::SetGameClock(nullptr);
}

}  // namespace
}  // namespace velmora::replay

namespace velmora::replay {
namespace {

// A clock that reads what the test sets, forwards or back: an online match's clock is set to
// the host's and may step back a little.
class SetClock final : public platform::Clock {
 public:
  uint32_t now = 0;
  uint32_t Now() const override { return now; }
};

// A versus match that was paused goes on being recorded: its start time moves on by the pause
// (the versus level timer leaves the pause out), yet it is the same match.
TEST(Recorder, AVersusMatchIsRecordedOnAfterAPause) {
  platform::SimClock clock(50000);
  platform::SetGameClock(&clock);
  std::string file;
  {
    RecorderOptions options;
    options.folder = test_support::FreshFolder("paused");
    Recorder recorder(options);
    rules::MatchState m;
    m.versus = 1;
    m.serial = 7;
    m.matchStartTime = clock.Now();
    recorder.MatchStarted(m);
    recorder.Shown(m);
    clock.Advance(1000);
    m.matchStartTime += 400;  // resumed after 400 ms of pause
    m.players[0].board.cells[1][0][1] = rules::Red;
    recorder.Shown(m);
    clock.Advance(500);
    m.over = 1;
    m.overTime = clock.Now();
    m.winner = 0;
    recorder.Shown(m);
    file = OnlyFile(recorder);
  }
  Track track;
  ASSERT_TRUE(track.Open(file, nullptr));
  EXPECT_EQ(track.Length(), 1500u + kRecordAfterOver);
  rules::MatchState shown;
  track.MatchAt(1000, shown, nullptr, nullptr);
  EXPECT_EQ(shown.players[0].board.cells[1][0][1], rules::Red);
  track.MatchAt(track.Length(), shown, nullptr, nullptr);
  EXPECT_EQ(shown.over, 1);
  EXPECT_EQ(shown.winner, 0);
  platform::SetGameClock(nullptr);
}

// An online match is over only once both machines agree, seconds after the top-out it names, and
// its clock may step back meanwhile: every record stays inside the recording's length.
TEST(Recorder, EveryRecordStaysInsideTheLengthWhateverTheClockDoes) {
  SetClock clock;
  clock.now = 1000;
  platform::SetGameClock(&clock);
  rules::Sounds() = rules::SoundIds{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  RecorderOptions options;
  options.folder = test_support::FreshFolder("late-over");
  Recorder recorder(options);
  rules::MatchState m;
  m.versus = 1;
  m.online = 1;
  m.matchStartTime = clock.now;
  recorder.MatchStarted(m);
  recorder.Shown(m);
  clock.now = 7000;
  Heard(m, {{12, 0}, {100, -100}});
  recorder.Shown(m);
  Heard(m, {});
  clock.now = 6500;  // set back to the host's clock
  m.over = 1;
  m.overTime = 2000;
  m.winner = 1;
  recorder.Shown(m);
  recorder.Flush();
  ASSERT_EQ(recorder.Written().size(), 1u);
  Track track;
  ReadError error;
  EXPECT_TRUE(track.Open(test_support::ReadAll(recorder.Written()[0]), &error)) << error.what;
  EXPECT_GE(track.Length(), 6000u);
  platform::SetGameClock(nullptr);
  rules::Sounds() = rules::SoundIds{};
}

}  // namespace
}  // namespace velmora::replay
