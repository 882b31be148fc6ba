#include "shell/settings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/support/temp_folder.h"
#include "rules/game_state.h"

namespace velmora::shell {
namespace {

using rules::PlayerControls;
using rules::Settings;

// The 39 original lines, the two sound levels, the online lines and the edge smoothing, in file
// order, of the defaults.
std::vector<std::string> DefaultLines() {
  return {"Fullscreen=1",         "WindowWidth=1024", "WindowHeight=768",
          "UseJoystick=0",        "MoveForward=87",   "MoveBack=83",
          "MoveLeft=65",          "MoveRight=68",     "MoveDown=88",
          "MoveFall=32",          "MoveCW=69",        "MoveCCW=81",
          "MoveSwap=1",           "CameraUseMouse=1", "Marker=1",
          "CameraSpeed=5.000000", "CameraUp=87",      "CameraDown=83",
          "CameraLeft=65",        "CameraRight=68",   "CameraMove=2",
          "UseJoystick=1",        "MoveForward=0",    "MoveBack=1",
          "MoveLeft=2",           "MoveRight=3",      "MoveDown=4",
          "MoveFall=5",           "MoveCW=8",         "MoveCCW=7",
          "MoveSwap=9",           "CameraUseMouse=1", "Marker=1",
          "CameraSpeed=5.000000", "CameraUp=11",      "CameraDown=12",
          "CameraLeft=13",        "CameraRight=14",   "CameraMove=10",
          "MusicVolume=8",        "EffectsVolume=8",  "NetPort=28710",
          "NetLastHost=",         "SmoothEdges=auto"};
}

std::string Join(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SettingsFile, DefaultsAreWrittenLineByLineWithLineFeeds) {
  std::string text = FormatSettings(Settings{});
  EXPECT_EQ(text, Join(DefaultLines(), "\n"));
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

struct WindowCase {
  int width, height;
  float scale;
  int windowWidth, windowHeight;
};

class WindowSize : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowSize, RequestGivesLargestFourByThreeWindowAndIsWrittenBack) {
  const WindowCase& c = GetParam();
  Settings s;
  ReadSettings("Fullscreen=0\nWindowWidth=" + std::to_string(c.width) +
                   "\nWindowHeight=" + std::to_string(c.height) + "\n",
               s);
  EXPECT_EQ(s.Fullscreen, 0);
  EXPECT_FLOAT_EQ(s.WindowScale, c.scale);
  EXPECT_EQ(ScaledWidth(s.WindowScale), c.windowWidth);
  EXPECT_EQ(ScaledHeight(s.WindowScale), c.windowHeight);
  std::vector<std::string> lines = Lines(FormatSettings(s));
  EXPECT_EQ(lines[1], "WindowWidth=" + std::to_string(c.windowWidth));
  EXPECT_EQ(lines[2], "WindowHeight=" + std::to_string(c.windowHeight));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, WindowSize,
    ::testing::Values(WindowCase{1280, 1024, 1.25f, 1280, 960},
                      WindowCase{800, 800, 800.0f / 1024, 800, 600},
                      WindowCase{2000, 768, 1.0f, 1024, 768},
                      WindowCase{1023, 767, 767.0f / 768, 1022, 767},
                      WindowCase{1000, 700, 700.0f / 768, 933, 699},
                      // A size of nothing would give no window at all: the normal size stays.
                      WindowCase{0, 0, 1.0f, 1024, 768}, WindowCase{-800, 600, 1.0f, 1024, 768}));

// A size that no window can have is fitted to the desktop (keeping 4:3) or, when it is too small
// to read, replaced by the normal size; what start-up makes is what the file gets back.
TEST(WindowFit, SizesThatCannotBeMadeAreFittedToTheDesktop) {
  struct Case {
    int width, height;  // asked for in config.ini
    int areaW, areaH;   // the desktop's usable area (0 = unknown)
    int windowW, windowH;
  };
  const std::vector<Case> cases = {
      {800, 600, 1280, 1024, 800, 600},        // fits: as asked
      {1280, 960, 1280, 1024, 1280, 960},      // exactly the width
      {20000, 15000, 1280, 1024, 1280, 960},   // larger than the desktop
      {20000, 15000, 1920, 1050, 1400, 1050},  // a desktop less tall than 4:3 (a panel)
      {2147483647, 2147483647, 1280, 1024, 1280, 960},
      {1, 1, 1280, 1024, 1024, 768},  // too small to read: the normal size
      {1, 1, 800, 600, 800, 600},     // ... fitted in turn
      {300, 225, 1280, 1024, 1024, 768},
      {1024, 768, 200, 100, 320, 240},     // a desktop smaller than the smallest window
      {20000, 15000, 0, 0, 20000, 15000},  // no area known: as asked
  };
  for (const Case& c : cases) {
    Settings s;
    ReadSettings("Fullscreen=0\nWindowWidth=" + std::to_string(c.width) +
                     "\nWindowHeight=" + std::to_string(c.height) + "\n",
                 s);
    s.WindowScale = FitWindowScale(s.WindowScale, c.areaW, c.areaH);
    EXPECT_EQ(ScaledWidth(s.WindowScale), c.windowW) << c.width << "x" << c.height;
    EXPECT_EQ(ScaledHeight(s.WindowScale), c.windowH) << c.width << "x" << c.height;
    const std::vector<std::string> lines = Lines(FormatSettings(s));
    EXPECT_EQ(lines[1], "WindowWidth=" + std::to_string(c.windowW));
    EXPECT_EQ(lines[2], "WindowHeight=" + std::to_string(c.windowH));
  }
}

TEST(SettingsFile, ReadsEveryFieldWithCrLfAndBlankLines) {
  std::vector<std::string> lines = DefaultLines();
  lines[0] = "Fullscreen=0";
  lines[4] = "MoveForward= 38";  // blanks after "=" are allowed
  lines[15] = "CameraSpeed=2.5";
  lines[38] = "CameraMove=-3";
  std::string text = Join(lines, "\r\n");
  text.insert(text.find("UseJoystick=1"), "\r\n\r\n");
  Settings s;
  s.players[1].CameraMove = 77;
  ReadSettings(text, s);
  EXPECT_EQ(s.Fullscreen, 0);
  EXPECT_EQ(s.players[0].MoveForward, 38);
  EXPECT_FLOAT_EQ(s.players[0].CameraSpeed, 2.5f);
  EXPECT_EQ(s.players[1].CameraMove, -3);
  EXPECT_EQ(Lines(FormatSettings(s))[15], "CameraSpeed=2.500000");
}

TEST(SettingsFile, WrittenFileReadsBackToTheSameSettings) {
  Settings s;
  s.Fullscreen = 0;
  s.WindowScale = WindowScaleFor(1280, 960);
  s.players[0].MoveSwap = 4;
  s.players[0].CameraSpeed = 0.25f;
  s.players[1].UseJoystick = 0;
  s.players[1].CameraRight = 226;
  Settings back;
  back.players[0] = rules::DefaultControls(1);
  back.players[1] = rules::DefaultControls(0);
  ReadSettings(FormatSettings(s), back);
  EXPECT_EQ(FormatSettings(back), FormatSettings(s));
}

// A broken line: the fields before it are taken, it and everything after it keep their values.
struct BrokenCase {
  const char* what;
  int line;  // 0-based index into the default lines
  const char* replacement;
};

class BrokenLine : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLine, StopsAllLaterFields) {
  const BrokenCase& c = GetParam();
  // A file whose every value differs from the defaults, so a taken field shows.
  std::vector<std::string> lines = DefaultLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string key = lines[i].substr(0, lines[i].find('='));
    lines[i] = key + "=" + (key == "WindowWidth" ? "800" : key == "WindowHeight" ? "600" : "123");
  }
  lines[c.line] = c.replacement;
  Settings s;
  ReadSettings(Join(lines, "\n"), s);
  std::vector<std::string> got = Lines(FormatSettings(s));
  std::vector<std::string> defaults = DefaultLines();
  for (int i = 0; i < 39; ++i) {
    if (i < c.line) {
      EXPECT_NE(got[i], defaults[i]) << c.what << ": line " << i + 1 << " should be taken";
    } else if (i > 2) {
      EXPECT_EQ(got[i], defaults[i]) << c.what << ": line " << i + 1 << " should keep its default";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, BrokenLine,
                         ::testing::Values(BrokenCase{"rotations exchanged", 10, "MoveCCW=81"},
                                           BrokenCase{"value not a number", 5, "MoveBack=x"},
                                           BrokenCase{"blank before equals", 21, "UseJoystick =1"},
                                           BrokenCase{"key in lower case", 30, "moveSwap=3"},
                                           BrokenCase{"float speed not a number", 15,
                                                      "CameraSpeed=fast"},
                                           BrokenCase{"empty value", 38, "CameraMove="}));

TEST(SettingsFile, RotationsExchangedKeepBothRotationsAndAllOf2P) {
  std::vector<std::string> lines = DefaultLines();
  lines[4] = "MoveForward=73";
  std::swap(lines[10], lines[11]);
  lines[10] = "MoveCCW=1";
  lines[11] = "MoveCW=2";
  Settings s;
  ReadSettings(Join(lines, "\n"), s);
  EXPECT_EQ(s.players[0].MoveForward, 73);
  EXPECT_EQ(s.players[0].MoveCW, 69);
  EXPECT_EQ(s.players[0].MoveCCW, 81);
}

// The online lines follow the sound levels; a file without them, or with a value the game cannot
// use (a port out of range, a host name with other characters or too long), keeps the default.
TEST(SettingsFile, NetLinesFollowTheSoundLevelsAndOlderFilesKeepTheDefaults) {
  struct Case {
    const char* tail;  // what follows the 41 lines before them
    int32_t port;
    const char* host;
  };
  const Case cases[] = {
      {"", 28710, ""},
      {"NetPort=3000\nNetLastHost=198.51.100.20:3000\n", 3000, "198.51.100.20:3000"},
      {"NetPort=3000\nNetLastHost=GAME-BOX.LAN\n", 3000, "GAME-BOX.LAN"},
      {"NetPort=0\nNetLastHost=A\n", 28710, "A"},
      {"NetPort=70000\n", 28710, ""},
      {"NetPort=5\nNetLastHost=a b\n", 5, ""},
      {"NetPort=5\nNetLastHost=../../etc\n", 5, ""},
      {"NetPort=5\nNetLastHost=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n", 5, ""},
  };
  std::vector<std::string> before = DefaultLines();
  before.resize(41);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    Settings s;
    ReadSettings(Join(before, "\n") + c.tail, s);
    EXPECT_EQ(s.NetPort, c.port);
    EXPECT_EQ(s.NetLastHost, c.host);
    Settings again;
    ReadSettings(FormatSettings(s), again);
    EXPECT_EQ(again.NetPort, s.NetPort);
    EXPECT_EQ(again.NetLastHost, s.NetLastHost);
  }
}

// The edge smoothing follows the online lines; a file without it, or with a word the game does
// not know, leaves the choice to the driver.
TEST(SettingsFile, SmoothEdgesFollowsTheNetLinesAndOlderFilesLeaveItToTheDriver) {
  using rules::SmoothEdges;
  struct Case {
    const char* tail;  // what follows the 43 lines before it
    SmoothEdges smoothing;
    const char* written;
  };
  const Case cases[] = {
      {"", SmoothEdges::Auto, "auto"},
      {"SmoothEdges=on\n", SmoothEdges::On, "on"},
      {"SmoothEdges=off\r\n", SmoothEdges::Off, "off"},
      {"SmoothEdges=auto\n", SmoothEdges::Auto, "auto"},
      {"SmoothEdges=Off", SmoothEdges::Off, "off"},
      {"SmoothEdges=yes\n", SmoothEdges::Auto, "auto"},
      {"SmoothEdges=offf\n", SmoothEdges::Auto, "auto"},
      {"SmoothEdges=o-n\n", SmoothEdges::Auto, "auto"},
      {"SmoothEdges=\n", SmoothEdges::Auto, "auto"},
  };
  std::vector<std::string> before = DefaultLines();
  before.resize(43);
  before[42] = "NetLastHost=HOST";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    Settings s;
    ReadSettings(Join(before, "\n") + c.tail, s);
    EXPECT_EQ(s.NetLastHost, "HOST");
    EXPECT_EQ(s.Smoothing, c.smoothing);
    const std::vector<std::string> lines = Lines(FormatSettings(s));
    ASSERT_EQ(lines.size(), 44u);
    EXPECT_EQ(lines[43], std::string("SmoothEdges=") + c.written);
    Settings again;
    ReadSettings(FormatSettings(s), again);
    EXPECT_EQ(again.Smoothing, s.Smoothing);
  }
}

