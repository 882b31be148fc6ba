// The game's one-line messages on stderr.
#include "platform/log_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace velmora::platform {
namespace {

TEST(LogLine, OnePrefixedLinePerMessage) {
  ::testing::internal::CaptureStderr();
  LogLine("cannot read %s; that sound is left out", "data/fall.wav");
  LogLine("no joystick attached");
  LogLine("%s", std::string(3000, 'x').c_str());  // longer than any fixed buffer would hold
  const std::string got = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(got,
            "velmora: cannot read data/fall.wav; that sound is left out\n"
            "velmora: no joystick attached\n"
            "velmora: " +
                std::string(3000, 'x') + "\n");
}

// Lines written by several threads at once each arrive whole.
TEST(LogLine, LinesFromThreadsNeverInterleave) {
  constexpr int kThreads = 4, kLines = 50;
  // The body is long and has no digits or line breaks, so the thread number stands out at both
  // ends of a line.
  const std::string body(200, '-');
  ::testing::internal::CaptureStderr();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it while the thread runs; body is shared by
    // reference and outlives the joins.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kLines; ++i) LogLine("%d %s %d", t, body.c_str(), t);
    });
  }
  // All writers must have ended before the capture is taken, or their last lines would be missing
  // from it.
  for (std::thread& t : threads) t.join();
  std::istringstream lines(::testing::internal::GetCapturedStderr());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // The sample text has 13 characters, so a whole line has 213. This holds while thread numbers
    // have one digit.
    ASSERT_EQ(line.size(), std::string("velmora: 0  0").size() + body.size()) << line;
    ASSERT_EQ(line.substr(0, 9), "velmora: ");
    // Index 9 is the first character after the prefix. A line begun by thread 1 and ended by
    // thread 2 would differ here even with the right length.
    EXPECT_EQ(line[9], line.back()) << line;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
}  // namespace velmora::platform
