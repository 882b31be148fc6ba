#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include "platform/support/temp_folder.h"

namespace velmora::platform {
namespace {

TEST(AtomicFile, ReplacesTheOldFileAndLeavesNothingElse) {
  testing::TempFolder folder;
  folder.Write("score.dat", "old contents");
  EXPECT_TRUE(WriteFileAtomically(folder.File("score.dat"), std::string("new\0bytes", 9)));
  EXPECT_EQ(folder.Read("score.dat"), std::string("new\0bytes", 9));
  EXPECT_EQ(folder.EntryCount(), 1);
}

TEST(AtomicFile, CreatesAMissingFile) {
  testing::TempFolder folder;
  EXPECT_TRUE(WriteFileAtomically(folder.File("config.ini"), "Fullscreen=1\n"));
  EXPECT_EQ(folder.Read("config.ini"), "Fullscreen=1\n");
}

// A write that runs out of room part-way (as on a full disk) keeps the old file whole.
TEST(AtomicFile, WriteThatFailsPartWayKeepsTheOldFile) {
  testing::TempFolder folder;
  folder.Write("score.dat", "old contents");
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;  // room for the one line on stderr, not for the file
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ::testing::internal::CaptureStderr();
  bool written = WriteFileAtomically(folder.File("score.dat"), std::string(100000, 'x'));
  std::string err = ::testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(written);
  EXPECT_EQ(folder.Read("score.dat"), "old contents");
  EXPECT_EQ(folder.EntryCount(), 1);
  EXPECT_NE(err.find("score.dat"), std::string::npos);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

// A folder the game may not write into (not testable as root, who may write anywhere).
TEST(AtomicFile, UnwritableFolderKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  testing::TempFolder folder;
  folder.Write("config.ini", "old");
  std::filesystem::permissions(
      folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteFileAtomically(folder.File("config.ini"), "new"));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(folder.Read("config.ini"), "old");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST(AtomicFile, MissingFolderFailsWithOneLine) {
  testing::TempFolder folder;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteFileAtomically(folder.File("gone/config.ini"), "x"));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST(AtomicFile, ReadWholeFileReportsAMissingFile) {
  testing::TempFolder folder;
  std::string bytes = "unchanged";
  EXPECT_FALSE(ReadWholeFile(folder.File("none"), bytes));
  folder.Write("some", std::string("a\0b", 3));
  EXPECT_TRUE(ReadWholeFile(folder.File("some"), bytes));
  EXPECT_EQ(bytes, std::string("a\0b", 3));
  EXPECT_TRUE(ReadWholeFile(folder.File("some"), bytes, 2));
  EXPECT_EQ(bytes, std::string("a\0", 2));
}

TEST(AtomicFile, FolderInThePlaceOfTheFileIsNeitherReadNorReplaced) {
  testing::TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "config.ini");
  std::string bytes = "kept";
  EXPECT_FALSE(ReadWholeFile(folder.File("config.ini"), bytes) && !bytes.empty());
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteFileAtomically(folder.File("config.ini"), "x"));
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "config.ini"));
  EXPECT_EQ(folder.EntryCount(), 1);
}

}  // namespace
}  // namespace velmora::platform
