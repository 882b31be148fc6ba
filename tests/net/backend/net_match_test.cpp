// Online matches between two velmora-sim processes of the build folder (the tests' working
// directory) over ENet on the loopback, straight or through a UDP relay in this process that
// delays, jitters, reorders and loses datagrams, or cuts the line. Everything stays on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSim = "./velmora-sim";
constexpr const char* kMatch = " --speed 8 --level 5 --game-level MANIA";

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

int BoundSocket(uint16_t port) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a = Loopback(port);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  return fd;
}

uint16_t PortOf(int fd) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  return ntohs(a.sin_port);
}

// A port of the loopback that was free a moment ago.
uint16_t FreePort() {
  int fd = BoundSocket(0);
  uint16_t port = PortOf(fd);
  close(fd);
  return port;
}

// What one side printed: key=value fields of its first match line, and its end line if any.
struct Side {
  std::map<std::string, std::string> f;
  std::string end;
  std::string output;
  int status = -1;
  double seconds = 0;  // from the start of the run to the process's end
};

struct Process {
  FILE* pipe = nullptr;
  Side side;
};

void Finish(Process& p, Clock::time_point start) {
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p.pipe)) > 0) p.side.output.append(buffer, n);
  p.side.status = pclose(p.pipe);
  p.side.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::istringstream lines(p.side.output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("end=", 0) == 0) {
      p.side.end = line.substr(4);
      continue;
    }
    if (!p.side.f.empty()) continue;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      const size_t eq = word.find('=');
      if (eq != std::string::npos) p.side.f[word.substr(0, eq)] = word.substr(eq + 1);
    }
  }
}

// Runs a host and a guest; the guest joins at joinPort (the host's, or a relay's).
std::pair<Side, Side> Play(uint16_t hostPort, uint16_t joinPort, const std::string& hostExtra = "",
                           const std::string& guestExtra = "",
                           const std::function<void()>& meanwhile = nullptr,
                           Clock::time_point* start = nullptr) {
  Clock::time_point begin = Clock::now();
  Process host{popen((std::string(kSim) + " --net-host " + std::to_string(hostPort) + kMatch +
                      " --seed 11" + hostExtra + " 2>&1")
                         .c_str(),
                     "r")};
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Process guest{popen((std::string(kSim) + " --net-join 127.0.0.1:" + std::to_string(joinPort) +
                       kMatch + " --seed 12" + guestExtra + " 2>&1")
                          .c_str(),
                      "r")};
  if (meanwhile) meanwhile();
  if (start != nullptr) begin = *start;
  Finish(guest, begin);
  Finish(host, begin);
  return {host.side, guest.side};
}

// Both sides name the same winner, every batch one sent the other received, and each shows the
// other's final board as the other has it.
void ExpectAgreement(const Side& host, const Side& guest) {
  SCOPED_TRACE("host: " + host.output + "guest: " + guest.output);
  ASSERT_FALSE(host.f.empty());
  ASSERT_FALSE(guest.f.empty());
  EXPECT_EQ(host.status, 0);
  EXPECT_EQ(guest.status, 0);
  EXPECT_NE(host.f.at("winner"), "none");
  EXPECT_EQ(host.f.at("winner"), guest.f.at("winner"));
  EXPECT_EQ(host.f.at("jama-sent"), guest.f.at("jama-received"));
  EXPECT_EQ(guest.f.at("jama-sent"), host.f.at("jama-received"));
  EXPECT_EQ(host.f.at("board"), guest.f.at("shown"));
  EXPECT_EQ(guest.f.at("board"), host.f.at("shown"));
}

// A UDP relay on the loopback between a guest (who sends to Port()) and a host port: each
// datagram waits 100 ms +- 30 ms each way (so they overtake each other) and 5% are lost.
class Relay {
 public:
  explicit Relay(uint16_t hostPort) : hostPort_(hostPort) {
    guestSide_ = BoundSocket(0);
    hostSide_ = BoundSocket(0);
    thread_ = std::thread([this] { Run(); });
  }
  ~Relay() {
    stop_ = true;
    thread_.join();
    close(guestSide_);
    close(hostSide_);
  }
  uint16_t Port() const { return PortOf(guestSide_); }
  void Cut() { cut_ = true; }

