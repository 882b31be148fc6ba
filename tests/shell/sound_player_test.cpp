/*
 * Drives a SoundPlayer against a RecordingEngine, which plays nothing and turns each engine call
 * it logs into a line of text. A test opens the player, loads paths to get ids, calls the player,
 * then compares the lines that Take() hands over. Take() also empties the list, so a bare Take()
 * discards the lines of the setup and the next comparison covers just the calls after it. Ids are
 * handed out from 0 in load order, which is why the expected lines can name sounds by number.
 */
#include "shell/sound_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/data_path.h"
#include "shell/support/sound_recording_engine.h"

namespace velmora::shell {
namespace {

using testing::RecordingEngine;
using Calls = std::vector<std::string>;

class SoundPlayerTest : public ::testing::Test {
 protected:
  // The numbers are segment lengths in music time. A path that isn't in this map fails to load, so
  // tests add or erase entries to decide which files exist.
  void SetUp() override {
    log_.files = {
        {"data/menubgm.mid", 9216},   {"data/playbgm.mid", 12288}, {"data/gameover.wav", 1500},
        {"data/rankinbgm.mid", 6144}, {"data/cancel.wav", 200},    {"data/enter.wav", 200},
        {"data/cursor.wav", 100},     {"data/mov.wav", 100},       {"data/fall.wav", 150},
        {"data/del.wav", 400},        {"data/jama.wav", 300},      {"data/TUNE.MID", 3072}};
  }
  // A failed ASSERT leaves just this helper, not the test that called it. The Take() drops what
  // opening logs, such as "open" and the gains.
  void OpenPlayer() {
    ASSERT_EQ(player_.Open(std::make_unique<RecordingEngine>(log_)), 0);
    log_.Take();
  }
  // Declared before the player so that it is destroyed after it: the engine given to the player
  // keeps a reference to this log.
  RecordingEngine::Log log_;
  SoundPlayer player_;
};

TEST_F(SoundPlayerTest, OpenHandsBackTheEngineFailureAndStaysSilent) {
  for (auto failure : {platform::OpenResult::kNoPerformance, platform::OpenResult::kNoAudio,
                       platform::OpenResult::kNoLoader}) {
    log_.openResult = failure;
    SoundPlayer player;
    EXPECT_EQ(player.Open(std::make_unique<RecordingEngine>(log_)), static_cast<int32_t>(failure));
    EXPECT_EQ(player.Load("data/menubgm.mid"), -1);
    EXPECT_EQ(player.Play(0, 1), 0);
    EXPECT_EQ(player.Play(-1, 1), 0);
    EXPECT_EQ(player.SetTempo(1.5f), 1.5f);
    // The single line shows that none of the calls above reached an engine that had failed to
    // open, not even the tempo, although SetTempo still returned its factor.
    EXPECT_EQ(log_.Take(), (Calls{"open"}));
    player.Release();
    // Drops whatever Release logged, so that the next failure is compared against an empty list.
    log_.Take();
  }
  EXPECT_EQ(player_.Open(nullptr), -1);
}

TEST_F(SoundPlayerTest, StartUpLoadsInOrderAndSetsTheThreeLoops) {
  OpenPlayer();
  LoadGameSounds(player_);
  const rules::SoundIds& ids = rules::Sounds();
  const std::vector<SoundId> got = {ids.menuMusic, ids.playMusic, ids.gameOver, ids.rankInMusic,
                                    ids.cancel,    ids.enter,     ids.cursor,   ids.move,
                                    ids.fall,      ids.del,       ids.jama};
  EXPECT_EQ(got, (std::vector<SoundId>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  const Calls calls = log_.Take();
  // The loop ends 9216, 12288 and 6144 equal the lengths SetUp gives these three files. Sound 2 is
  // a wav and gets no loop, and the loops are set before the first effect is loaded.
  const Calls expectedStart = {"load data/menubgm.mid",
                               "repeats 0 forever",
                               "load data/playbgm.mid",
                               "repeats 1 forever",
                               "load data/gameover.wav",
                               "repeats 2 once",
                               "load data/rankinbgm.mid",
                               "repeats 3 forever",
                               "loop 0 start 768 from 6144 to 9216",
                               "loop 1 start 768 from 3072 to 12288",
                               "loop 3 start 768 from 3072 to 6144",
                               "load data/cancel.wav"};
  // Must stop the test here: with fewer calls, the range built below would run past the end of the
  // vector.
  ASSERT_GE(calls.size(), expectedStart.size());
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + expectedStart.size()), expectedStart);
  EXPECT_EQ(calls.back(), "repeats 10 once");
}

TEST_F(SoundPlayerTest, MissingFileGivesMinusOneAndItsMusicStops) {
  OpenPlayer();
  log_.files.erase("data/playbgm.mid");
  LoadGameSounds(player_);
  EXPECT_EQ(rules::Sounds().playMusic, -1);
  EXPECT_EQ(rules::Sounds().gameOver, 1);  // the failed load took no entry
  // Music has to be playing first, since a stop with nothing playing logs nothing and the "stop"
  // below could not appear.
  player_.Play(rules::Sounds().menuMusic, 1);
  log_.Take();
  EXPECT_EQ(player_.Play(rules::Sounds().playMusic, 1), 0);
  EXPECT_EQ(log_.Take(), (Calls{"stop"}));
  EXPECT_EQ(player_.CurrentMusic(), -1);
}

TEST_F(SoundPlayerTest, SameMusicTwiceIsNotRestarted) {
  OpenPlayer();
  const SoundId menu = player_.Load("data/menubgm.mid");
  log_.Take();
  EXPECT_EQ(player_.Play(menu, 1), 1);
  EXPECT_EQ(player_.Play(menu, 1), 1);
  // Both lines come from the first Play. The second returns 1 as well but leaves the engine alone.
  EXPECT_EQ(log_.Take(), (Calls{"repeats 0 forever", "music 0"}));
  EXPECT_EQ(player_.CurrentMusic(), menu);
}

TEST_F(SoundPlayerTest, StopWithAndWithoutMusic) {
  OpenPlayer();
  const SoundId menu = player_.Load("data/menubgm.mid");
  const SoundId cancel = player_.Load("data/cancel.wav");
  log_.Take();
  // Nothing plays: the stop does nothing at all, and neither does an effect of -1.
  EXPECT_EQ(player_.Play(-1, 1), 0);
  EXPECT_EQ(player_.Play(-1, 0), 0);
  EXPECT_EQ(log_.Take(), Calls{});
  player_.Play(menu, 1);
  log_.Take();
  EXPECT_EQ(player_.Play(-1, 0), 0);  // an effect of -1 never stops the music
  EXPECT_EQ(log_.Take(), Calls{});
  EXPECT_EQ(player_.Play(-1, 1), 0);
  EXPECT_EQ(log_.Take(), (Calls{"stop"}));
  EXPECT_EQ(player_.CurrentMusic(), -1);
  // After the stop the same music starts again.
  EXPECT_EQ(player_.Play(menu, 1), 1);
  EXPECT_EQ(player_.Play(cancel, 0), 1);
  EXPECT_EQ(log_.Take(), (Calls{"repeats 0 forever", "music 0", "effect 1"}));
}

TEST_F(SoundPlayerTest, EffectsStartACopyEachTimeAndMidiEffectsPlayOnce) {
  OpenPlayer();
  const SoundId tune = player_.Load("data/menubgm.mid");
  const SoundId move = player_.Load("data/mov.wav");
  log_.Take();
  EXPECT_EQ(player_.Play(move, 0), 1);
  EXPECT_EQ(player_.Play(move, 0), 1);
  EXPECT_EQ(player_.Play(tune, 0), 1);
  // Loading set the midi file to repeat forever, so playing it as an effect has to switch it to
  // once first. The wav was set to once when it was loaded and needs no such line.
  EXPECT_EQ(log_.Take(), (Calls{"effect 1", "effect 1", "repeats 0 once", "effect 0"}));
  EXPECT_EQ(player_.CurrentMusic(), -1);
}

TEST_F(SoundPlayerTest, SecondLoadOfAPathGivesTheSameIdWithoutTheEngine) {
  OpenPlayer();
  EXPECT_EQ(player_.Load("data/menubgm.mid"), 0);
  log_.Take();
  EXPECT_EQ(player_.Load("data/menubgm.mid"), 0);
  EXPECT_EQ(log_.Take(), Calls{});
  EXPECT_EQ(player_.Count(), 1);
}

TEST_F(SoundPlayerTest, OnlyALowerCaseMidInThePathMeansMusic) {
  OpenPlayer();
  struct Case {
    const char* path;
    bool midi;
  };
  const Case cases[] = {
      {"data/menubgm.mid", true}, {"data/TUNE.MID", false}, {"data/mov.wav", false}};
  for (const Case& c : cases) {
    log_.files[c.path] = 100;
    const SoundId id = player_.Load(c.path);
    ASSERT_GE(id, 0) << c.path;
    EXPECT_EQ(player_.IsMidi(id), c.midi) << c.path;
    const Calls calls = log_.Take();
    // The repeat setting is the last thing a load logs. The ids run 0, 1, 2 because one player
    // serves all the cases.
    EXPECT_EQ(calls.back(), "repeats " + std::to_string(id) + (c.midi ? " forever" : " once"));
  }
}

TEST_F(SoundPlayerTest, SixteenthFileGrowsTheTableByTenAndKeepsTheIds) {
  OpenPlayer();
  EXPECT_EQ(player_.Capacity(), 15);
  // 26 files force two growths: index 14 still fits in 15 entries, index 15 raises the capacity to
  // 25 and index 25 raises it to 35.
  for (int i = 0; i < 26; ++i) {
    const std::string path = "data/s" + std::to_string(i) + ".wav";
    log_.files[path] = 10;
    ASSERT_EQ(player_.Load(path), i);
    EXPECT_EQ(player_.Capacity(), i < 15 ? 15 : (i < 25 ? 25 : 35)) << i;
  }
  // Loading every path again must find the old entry, which shows that ids and paths survived both
  // growths.
  for (int i = 0; i < 26; ++i) EXPECT_EQ(player_.Load("data/s" + std::to_string(i) + ".wav"), i);
}

TEST_F(SoundPlayerTest, OverlongPathIsRefused) {
  OpenPlayer();
  // "data/" and ".wav" take 9 characters, so this path is exactly kMaxPathLength long and the next
  // is one longer. Both are listed as existing files, so a missing file can't be the reason for
  // the refusal.
  const std::string longest = "data/" + std::string(platform::kMaxPathLength - 9, 'a') + ".wav";
  const std::string tooLong = "data/" + std::string(platform::kMaxPathLength - 8, 'a') + ".wav";
  log_.files[longest] = 1;
  log_.files[tooLong] = 1;
  EXPECT_EQ(player_.Load(longest), 0);
  EXPECT_EQ(player_.Load(tooLong), -1);
}

TEST_F(SoundPlayerTest, SetLoopPointsNeedsALoadedId) {
  OpenPlayer();
  const SoundId menu = player_.Load("data/menubgm.mid");
  log_.Take();
  // With one sound loaded, 1 is the first id not in use, though still within the table, and 15 is
  // just past its starting capacity.
  for (SoundId bad : {-1, 1, 15}) EXPECT_EQ(player_.SetLoopPoints(bad, 768, 0, 6144), 0);
  EXPECT_EQ(log_.Take(), Calls{});
  // The third argument is the loop's length and the fourth its start, so the end is 6144 + 1536 =
  // 7680.
  EXPECT_EQ(player_.SetLoopPoints(menu, 768, 1536, 6144), 1);
  EXPECT_EQ(log_.Take(), (Calls{"loop 0 start 768 from 6144 to 7680"}));
}

TEST_F(SoundPlayerTest, TempoGoesToTheEngineAtOnce) {
  OpenPlayer();
  player_.Play(player_.Load("data/playbgm.mid"), 1);
  log_.Take();
  EXPECT_EQ(player_.SetTempo(1.5f), 1.5f);
  EXPECT_EQ(player_.SetTempo(1.0f), 1.0f);
  EXPECT_EQ(log_.Take(), (Calls{"tempo 1.5", "tempo 1"}));
}

TEST_F(SoundPlayerTest, ReleaseClosesAndForgets) {
  OpenPlayer();
  player_.Play(player_.Load("data/menubgm.mid"), 1);
  player_.Release();
  EXPECT_EQ(player_.Count(), 0);
  EXPECT_EQ(player_.CurrentMusic(), -1);
  EXPECT_EQ(log_.Take().back(), "close");
  EXPECT_EQ(player_.Load("data/menubgm.mid"), -1);
  EXPECT_EQ(player_.Play(0, 0), 0);
  // After Release neither the load nor the effect reaches an engine, so nothing follows "close".
  EXPECT_EQ(log_.Take(), Calls{});
}

// Player threads and the main thread call in at the same time; ThreadSanitizer watches this one.
TEST_F(SoundPlayerTest, CallsFromSeveralThreadsAreSerialised) {
  OpenPlayer();
  LoadGameSounds(player_);
  log_.Take();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < 200; ++i) {
        player_.Play(rules::Sounds().fall, 0);
        player_.SetTempo((i + t) % 2 ? 1.5f : 1.0f);
        player_.Play(t % 2 ? rules::Sounds().menuMusic : rules::Sounds().playMusic, 1);
        if (i % 50 == 0) player_.Play(-1, 1);
      }
    });
  }
  for (auto& th : threads) th.join();
  const Calls calls = log_.Take();
  // Four threads times 200 rounds make 800, and 8 is the id of the fall sound. A lost or torn log
  // entry would change the count.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "effect 8"), 800);
  // Each thread last stops the music in round 150 and then starts music again in later rounds, so
  // whatever the interleaving, some music is current at the end.
  const SoundId music = player_.CurrentMusic();
  EXPECT_TRUE(music == rules::Sounds().menuMusic || music == rules::Sounds().playMusic);
}

