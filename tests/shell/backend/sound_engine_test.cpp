// The real engine where the machine lets it down: no usable audio driver, files that are not
// sound. Runs on SDL's dummy and disk drivers, so no sound card is needed.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "audio/audio_generate.h"
#include "platform/backend/audio_synth.h"
#include "platform/backend/sdl_audio.h"
#include "platform/data_path.h"

namespace velmora::platform {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of freshly generated game audio. The process id in its name keeps test
// processes that run side by side in one directory from deleting each other's files.
class SoundEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::current_path() / ("sound_engine_" + std::to_string(getpid()));
    std::string error;
    ASSERT_TRUE(tools::WriteGameAudio(folder_, &error)) << error;
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a driver left set here would carry over
    // into the next test.
    unsetenv("SDL_AUDIODRIVER");
    fs::remove_all(folder_);
  }
  std::string Path(const char* name) const { return (folder_ / name).string(); }
  fs::path folder_;
};

TEST_F(SoundEngineTest, UnusableDriverFallsBackToSilenceWithOneLine) {
  // The driver is read when the engine opens the audio, so it has to be set before Open in each of
  // these tests.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto engine = MakeSdlAudioEngine();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(engine->Open(), OpenResult::kOk);
  const std::string said = ::testing::internal::GetCapturedStderr();
  // One newline means one line of output. The capture ends before any segment is loaded, so only
  // what Open prints is counted.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("no audio device"), std::string::npos) << said;
  // Everything still works, silently.
  const SegmentHandle tune = engine->LoadSegment(Path("menubgm.mid"));
  const SegmentHandle move = engine->LoadSegment(Path("mov.wav"));
  EXPECT_GE(tune, 0);
  EXPECT_GE(move, 0);
  // These calls have no result to check; they must simply get through without a device.
  engine->PlayPrimary(tune);
  engine->PlaySecondary(move);
  engine->SetMasterTempo(1.5f);
  engine->StopPrimary();
  engine->Close();
}

TEST_F(SoundEngineTest, SegmentsKnowTheirKindLengthAndLoop) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto engine = MakeSdlAudioEngine();
  EXPECT_EQ(engine->LoadSegment(Path("menubgm.mid")), -1) << "nothing loads before Open";
  ASSERT_EQ(engine->Open(), OpenResult::kOk);
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary).write(bytes.data(), bytes.size());
  };
  // The lengths are given because the bytes contain zeros, which would end a plain C string. This
  // header announces 6 bytes of data and stops after 2; the WAV below has its RIFF and WAVE marks
  // but no format chunk.
  write("short.mid", std::string("MThd\0\0\0\6\0\0", 10));
  write("noise.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunk", 20));
  struct Case {
    const char* name;
    bool loads;
    int64_t length;  // music time; -1: not checked
  };
  // Music time runs at 768 per half second, so 60 ms is 0.06 * 1536 = 92.16, cut to 92. The tunes
  // are whole multiples of 3072, which is four times 768: 18 * 3072 = 55296.
  const Case cases[] = {
      {"menubgm.mid", true, 18 * 3072},  {"playbgm.mid", true, 17 * 3072},
      {"rankinbgm.mid", true, 9 * 3072}, {"cursor.wav", true, 92},  // 60 ms at 768 a half second
      {"missing.wav", false, 0},         {"short.mid", false, 0},
      {"noise.wav", false, 0},
  };
  for (const Case& c : cases) {
    const SegmentHandle s = engine->LoadSegment(Path(c.name));
    EXPECT_EQ(s >= 0, c.loads) << c.name;
    if (c.loads) {
      EXPECT_EQ(engine->SegmentLength(s), c.length) << c.name;
    }
  }
  // A path with backslashes, as the game's own names have them, finds the same file.
  std::string windowsPath = Path("fall.wav");
  // The folders' separators are turned round too, not just the one before the file name.
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  EXPECT_GE(engine->LoadSegment(windowsPath), 0);
  // A handle that no load returned gives length 0.
  EXPECT_EQ(engine->SegmentLength(99), 0);
  engine->Close();
  EXPECT_EQ(engine->LoadSegment(Path("menubgm.mid")), -1) << "nothing loads after Close";
}

// Pieces land, blocks vanish and jama falls at once on two boards: every copy sounds, and
// past the channels there are the newest ones replace the oldest instead of being dropped.
TEST_F(SoundEngineTest, EffectsOverlapAndTheOldestMakesRoom) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto engine = MakeSdlAudioEngine();
  ASSERT_EQ(engine->Open(), OpenResult::kOk);
  const SegmentHandle over = engine->LoadSegment(Path("gameover.wav"));
  ASSERT_GE(over, 0);
  // The counts below hold only while the effect lasts longer than these loops, since a copy that
  // ended would free its channel.
  for (int i = 0; i < 5; ++i) engine->PlaySecondary(over);
  EXPECT_EQ(Mix_Playing(-1), 5);
  for (int i = 0; i < 40; ++i) engine->PlaySecondary(over);
  // 45 plays have been asked for and 32 channels exist, so the last 13 each took over a busy one.
  // The count shows the limit, not which copy gave way.
  EXPECT_EQ(Mix_Playing(-1), 32);
  engine->PlayPrimary(over);  // a WAV as the music: its own channel, looping
  EXPECT_EQ(Mix_Playing(-1), 33);
  engine->StopPrimary();
  EXPECT_EQ(Mix_Playing(-1), 32);
  engine->Close();
}

