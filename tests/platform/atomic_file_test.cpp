#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

// Dotfiles kept in a repository or a shared folder: the file the link points to gets the bytes
// and the link stays a link, also through a chain of links and to a target not made yet.
TEST(AtomicFile, WritesThroughSymbolicLinksToTheirTarget) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link name, what it points to
    const char* target;
  };
  const std::vector<Case> cases = {
      {"a relative link", {{"config.ini", "kept/config.ini"}}, "kept/config.ini"},
      {"a chain of links",
       {{"config.ini", "middle.ini"}, {"middle.ini", "kept/real.ini"}},
       "kept/real.ini"},
      {"a link to a file not made yet", {{"config.ini", "kept/new.ini"}}, "kept/new.ini"},
  };
  for (const Case& c : cases) {
    testing::TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "kept");
    if (std::string(c.target) != "kept/new.ini") folder.Write(c.target, "old");
    for (const auto& [link, to] : c.links) std::filesystem::create_symlink(to, folder.File(link));
    EXPECT_TRUE(WriteFileAtomically(folder.File("config.ini"), "new")) << c.what;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("config.ini"))) << c.what;
    EXPECT_EQ(folder.Read(c.target), "new") << c.what;
    EXPECT_EQ(folder.EntryCount(), int(c.links.size()) + 1) << c.what;  // nothing left over
  }
  // The absolute form of the link.
  testing::TempFolder folder;
  folder.Write("real.dat", "old");
  std::filesystem::create_symlink(std::filesystem::absolute(folder.File("real.dat")),
                                  folder.File("score.dat"));
  EXPECT_TRUE(WriteFileAtomically(folder.File("score.dat"), "new"));
  EXPECT_EQ(folder.Read("real.dat"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("score.dat")));
}

TEST(AtomicFile, ALinkLoopFailsWithOneLineAndWritesNothing) {
  testing::TempFolder folder;
  std::filesystem::create_symlink("b.ini", folder.File("config.ini"));
  std::filesystem::create_symlink("config.ini", folder.File("b.ini"));
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteFileAtomically(folder.File("config.ini"), "x"));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_EQ(folder.EntryCount(), 2);
}

// A pid that no process has: a child that has ended and been waited for.
pid_t EndedPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A run killed while it saved left its temporary file; the next save removes it, and only
// names of the game's own pattern whose process is gone.
TEST(AtomicFile, ASaveRemovesTheTemporaryFilesOfKilledRuns) {
  testing::TempFolder folder;
  const std::string dead = std::to_string(EndedPid());
  const std::string alive = std::to_string(getppid());
  const std::vector<std::string> stale = {"config.ini.tmp." + dead + ".0",
                                          "config.ini.tmp." + dead + ".17"};
  const std::vector<std::string> kept = {
      "config.ini.tmp." + alive + ".3",  // another game writing now
      "config.ini.tmp." + dead,          // not the game's pattern
      "config.ini.tmp." + dead + ".x",
      "config.ini.tmp.." + dead,
      "score.dat.tmp." + dead + ".0",  // another file's (removed when that file is saved)
      "config.ini.bak",
  };
  for (const auto& name : stale) folder.Write(name, "half a file");
  for (const auto& name : kept) folder.Write(name, "someone's");
  std::filesystem::create_directory(folder.Path() / ("config.ini.tmp." + dead + ".9"));
  EXPECT_TRUE(WriteFileAtomically(folder.File("config.ini"), "new"));
  for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(folder.File(name))) << name;
  for (const auto& name : kept) EXPECT_EQ(folder.Read(name), "someone's") << name;
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / ("config.ini.tmp." + dead + ".9")));
  EXPECT_EQ(folder.Read("config.ini"), "new");
}

TEST(ReadWholeFile, ReadsARegularFileWholeAndTellsAMissingOne) {
  testing::TempFolder folder;
  std::string bytes = "unchanged";
  EXPECT_EQ(ReadWholeFile(folder.File("none"), FileKind::kSettings, bytes), ReadResult::kMissing);
  EXPECT_EQ(ReadWholeFile(folder.File("none/config.ini"), FileKind::kSettings, bytes),
            ReadResult::kMissing);
  EXPECT_EQ(bytes, "unchanged");
  folder.Write("some", std::string("a\0b", 3));
  EXPECT_EQ(ReadWholeFile(folder.File("some"), FileKind::kRanking, bytes), ReadResult::kRead);
  EXPECT_EQ(bytes, std::string("a\0b", 3));
  folder.Write("empty", "");
  EXPECT_EQ(ReadWholeFile(folder.File("empty"), FileKind::kImage, bytes), ReadResult::kRead);
  EXPECT_EQ(bytes, "");
  // Exactly the limit of its kind is still a file of that kind.
  const std::string full(MaxFileBytes(FileKind::kSettings), 'x');
  folder.Write("full.ini", full);
  EXPECT_EQ(ReadWholeFile(folder.File("full.ini"), FileKind::kSettings, bytes), ReadResult::kRead);
  EXPECT_EQ(bytes.size(), full.size());
}

// Whatever stands in the place of a file and is not one is refused at once, with a reason, and
// leaves the bytes alone: it takes the path of a missing file in every caller.
TEST(ReadWholeFile, RefusesWhatIsNotARegularFileOfItsKindWithoutWaiting) {
  testing::TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "bubble.dds");
  ASSERT_EQ(mkfifo(folder.File("config.ini").c_str(), 0600), 0);
  folder.Write("big.ini", std::string(MaxFileBytes(FileKind::kSettings) + 1, 'x'));
  std::filesystem::create_symlink(folder.Path() / "bubble.dds", folder.File("linked.png"));
  std::filesystem::create_symlink("/dev/zero", folder.File("score.dat"));
  struct Case {
    const char* name;
    FileKind kind;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"bubble.dds", FileKind::kImage, "folder"},
      {"linked.png", FileKind::kImage, "folder"},
      {"config.ini", FileKind::kSettings, "pipe"},
      {"score.dat", FileKind::kRanking, "device"},
      {"big.ini", FileKind::kSettings, "larger than the 64 KiB"},
  };
  for (const Case& c : cases) {
    std::string bytes = "unchanged";
    std::string why;
    EXPECT_EQ(ReadWholeFile(folder.File(c.name), c.kind, bytes, &why), ReadResult::kRefused)
        << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    EXPECT_EQ(bytes, "unchanged") << c.name;
  }
  if (geteuid() != 0) {  // root reads any file
    folder.Write("locked.ini", "x");
    std::filesystem::permissions(folder.File("locked.ini"), std::filesystem::perms::none);
    std::string bytes, why;
    EXPECT_EQ(ReadWholeFile(folder.File("locked.ini"), FileKind::kSettings, bytes, &why),
              ReadResult::kRefused);
    EXPECT_FALSE(why.empty());
  }
}

TEST(AtomicFile, FolderInThePlaceOfTheFileIsNotReplaced) {
  testing::TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "config.ini");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteFileAtomically(folder.File("config.ini"), "x"));
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "config.ini"));
  EXPECT_EQ(folder.EntryCount(), 1);
}

}  // namespace
}  // namespace velmora::platform
