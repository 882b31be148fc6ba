// An online match between two velmora-sim processes of the build folder on the loopback, each
// recording its side: both replays open, are online replays, and end with the match over.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/atomic_file.h"
#include "replay/replay_track.h"
#include "rules/game_state.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;

// A UDP port of 127.0.0.1 that was free a moment ago.
uint16_t FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  close(fd);
  return ntohs(a.sin_port);
}

// Reads what the process prints until it ends; its exit status.
int WaitFor(FILE* pipe) {
  char buffer[4096];
  while (fread(buffer, 1, sizeof buffer, pipe) > 0) {
  }
  return pclose(pipe);
}

TEST(NetReplay, EachSideOfAnOnlineMatchRecordsItAsAnOnlineReplay) {
  const fs::path folder =
      fs::temp_directory_path() / ("velmora-net-replay-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  const std::string port = std::to_string(FreeLoopbackPort());
  const std::string match = " --speed 16 --level 5 --game-level MANIA";
  FILE* host = popen(("./velmora-sim --net-host " + port + match + " --record " +
                      (folder / "host").string() + " 2>&1")
                         .c_str(),
                     "r");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  FILE* guest = popen(("./velmora-sim --net-join 127.0.0.1:" + port + match +
                       " --seed 5 --record " + (folder / "guest").string() + " 2>&1")
                          .c_str(),
                      "r");
  ASSERT_TRUE(host && guest);
  EXPECT_EQ(WaitFor(guest), 0);
  EXPECT_EQ(WaitFor(host), 0);
  for (const char* side : {"host", "guest"}) {
    SCOPED_TRACE(side);
    ASSERT_TRUE(fs::is_directory(folder / side));
    const fs::directory_entry file = *fs::directory_iterator(folder / side);
    EXPECT_TRUE(file.path().string().ends_with("_online.vmr"));
    std::string bytes;
    ASSERT_EQ(platform::ReadWholeFile(file.path().string(), platform::FileKind::kReplay, bytes),
              platform::ReadResult::kRead);
    replay::Track track;
    replay::ReadError error;
    ASSERT_TRUE(track.Open(bytes, &error)) << error.what;
    EXPECT_EQ(track.header().mode, replay::Mode::Online);
    rules::MatchState end;
    track.MatchAt(track.Length(), end, nullptr, nullptr);
    EXPECT_EQ(end.over, 1);
    EXPECT_EQ(end.versus, 1);
  }
  fs::remove_all(folder);
}

}  // namespace
