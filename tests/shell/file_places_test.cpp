/*
 * Checks where the game keeps its settings and scores and where it finds its data. Variables come
 * from a map through Env and files from temporary folders, so the results do not depend on the
 * user's own home. XdgBaseFolder works out one base folder from a variable or a home.
 * FindFilePlaces settles the places of both files, with the working folder taking precedence, and
 * DataFolderCandidates makes the ordered list from which FindDataFolder picks.
 */
#include "shell/file_places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/support/temp_folder.h"

namespace velmora::shell {
namespace {

namespace fs = std::filesystem;

// Answers as getenv does, with nullptr for a name that is not set. The map is moved into the
// lambda because the pointers handed out point into its strings, and vars itself is gone once Env
// returns.
EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

TEST(XdgBaseFolder, TakesAbsoluteValuesAndFallsBackUnderHomeOtherwise) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string passwdHome;
    std::string expected;
  };
  // A valid value comes back exactly as written, trailing slash included. Below a home, the parts
  // are joined by a single slash: /home/p/ gives /home/p/.config, and / gives /.config.
  const Case cases[] = {
      {{{"XDG_CONFIG_HOME", "/x/conf"}, {"HOME", "/home/p"}}, "/pw", "/x/conf"},
      {{{"XDG_CONFIG_HOME", "/x/conf/"}, {"HOME", "/home/p"}}, "/pw", "/x/conf/"},
      {{{"HOME", "/home/p"}}, "/pw", "/home/p/.config"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/p"}}, "/pw", "/home/p/.config"},
      // A relative value is not valid and is ignored.
      {{{"XDG_CONFIG_HOME", "conf"}, {"HOME", "/home/p"}}, "/pw", "/home/p/.config"},
      {{{"XDG_CONFIG_HOME", "./conf"}, {"HOME", "/home/p/"}}, "/pw", "/home/p/.config"},
      // Without a usable HOME the user database's home is taken; without either, nothing.
      {{}, "/pw", "/pw/.config"},
      {{{"HOME", ""}}, "/pw", "/pw/.config"},
      {{{"HOME", "rel"}}, "/pw", "/pw/.config"},
      {{{"HOME", "rel"}}, "", ""},
      {{{"HOME", "/"}}, "", "/.config"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(XdgBaseFolder(Env(c.env), "XDG_CONFIG_HOME", ".config", c.passwdHome), c.expected);
  }
  EXPECT_EQ(XdgBaseFolder(Env({{"HOME", "/h"}}), "XDG_DATA_HOME", ".local/share", ""),
            "/h/.local/share");
}

TEST(FindFilePlaces, UsesTheXdgFoldersUnlessTheWorkingFolderHoldsTheFile) {
  testing::TempFolder work;
  const std::string w = work.Path().string();
  // Only the data variable is set, so the settings take the fallback under HOME while the scores
  // follow their variable.
  const EnvLookup env = Env({{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/data/home"}});
  struct Case {
    const char* present;  // files already in the working folder
    bool localConfig;
    bool localScore;
  };
  // Each file is decided by itself: a config.ini in the working folder does not bring the scores
  // there, nor the other way round.
  const Case cases[] = {
      {"", false, false},
      {"config.ini", true, false},
      {"score.dat", false, true},
      {"both", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.present);
    // All rows share one folder, so files left by the row before must go first. Removing a file
    // that is not there is no error.
    fs::remove(work.File("config.ini"));
    fs::remove(work.File("score.dat"));
    const std::string present = c.present;
    if (present == "config.ini" || present == "both") work.Write("config.ini", "Fullscreen=0\n");
    if (present == "score.dat" || present == "both") work.Write("score.dat", "");
    const FilePlaces places = FindFilePlaces(w, env, "/pw");
    EXPECT_EQ(places.configFile,
              c.localConfig ? work.File("config.ini") : "/home/p/.config/velmora/config.ini");
    EXPECT_EQ(places.scoreFolder, c.localScore ? w : "/data/home/velmora");
    EXPECT_EQ(places.scoreFile, places.scoreFolder + "/score.dat");
  }
}

// With no variable and no home to build on, both paths point into the working folder even though
// neither file exists there yet.
TEST(FindFilePlaces, KeepsTheFilesInTheWorkingFolderWithoutAHome) {
  testing::TempFolder work;
  const FilePlaces places = FindFilePlaces(work.Path().string(), Env({}), "");
  EXPECT_EQ(places.configFile, work.File("config.ini"));
  EXPECT_EQ(places.scoreFile, work.File("score.dat"));
}

TEST(DataFolder, IsTheFirstCandidateThatExistsInTheOrderGiven) {
  testing::TempFolder root;
  const std::string work = root.File("work");
  const std::string bin = root.File("prefix/bin");
  const std::string installed = root.File("usr/share/velmora/data");
  const std::vector<std::string> candidates = DataFolderCandidates(work, bin, installed);
  // The third candidate lies beside the binary folder, not in it: prefix/bin leads to
  // prefix/share/velmora/data. An installed tree can therefore move as a whole and still find its
  // data.
  ASSERT_EQ(candidates,
            (std::vector<std::string>{work + "/data", bin + "/data",
                                      root.File("prefix/share/velmora/data"), installed}));
  EXPECT_EQ(FindDataFolder(candidates), "");
  // Creates the folders from the last candidate to the first, so each new one outranks those
  // already there and must become the answer. In forward order the first would win every time and
  // the ranking of the rest would go untested.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    fs::create_directories(*it);
    EXPECT_EQ(FindDataFolder(candidates), *it);
  }
  // The same folder named twice is tried once; an unknown binary folder adds nothing.
  EXPECT_EQ(DataFolderCandidates(work, work, work + "/data"),
            (std::vector<std::string>{work + "/data", root.File("share/velmora/data")}));
  // Both candidates derived from the binary folder drop out, the one in it and the one beside it.
  EXPECT_EQ(DataFolderCandidates(work, "", installed),
            (std::vector<std::string>{work + "/data", installed}));
}

}  // namespace
}  // namespace velmora::shell
