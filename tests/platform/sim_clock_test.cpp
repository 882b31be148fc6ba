#include "platform/sim_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/d3dx_math.h"
#include "platform/keys.h"
#include "platform/random.h"

namespace velmora::platform {
namespace {

TEST(SimClock, TimeAdvancesOnlyWhileEveryoneSleeps) {
  SimClock clock(1000);
  EXPECT_EQ(clock.Now(), 1000u);
  std::vector<std::string> log;
  Thread a = clock.Start([&] {
    for (int i = 0; i < 3; ++i) {
      log.push_back("a@" + std::to_string(clock.Now()));
      clock.Sleep(5);
    }
  });
  Thread b = clock.Start([&] {
    for (int i = 0; i < 2; ++i) {
      log.push_back("b@" + std::to_string(clock.Now()));
      clock.Sleep(7);
    }
  });
  // Nothing runs until the test thread sleeps.
  EXPECT_TRUE(log.empty());
  clock.RunUntil(1020);
  EXPECT_EQ(clock.Now(), 1020u);
  a.Join();
  b.Join();
  // Ties at 1000 go by registration order; later wakes by time.
  EXPECT_EQ(log, (std::vector<std::string>{"a@1000", "b@1000", "a@1005", "b@1007", "a@1010"}));
}

TEST(SimClock, StopWakesASleeperAtOnceAndJoinWaitsForIt) {
  SimClock clock;
  uint32_t start = clock.Now();
  std::atomic<int> sleeps{0};
  bool lastSleepResult = true;
  Thread t = clock.Start([&] {
    while (clock.Sleep(700)) ++sleeps;
    lastSleepResult = false;
  });
  clock.Advance(1500);  // two full sleeps, the third under way
  EXPECT_EQ(sleeps.load(), 2);
  t.RequestStop();
  t.Join();
  EXPECT_FALSE(lastSleepResult);
  EXPECT_EQ(clock.Now(), start + 1500);  // the join did not wait out the 700 ms
  EXPECT_FALSE(t.Joinable());
}

TEST(SimClock, JoinLetsSimulatedTimeRun) {
  SimClock clock;
  uint32_t start = clock.Now();
  Thread t = clock.Start([&] { clock.Sleep(2000); });
  t.Join();
  EXPECT_EQ(clock.Now(), start + 2000);
}

TEST(SimClock, WrapsAt32Bits) {
  SimClock clock(0xFFFFFFF0u);
  clock.Advance(0x20);
  EXPECT_EQ(clock.Now(), 0x10u);
  EXPECT_EQ(clock.Now() - 0xFFFFFFF0u, 0x20u);
}

TEST(SimClock, ThreadsStartedByThreadsAreParticipantsToo) {
  SimClock clock;
  uint32_t start = clock.Now();
  uint32_t innerEnd = 0;
  Thread outer = clock.Start([&] {
    clock.Sleep(10);
    Thread inner = clock.Start([&] {
      clock.Sleep(2000);
      innerEnd = clock.Now();
    });
    inner.Join();
  });
  outer.Join();
  EXPECT_EQ(innerEnd, start + 2010);
}

TEST(Random, SameSeedSameDrawsWithinRange) {
  SeedRandom(42);
  std::vector<int32_t> first;
  for (int i = 0; i < 1000; ++i) first.push_back(Rand());
  SeedRandom(42);
  for (int i = 0; i < 1000; ++i) {
    int32_t v = Rand();
    ASSERT_EQ(v, first[i]);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kRandMax);
  }
}

TEST(KeyState, OnlyTheKeyMarkedHeldReadsHeldUntilItIsReleased) {
  ReleaseAllKeys();
  SetKeyHeld(vk::Shift, true);
  SetKeyHeld(-1, true);  // outside the table: ignored
  SetKeyHeld(300, true);
  EXPECT_TRUE(KeyHeld(vk::Shift));
  EXPECT_FALSE(KeyHeld('A'));
  EXPECT_FALSE(KeyHeld(-1));
  EXPECT_FALSE(KeyHeld(300));
  SetKeyHeld(vk::Shift, false);
  EXPECT_FALSE(KeyHeld(vk::Shift));
}

TEST(D3dxMath, RowVectorConventions) {
  // RotationY turns x toward -z for a positive angle: x' = x cos + z sin, z' = -x sin + z cos.
  Vec3 v = Vec3TransformCoord(Vec3(1, 0, 0), MatrixRotationY(0.5f));
  EXPECT_NEAR(v.x, std::cos(0.5f), 1e-6);
  EXPECT_NEAR(v.z, -std::sin(0.5f), 1e-6);
  // "Scale, then translate" puts the origin at the translation.
  Mat4 m = MatrixMultiply(MatrixScaling(2, 2, 2), MatrixTranslation(2, 0, 0));
  Vec3 o = Vec3TransformCoord(Vec3(1, 0, 0), m);
  EXPECT_FLOAT_EQ(o.x, 4.0f);
  // Translation sits in floats 12..14, as in the row-vector layout.
  const float* f = &m[0][0];
  EXPECT_FLOAT_EQ(f[12], 2.0f);
  // RotationAxis about y equals RotationY.
  Mat4 a = MatrixRotationAxis(Vec3(0, 2, 0), 0.3f), b = MatrixRotationY(0.3f);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR((&a[0][0])[i], (&b[0][0])[i], 1e-6);
  // Look-at: the target lies straight ahead on +z in view space.
  Vec3 eye(3, 55, -47), at(2, 20, 2);
  Vec3 inView = Vec3TransformCoord(at, MatrixLookAtLH(eye, at, Vec3(0, 1, 0)));
  EXPECT_NEAR(inView.x, 0.0f, 1e-4);
  EXPECT_NEAR(inView.y, 0.0f, 1e-4);
  EXPECT_NEAR(inView.z, std::sqrt(3627.0f), 1e-3);
}

}  // namespace
}  // namespace velmora::platform