 private:
  struct Held {
    Clock::time_point due;
    bool toHost;
    std::vector<uint8_t> bytes;
    bool operator>(const Held& o) const { return due > o.due; }
  };

  void Run() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delay(70, 130);
    std::uniform_int_distribution<int> percent(0, 99);
    std::priority_queue<Held, std::vector<Held>, std::greater<Held>> held;
    sockaddr_in guest{};
    bool haveGuest = false;
    const sockaddr_in host = Loopback(hostPort_);
    const auto until = Clock::now() + std::chrono::seconds(120);  // bounded, whatever happens
    while (!stop_ && Clock::now() < until) {
      pollfd fds[2] = {{guestSide_, POLLIN, 0}, {hostSide_, POLLIN, 0}};
      poll(fds, 2, 1);
      for (int k = 0; k < 2; ++k) {
        if ((fds[k].revents & POLLIN) == 0) continue;
        std::vector<uint8_t> bytes(2048);
        sockaddr_in from{};
        socklen_t size = sizeof from;
        ssize_t n = recvfrom(fds[k].fd, bytes.data(), bytes.size(), 0,
                             reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 0) continue;
        bytes.resize(static_cast<size_t>(n));
        if (k == 0) guest = from, haveGuest = true;
        if (cut_ || percent(random) < 5) continue;
        held.push({Clock::now() + std::chrono::milliseconds(delay(random)), k == 0, bytes});
      }
      while (!held.empty() && held.top().due <= Clock::now()) {
        const Held& h = held.top();
        if (!cut_ && (h.toHost || haveGuest)) {
          const sockaddr_in& to = h.toHost ? host : guest;
          sendto(h.toHost ? hostSide_ : guestSide_, h.bytes.data(), h.bytes.size(), 0,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to);
        }
        held.pop();
      }
    }
  }

  uint16_t hostPort_;
  int guestSide_ = -1, hostSide_ = -1;
  std::atomic<bool> stop_{false}, cut_{false};
  std::thread thread_;
};

TEST(NetMatchTest, LoopbackMatchEndsInAgreement) {
  const uint16_t port = FreePort();
  auto [host, guest] = Play(port, port, " --matches 2");
  ExpectAgreement(host, guest);
  // Bytes each way per second of play stay far under a modest line's 16 KB/s.
  EXPECT_LT(std::stod(host.f.at("out-bytes-per-s")), 16384.0);
  EXPECT_LT(std::stod(guest.f.at("out-bytes-per-s")), 16384.0);
  EXPECT_EQ(host.f.at("bad"), "0");
}

TEST(NetMatchTest, DelayJitterReorderingAndLossLoseNothing) {
  const uint16_t port = FreePort();
  Relay relay(port);
  auto [host, guest] = Play(port, relay.Port());
  ExpectAgreement(host, guest);
  EXPECT_GE(std::stoi(host.f.at("rtt-ms")), 140);
}

TEST(NetMatchTest, CutLineEndsBothSidesWithinSixSeconds) {
  const uint16_t port = FreePort();
  Relay relay(port);
  Clock::time_point cutAt;
  auto [host, guest] = Play(
      port, relay.Port(), "", "",
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        relay.Cut();
        cutAt = Clock::now();
      },
      &cutAt);
  EXPECT_EQ(host.end, "CONNECTION LOST") << host.output;
  EXPECT_EQ(guest.end, "CONNECTION LOST") << guest.output;
  EXPECT_LT(host.seconds, 6.0);
  EXPECT_LT(guest.seconds, 6.0);
  EXPECT_NE(host.status, 0);
}

// Malformed messages from the guest and a burst of garbage datagrams from elsewhere: the host
// drops them all, counts the messages, and the match plays to its end.
TEST(NetMatchTest, BadInputIsDroppedAndPlayGoesOn) {
  const uint16_t port = FreePort();
  auto [host, guest] = Play(port, port, "", " --net-bad 12", [port] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    int fd = BoundSocket(0);
    const sockaddr_in to = Loopback(port);
    std::mt19937 random(3);
    for (int i = 0; i < 2000; ++i) {
      std::vector<uint8_t> junk(random() % 1400);
      for (uint8_t& b : junk) b = static_cast<uint8_t>(random());
      sendto(fd, junk.data(), junk.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    close(fd);
  });
  ExpectAgreement(host, guest);
  EXPECT_EQ(host.f.at("bad"), "12");
}

}  // namespace