TEST(SettingsFile, SoundLevelsFollowTheOriginalLinesAndOlderFilesKeepTheDefaults) {
  struct Case {
    const char* tail;  // what follows the 39 original lines
    int32_t music, effects;
  };
  const Case cases[] = {
      {"", 8, 8},  // a file from before the levels
      {"MusicVolume=2\nEffectsVolume=10\n", 2, 10},
      {"MusicVolume=0\n", 0, 8},
      {"MusicVolume=-4\nEffectsVolume=99\n", 0, 10},  // out of range: the nearest level
      {"EffectsVolume=3\nMusicVolume=3\n", 8, 8},     // not in the file's order
      {"MusicVolume=x\nEffectsVolume=3\n", 8, 8},
  };
  std::vector<std::string> original = DefaultLines();
  original.resize(39);
  original[4] = "MoveForward=73";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    Settings s;
    ReadSettings(Join(original, "\n") + c.tail, s);
    EXPECT_EQ(s.players[0].MoveForward, 73);
    EXPECT_EQ(s.MusicVolume, c.music);
    EXPECT_EQ(s.EffectsVolume, c.effects);
    std::vector<std::string> lines = Lines(FormatSettings(s));
    ASSERT_EQ(lines.size(), 44u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 39), original);
    EXPECT_EQ(lines[39], "MusicVolume=" + std::to_string(c.music));
    EXPECT_EQ(lines[40], "EffectsVolume=" + std::to_string(c.effects));
  }
}