TEST_F(SoundPlayerTest, LevelsReachTheEngineAsGainsAtOnceAndAfterEveryOpen) {
  player_.SetLevels(2, 20);  // before the engine: kept, the effects clamped to full
  ASSERT_EQ(player_.Open(std::make_unique<RecordingEngine>(log_)), 0);
  EXPECT_EQ(log_.Take(), (Calls{"open", "gains 0.04 1"}));
  player_.SetLevels(-1, 5);
  // Level -1 is clamped to silence. The expected gains match squares of tenths: 0.2 * 0.2 = 0.04
  // for level 2 and 0.5 * 0.5 = 0.25 for level 5.
  EXPECT_EQ(log_.Take(), (Calls{"gains 0 0.25"}));
  player_.Release();
  ASSERT_EQ(player_.Open(std::make_unique<RecordingEngine>(log_)), 0);
  // "close" is here because Release was not followed by a Take(). The gains after "open" show that
  // the levels outlive the engine they were set on.
  EXPECT_EQ(log_.Take(), (Calls{"close", "open", "gains 0 0.25"}));
}

TEST(SoundLevelGain, RisesWithEveryLevelFromSilenceToFull) {
  EXPECT_EQ(SoundLevelGain(0), 0.0f);
  EXPECT_EQ(SoundLevelGain(rules::kMaxSoundLevel), 1.0f);
  // Starts at 1 because each level is compared with the one below it. The comparison is strict, so
  // two neighbouring levels may not share a gain.
  for (int32_t level = 1; level <= rules::kMaxSoundLevel; ++level) {
    EXPECT_GT(SoundLevelGain(level), SoundLevelGain(level - 1)) << level;
  }
  // Level 2 is far quieter than the default 8: more than 20 dB.
  EXPECT_LT(SoundLevelGain(2), SoundLevelGain(8) * 0.1f);
}

}  // namespace
}  // namespace velmora::shell
