// Listens to the real audio engine through SDL's disk driver: the mixed output goes to a raw
// file (16-bit stereo, 44100 Hz) that the test reads back and measures. Positions are frames of
// that file: the frame count written when a call is made marks the moment of the call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio/audio_generate.h"
#include "platform/backend/sdl_audio.h"
#include "rules/services.h"
#include "shell/sound_player.h"

namespace velmora::shell {
namespace {

namespace fs = std::filesystem;
constexpr int64_t kRate = 44100;

// How soon a tune must sound after Play. The first Play of a run also waits for the soundfont's
// instruments to load (a few tens of milliseconds, far more under a sanitizer); once they are in,
// a tune starts within 200 ms. ThreadSanitizer slows the synthesiser itself, so its build only
// checks that the tune comes.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int64_t kColdStartMs = 5000;
constexpr int64_t kWarmStartMs = 1000;
#else
constexpr int64_t kColdStartMs = 1500;
constexpr int64_t kWarmStartMs = 200;
#endif

int64_t Ms(int64_t ms) { return ms * kRate / 1000; }

class DiskListener {
 public:
  explicit DiskListener(fs::path file) : file_(std::move(file)) {}
  int64_t FramesWritten() const {
    std::error_code ec;
    const auto size = fs::file_size(file_, ec);
    return ec ? 0 : static_cast<int64_t>(size / 4);
  }
  // Waits (on the audio device's own pace) until frames frames are in the file.
  bool WaitFor(int64_t frames) const {
    for (int i = 0; i < 2000 && FramesWritten() < frames; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return FramesWritten() >= frames;
  }
  // RMS (0..1) of both channels over frames [from, to).
  double Rms(int64_t from, int64_t to) const {
    std::ifstream in(file_, std::ios::binary);
    in.seekg(from * 4);
    std::vector<int16_t> pcm(static_cast<size_t>((to - from) * 2));
    in.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    double sum = 0;
    for (int16_t s : pcm) sum += (s / 32768.0) * (s / 32768.0);
    return pcm.empty() ? 0 : std::sqrt(sum / pcm.size());
  }
  // The first frame at or after from whose 10 ms window is louder than level; -1 if none
  // before to.
  int64_t FirstLoud(int64_t from, int64_t to, double level) const {
    for (int64_t f = from; f + Ms(10) <= to; f += Ms(5)) {
      if (Rms(f, f + Ms(10)) > level) return f;
    }
    return -1;
  }

 private:
  fs::path file_;
};

class SoundListenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::current_path() / ("sound_listen_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    std::string error;
    ASSERT_TRUE(tools::WriteGameAudio(folder_ / "data", &error)) << error;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder_ / "out.raw").c_str(), 1);
  }
  void TearDown() override {
    player_.Release();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    fs::remove_all(folder_);
  }
  SoundId Load(const char* name) { return player_.Load((folder_ / "data" / name).string()); }

  fs::path folder_;
  SoundPlayer player_;
};

TEST_F(SoundListenTest, MenuMusicSoundsAtOnceEffectsRiseAboveItAndTheStopIsSilent) {
  const auto openStart = std::chrono::steady_clock::now();
  ASSERT_EQ(player_.Open(platform::MakeSdlAudioEngine()), 0);
  const double openMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - openStart)
          .count();
  std::printf("Open took %.1f ms (the soundfont loads on its own thread)\n", openMs);
  const SoundId menu = Load("menubgm.mid");
  const SoundId enter = Load("enter.wav");
  ASSERT_EQ(menu, 0);
  ASSERT_EQ(enter, 1);
  ASSERT_EQ(player_.SetLoopPoints(menu, 768, 0, 6144), 1);
  DiskListener disk(folder_ / "out.raw");

  const int64_t started = disk.FramesWritten();
  ASSERT_EQ(player_.Play(menu, 1), 1);
  ASSERT_TRUE(disk.WaitFor(started + Ms(kColdStartMs + 1000)));
  const int64_t heard = disk.FirstLoud(started, started + Ms(kColdStartMs + 1000), 0.01);
  ASSERT_GE(heard, 0) << "the menu music never became audible";
  const double musicRms = disk.Rms(heard + Ms(300), heard + Ms(1000));
  std::printf("first start: menu music audible %.1f ms after Play; its RMS %.4f\n",
              (heard - started) * 1000.0 / kRate, musicRms);
  EXPECT_LE(heard - started, Ms(kColdStartMs));
  EXPECT_GT(musicRms, 0.02);

  const int64_t effectAt = disk.FramesWritten();
  ASSERT_EQ(player_.Play(enter, 0), 1);
  ASSERT_TRUE(disk.WaitFor(effectAt + Ms(400)));
  const double before = disk.Rms(effectAt - Ms(300), effectAt);
  const double burst = disk.Rms(effectAt, effectAt + Ms(150));
  std::printf("enter effect: RMS %.4f over the music's %.4f\n", burst, before);
  EXPECT_GT(burst, 1.5 * before);

  const int64_t stopAt = disk.FramesWritten();
  EXPECT_EQ(player_.Play(-1, 1), 0);
  ASSERT_TRUE(disk.WaitFor(stopAt + Ms(600)));
  const double after = disk.Rms(stopAt + Ms(100), stopAt + Ms(600));
  const int64_t lastLoud = [&] {
    int64_t last = stopAt;
    for (int64_t f = stopAt; f + Ms(5) <= stopAt + Ms(600); f += Ms(5)) {
      if (disk.Rms(f, f + Ms(5)) > 0.001) last = f + Ms(5);
    }
    return last;
  }();
  std::printf("after the stop: silent %.1f ms after the call (RMS %.6f)\n",
              (lastLoud - stopAt) * 1000.0 / kRate, after);
  EXPECT_LT(after, 0.001);
  EXPECT_LE(lastLoud - stopAt, Ms(100));

  const int64_t again = disk.FramesWritten();
  ASSERT_EQ(player_.Play(menu, 1), 1);
  ASSERT_TRUE(disk.WaitFor(again + Ms(kWarmStartMs + 500)));
  const int64_t heardAgain = disk.FirstLoud(again, again + Ms(kWarmStartMs + 500), 0.01);
  std::printf("started again: audible %.1f ms after Play\n", (heardAgain - again) * 1000.0 / kRate);
  ASSERT_GE(heardAgain, 0);
  EXPECT_LE(heardAgain - again, Ms(kWarmStartMs));
}

