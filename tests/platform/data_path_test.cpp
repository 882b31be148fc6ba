// The paths of the game's data files: the length the loaders accept and the folder separators.
#include "platform/data_path.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::platform {
namespace {

TEST(DataPath, FitsUpTo259Characters) {
  EXPECT_TRUE(PathFits("data\\red.x"));
  EXPECT_TRUE(PathFits(std::string(kMaxPathLength, 'a')));
  EXPECT_FALSE(PathFits(std::string(kMaxPathLength + 1, 'a')));
  EXPECT_FALSE(PathFits(""));
}

TEST(DataPath, BackslashesSeparateFolders) {
  EXPECT_EQ(NativePath("data\\red.x"), "data/red.x");
  EXPECT_EQ(NativePath("data/textures\\blocks\\a.png"), "data/textures/blocks/a.png");
  EXPECT_EQ(NativePath("plain"), "plain");
}

}  // namespace
}  // namespace velmora::platform
