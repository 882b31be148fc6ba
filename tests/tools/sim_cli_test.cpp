// Runs the velmora-sim executable of the build folder (the tests' working directory).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One child process. The status is the raw value from pclose, to be read through WEXITSTATUS, and
// it stays -1 when popen failed.
struct ProcessRun {
  FILE* pipe = nullptr;
  std::string output;
  int status = -1;
};

constexpr const char* kSim = "./velmora-sim";

// Starts every command before reading any, so that they run side by side.
std::vector<ProcessRun> RunAll(const std::vector<std::string>& commands) {
  std::vector<ProcessRun> runs(commands.size());
  for (size_t i = 0; i < commands.size(); ++i) runs[i].pipe = popen(commands[i].c_str(), "r");
  // Pipes are drained in the order of the commands. A later process that fills its pipe merely
  // waits for its turn, and results keep the index of their command.
  for (ProcessRun& run : runs) {
    if (run.pipe == nullptr) continue;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, run.pipe)) > 0) run.output.append(buffer, n);
    // pclose waits for the child to exit, so it has to come after the output has been read to its
    // end; a child blocked on a full pipe would never finish.
    run.status = pclose(run.pipe);
  }
  return runs;
}

// The newline that ends the last line does not add an empty entry, so the size is the number of
// printed lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class SimCli : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so a missing executable gives this
  // one message instead of a string of confusing ones.
  void SetUp() override { ASSERT_TRUE(std::filesystem::exists(kSim)) << "build velmora-sim first"; }
};

TEST_F(SimCli, TwentySeedsAtEveryLevelAllEndWithAWinnerTheSameWayTwice) {
  std::vector<std::string> commands;
  for (int round = 0; round < 2; ++round) {
    for (int level = 1; level <= 5; ++level) {
      // The pipe carries stdout alone; the redirection keeps what the ten processes print on
      // stderr out of the test log.
      commands.push_back(std::string(kSim) + " --seeds 1-20 --level " + std::to_string(level) +
                         " 2>/dev/null");
    }
  }
  std::vector<ProcessRun> runs = RunAll(commands);
  for (int level = 1; level <= 5; ++level) {
    const ProcessRun& first = runs[level - 1];
    // Commands were queued round by round with five levels each, so level 3 is found at index 2
    // and again at index 7.
    const ProcessRun& second = runs[level - 1 + 5];
    ASSERT_EQ(WEXITSTATUS(first.status), 0) << first.output;
    std::vector<std::string> lines = Lines(first.output);
    ASSERT_EQ(lines.size(), 20u) << first.output;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string head = "seed=" + std::to_string(i + 1) + " level=" + std::to_string(level) + " ";
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test. It also demands the lines in seed order: line index 4 must begin with seed=5.
      EXPECT_EQ(lines[i].rfind(head, 0), 0u) << lines[i];
      bool won = lines[i].find(" winner=1P ") != std::string::npos ||
                 lines[i].find(" winner=2P ") != std::string::npos;
      EXPECT_TRUE(won) << lines[i];
    }
    EXPECT_EQ(first.output, second.output) << "level " << level;
  }
}

TEST_F(SimCli, HelpNamesTheSweepAndARunReportsItsSpeedOnStderr) {
  // The order of the redirections matters: stderr is first pointed at the pipe, then stdout is
  // thrown away. The other way round both would be discarded.
  std::vector<ProcessRun> runs = RunAll(
      {std::string(kSim) + " --help", std::string(kSim) + " --seed 1 --level 1 2>&1 >/dev/null"});
  EXPECT_EQ(WEXITSTATUS(runs[0].status), 0);
  EXPECT_NE(runs[0].output.find("--all"), std::string::npos);
  EXPECT_NE(runs[1].output.find("1 matches"), std::string::npos) << runs[1].output;
  EXPECT_NE(runs[1].output.find("x real time"), std::string::npos) << runs[1].output;
}

TEST_F(SimCli, ArgumentTable) {
  struct Case {
    const char* args;
    int status;
    const char* expect;  // in stdout and stderr together
  };
  // A game level can be given by name or by number. Ranges belong to --seeds and --levels, while
  // --seed refuses one. Refused arguments must exit with status 2 and name the option at fault.
  const Case cases[] = {
      {"--seed 5 --level 2 --game-level mania", 0, "seed=5 level=2 game-level=MANIA winner="},
      {"--seed 5 --level 2 --game-level 0", 0, "game-level=EASY"},
      {"--level 6", 2, "bad value for --level"},
      {"--levels 0-2", 2, "bad value for --levels"},
      {"--seeds 4-2", 2, "bad value for --seeds"},
      {"--seed 1-2", 2, "bad value for --seed"},
      {"--game-level 5", 2, "bad value for --game-level"},
      {"--seed", 2, "--seed needs a value"},
      {"--fast", 2, "unknown argument: --fast"},
  };
  std::vector<std::string> commands;
  for (const Case& c : cases) commands.push_back(std::string(kSim) + " " + c.args + " 2>&1");
  std::vector<ProcessRun> runs = RunAll(commands);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(WEXITSTATUS(runs[i].status), cases[i].status) << cases[i].args;
    EXPECT_NE(runs[i].output.find(cases[i].expect), std::string::npos) << cases[i].args << "\n"
                                                                       << runs[i].output;
  }
}

}  // namespace
