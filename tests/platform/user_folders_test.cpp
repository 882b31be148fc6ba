// Making the folders the game's files go into.
#include "platform/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/support/temp_folder.h"

namespace velmora::platform {
namespace {

namespace fs = std::filesystem;

TEST(MakeFolderFor, MakesEveryMissingFolderForTheUserOnly) {
  testing::TempFolder work;
  const std::string file = work.File("a/b/velmora/config.ini");
  ASSERT_TRUE(MakeFolderFor(file));
  EXPECT_TRUE(fs::is_directory(work.File("a/b/velmora")));
  struct stat info {};
  ASSERT_EQ(stat(work.File("a/b/velmora").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(MakeFolderFor(file));  // already there

  // A plain file where a folder should be cannot be got past.
  work.Write("plain", "x");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(MakeFolderFor(work.File("plain/velmora/score.dat")));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("plain/velmora"), std::string::npos);
}

}  // namespace
}  // namespace velmora::platform