// Only the playing tune's instruments stay in memory, so each change of tune loads the next
// one's first: it must still start at once, every time, the old tune silent meanwhile.
TEST_F(SoundListenTest, EachNewTuneStartsAtOnceAfterTheOld) {
  ASSERT_EQ(player_.Open(platform::MakeSdlAudioEngine()), 0);
  const SoundId menu = Load("menubgm.mid");
  const SoundId play = Load("playbgm.mid");
  const SoundId rankIn = Load("rankinbgm.mid");
  ASSERT_EQ(menu, 0);
  ASSERT_EQ(play, 1);
  ASSERT_EQ(rankIn, 2);
  // Where the game starts them, past their first half second.
  ASSERT_EQ(player_.SetLoopPoints(menu, 768, 0, 6144), 1);
  ASSERT_EQ(player_.SetLoopPoints(play, 768, 0, 3072), 1);
  ASSERT_EQ(player_.SetLoopPoints(rankIn, 768, 0, 3072), 1);
  DiskListener disk(folder_ / "out.raw");
  ASSERT_EQ(player_.Play(menu, 1), 1);
  int64_t at = disk.FramesWritten();
  ASSERT_TRUE(disk.WaitFor(at + Ms(kColdStartMs + 500)));
  ASSERT_GE(disk.FirstLoud(at, at + Ms(kColdStartMs + 500), 0.01), 0);
  // From silence, so that the new tune's first notes cannot be the old one's tail.
  for (const SoundId tune : {play, rankIn, menu, play}) {
    ASSERT_EQ(player_.Play(-1, 1), 0);
    at = disk.FramesWritten();
    ASSERT_TRUE(disk.WaitFor(at + Ms(300)));
    at = disk.FramesWritten();
    ASSERT_EQ(player_.Play(tune, 1), 1);
    ASSERT_TRUE(disk.WaitFor(at + Ms(kWarmStartMs + 1000)));
    const int64_t heard = disk.FirstLoud(at, at + Ms(kWarmStartMs + 1000), 0.01);
    std::printf("tune %d audible %.1f ms after Play\n", tune, (heard - at) * 1000.0 / kRate);
    ASSERT_GE(heard, 0) << "tune " << tune << " never became audible";
    EXPECT_LE(heard - at, Ms(kWarmStartMs)) << "tune " << tune;
    EXPECT_GT(disk.Rms(heard, heard + Ms(700)), 0.01) << "tune " << tune << " broke off";
  }
  // Straight from one tune to the next, as the game changes them: the new one goes on playing.
  for (const SoundId tune : {rankIn, menu}) {
    at = disk.FramesWritten();
    ASSERT_EQ(player_.Play(tune, 1), 1);
    ASSERT_TRUE(disk.WaitFor(at + Ms(kWarmStartMs + 1000)));
    EXPECT_GT(disk.Rms(at + Ms(kWarmStartMs), at + Ms(kWarmStartMs + 1000)), 0.01)
        << "tune " << tune;
  }
}

TEST_F(SoundListenTest, MissingFilesAndNotAudioFilesAreLeftOut) {
  ASSERT_EQ(player_.Open(platform::MakeSdlAudioEngine()), 0);
  std::ofstream(folder_ / "data" / "junk.wav") << "this is not a sound";
  EXPECT_EQ(Load("nothing.mid"), -1);
  EXPECT_EQ(Load("junk.wav"), -1);
  const SoundId fall = Load("fall.wav");
  EXPECT_EQ(fall, 0);
  EXPECT_EQ(player_.Play(fall, 0), 1);
}

TEST_F(SoundListenTest, GameLoadsFromTheWorkingDirectory) {
  const fs::path before = fs::current_path();
  fs::current_path(folder_);
  ASSERT_EQ(player_.Open(platform::MakeSdlAudioEngine()), 0);
  rules::Sounds() = {};
  LoadGameSounds(player_);
  fs::current_path(before);
  const rules::SoundIds& ids = rules::Sounds();
  const std::vector<SoundId> got = {ids.menuMusic, ids.playMusic, ids.gameOver, ids.rankInMusic,
                                    ids.cancel,    ids.enter,     ids.cursor,   ids.move,
                                    ids.fall,      ids.del,       ids.jama};
  EXPECT_EQ(got, (std::vector<SoundId>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(player_.Play(ids.playMusic, 1), 1);
  EXPECT_EQ(player_.SetTempo(1.5f), 1.5f);
}

}  // namespace
}  // namespace velmora::shell