// The data folder is the test's own, which holds the tunes but (until a test puts one there) no
// soundfont of the game's.
class SoundfontSearch : public SoundEngineTest {
 protected:
  void SetUp() override {
    SoundEngineTest::SetUp();
    const char* old = std::getenv("XDG_DATA_DIRS");
    hadDirs_ = old != nullptr;
    if (old) oldDirs_ = old;
    SetDataFolder(folder_.string());
  }
  void TearDown() override {
    SetDataFolder("");
    if (hadDirs_) {
      setenv("XDG_DATA_DIRS", oldDirs_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_DIRS");
    }
    SoundEngineTest::TearDown();
  }
  fs::path Font(const char* base, const char* sub, const char* name) {
    const fs::path path = folder_ / base / sub / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "not really a soundfont";
    return path;
  }
  bool hadDirs_ = false;
  std::string oldDirs_;
};

TEST_F(SoundfontSearch, TheGamesOwnFirstThenEveryDataFolderBestFontFirst) {
  const fs::path tim = Font("a", "sounds/sf2", "TimGM6mb.sf2");
  const fs::path fluid = Font("b", "soundfonts", "FluidR3_GM.sf2");
  Font("b", "sounds/sf2", "Other.sf2");
  fs::create_directories(folder_ / "a" / "sounds" / "sf2" / "default-GM.sf2");  // a folder
  setenv("XDG_DATA_DIRS", ((folder_ / "a").string() + "::" + (folder_ / "b").string()).c_str(), 1);
  EXPECT_EQ(FindGeneralMidiSoundfonts(), (std::vector<std::string>{fluid, tim}));
  fs::create_directories(folder_ / "music.sf2");  // a folder in its place is passed over
  EXPECT_EQ(FindGeneralMidiSoundfonts(), (std::vector<std::string>{fluid, tim}));
  fs::remove(folder_ / "music.sf2");
  const fs::path own = folder_ / "music.sf2";
  std::ofstream(own) << "cut out of a soundfont";
  EXPECT_EQ(FindGeneralMidiSoundfonts(), (std::vector<std::string>{own, fluid, tim}));
  setenv("XDG_DATA_DIRS", (folder_ / "nothing").c_str(), 1);
  EXPECT_EQ(FindGeneralMidiSoundfonts(), (std::vector<std::string>{own}));
  fs::remove(own);
  EXPECT_TRUE(FindGeneralMidiSoundfonts().empty());
}

TEST_F(SoundfontSearch, WithoutASoundfontTheMusicIsSilentAndTheEffectsStillPlay) {
  setenv("XDG_DATA_DIRS", (folder_ / "nothing").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto engine = MakeSdlAudioEngine();
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(engine->Open(), OpenResult::kOk);
  const SegmentHandle tune = engine->LoadSegment(Path("menubgm.mid"));
  const SegmentHandle fall = engine->LoadSegment(Path("fall.wav"));
  engine->PlayPrimary(tune);
  engine->PlaySecondary(fall);
  // Close has to come before the capture ends, or the loader's line could arrive too late to be
  // counted.
  engine->Close();  // joins the soundfont's loader
  const std::string said = ::testing::internal::GetCapturedStderr();
  // The tune still gets a valid handle, so a caller cannot tell from loading that the music will
  // be silent.
  EXPECT_GE(tune, 0);
  EXPECT_GE(fall, 0);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("soundfont"), std::string::npos) << said;
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string word;
  long kib = 0;
  while (status >> word) {
    if (word == "VmRSS:") status >> kib;
  }
  return kib;
}

std::vector<Instrument> Sorted(std::vector<Instrument> list) {
  std::sort(list.begin(), list.end());
  return list;
}

// The synthesiser keeps in memory exactly the instruments it is asked to: what a new tune adds
// comes in, what no tune wants any more leaves, samples and all.
TEST(MidiSynthKeeping, KeepsWhatIsAskedForAndLetsGoOfTheRest) {
  // A whole General MIDI soundfont: the system's, not the game's own cut of the tunes' presets.
  std::vector<std::string> fonts = FindGeneralMidiSoundfonts();
  std::erase(fonts, NativePath("data/music.sf2"));
  if (fonts.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  MidiSynth synth;
  std::string used;
  ASSERT_TRUE(synth.Load(fonts, 44100, &used));
  const std::vector<Instrument> menu{{0, 0}, {0, 48}, {128, 0}};
  const std::vector<Instrument> play{{0, 48}, {0, 73}};
  synth.Keep(menu);
  synth.Keep(play);
  EXPECT_EQ(Sorted(synth.Kept()), (std::vector<Instrument>{{0, 0}, {0, 48}, {0, 73}, {128, 0}}));
  synth.KeepOnly(play);
  EXPECT_EQ(Sorted(synth.Kept()), Sorted(play));

  // Channels to keep on run out after 48 instruments: the rest is left out, without harm.
  std::vector<Instrument> many;
  for (int program = 0; program < 60; ++program) many.push_back({0, program});
  const long before = ResidentKiB();
  synth.Keep(many);
  EXPECT_EQ(synth.Kept().size(), 48u);
  const long full = ResidentKiB();
  synth.KeepOnly({});
  EXPECT_TRUE(synth.Kept().empty());
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // The sanitizers hold freed memory back; the plain build gives the samples back at once.
  if (used.find("FluidR3") != std::string::npos) {
    std::printf("48 instruments kept: %ld KiB more; let go: %ld KiB left of that\n",
                full - before, ResidentKiB() - before);
    EXPECT_GT(full - before, 8 * 1024);
    EXPECT_LT(ResidentKiB() - before, (full - before) / 4);
  }
#else
  (void)before;
  (void)full;
#endif
}

}  // namespace
}  // namespace velmora::platform