TEST(SettingsFile, NumbersBeyondThirtyTwoBitsAreClampedNotWrapped) {
  Settings s;
  ReadSettings("Fullscreen=99999999999\nWindowWidth=-99999999999\n", s);
  EXPECT_EQ(s.Fullscreen, 2147483647);
  EXPECT_FLOAT_EQ(s.WindowScale, 1.0f);  // the width is nonsense, the normal size stays
}

TEST(SettingsFile, LoadAndSaveGoThroughTheProgramSettings) {
  testing::TempFolder folder;
  EXPECT_FALSE(LoadSettings(folder.File("config.ini")));  // no file: the defaults stay
  EXPECT_EQ(rules::Config().Fullscreen, 1);
  folder.Write("config.ini", "");  // an empty file is a first start too
  EXPECT_FALSE(LoadSettings(folder.File("config.ini")));
  EXPECT_TRUE(SaveSettings(folder.File("config.ini")));
  EXPECT_EQ(folder.Read("config.ini"), Join(DefaultLines(), "\n"));

  folder.Write("config.ini", "Fullscreen=0\nWindowWidth=1280\nWindowHeight=1024\n");
  EXPECT_TRUE(LoadSettings(folder.File("config.ini")));
  EXPECT_EQ(rules::Config().Fullscreen, 0);
  EXPECT_FLOAT_EQ(rules::Config().WindowScale, 1.25f);
}

}  // namespace
}  // namespace velmora::shell
