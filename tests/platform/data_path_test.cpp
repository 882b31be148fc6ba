// The paths of the game's data files: the length the loaders accept, the folder separators and
// the data folder.
#include "platform/data_path.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::platform {
namespace {

TEST(DataPath, FitsUpTo259Characters) {
  EXPECT_TRUE(PathFits("data\\red.x"));
  EXPECT_TRUE(PathFits(std::string(kMaxPathLength, 'a')));
  EXPECT_FALSE(PathFits(std::string(kMaxPathLength + 1, 'a')));
  // An empty name is refused as well, so a path that fits has from 1 to kMaxPathLength characters.
  EXPECT_FALSE(PathFits(""));
}

TEST(DataPath, BackslashesSeparateFolders) {
  EXPECT_EQ(NativePath("data\\red.x"), "data/red.x");
  EXPECT_EQ(NativePath("data/textures\\blocks\\a.png"), "data/textures/blocks/a.png");
  EXPECT_EQ(NativePath("plain"), "plain");
}

TEST(DataPath, TheDataFolderStandsForTheLeadingData) {
  struct Case {
    const char* folder;
    const char* name;
    const char* expected;
  };
  // Only a whole first folder named data is swapped for the data folder: "database\\x" merely
  // starts with the same letters and "other/data/x" has it further in, so both stay relative. A
  // slash at the end of the folder is not doubled.
  const Case cases[] = {
      {"", "data\\red.x", "data/red.x"},
      {"/usr/share/velmora/data", "data\\red.x", "/usr/share/velmora/data/red.x"},
      {"/opt/d/", "data/menubgm.mid", "/opt/d/menubgm.mid"},
      {"/opt/d", "database\\x", "database/x"},
      {"/opt/d", "other/data/x", "other/data/x"},
  };
  for (const Case& c : cases) {
    SetDataFolder(c.folder);
    EXPECT_EQ(NativePath(c.name), c.expected) << c.folder << " " << c.name;
  }
  // The data folder outlives this test, and the separator test expects plain "data/red.x", so it
  // is put back to empty.
  SetDataFolder("");
}

}  // namespace
}  // namespace velmora::platform
