// The notice over every screen: shown from its posting for kNoticeMs, replaced by a newer one,
// drawn as one shadowed line.
#include "render/notice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "render/recording_device.h"
#include "render/records.h"

namespace velmora::render {
namespace {

TEST(Notice, ShowsForItsTimeAndANewerOneReplacesIt) {
  EXPECT_EQ(NoticeAt(1000), "");
  PostNotice("JOYSTICK 1 CONNECTED", 1000);
  EXPECT_EQ(NoticeAt(1000), "JOYSTICK 1 CONNECTED");
  EXPECT_EQ(NoticeAt(1000 + kNoticeMs - 1), "JOYSTICK 1 CONNECTED");
  EXPECT_EQ(NoticeAt(1000 + kNoticeMs), "");
  PostNotice("JOYSTICK 2 DISCONNECTED", 0xFFFFFF00u);  // across the clock's wrap
  EXPECT_EQ(NoticeAt(0x100u), "JOYSTICK 2 DISCONNECTED");
  PostNotice("JOYSTICK 1 DISCONNECTED", 0x200u);
  EXPECT_EQ(NoticeAt(0x200u), "JOYSTICK 1 DISCONNECTED");
  {
    OwnedGame fresh;  // a new game shows no notice
    EXPECT_EQ(NoticeAt(0x200u), "");
  }
  EXPECT_EQ(NoticeAt(0x200u), "JOYSTICK 1 DISCONNECTED") << "the game it stood in front of";
}

TEST(Notice, IsDrawnOnlyWhileItShows) {
  Renderer renderer;
  auto owned = std::make_unique<RecordingDevice>();
  RecordingDevice* device = owned.get();
  ASSERT_EQ(renderer.CreateDevice(std::move(owned), 1024, 768, true), 1);
  renderer.LoadFont(0, 30, 0, 600, false, "Face");
  DrawNotice(renderer, 5);
  EXPECT_TRUE(device->Texts().empty());
  PostNotice("JOYSTICK 2 CONNECTED", 10);
  DrawNotice(renderer, 20);
  const std::vector<std::string> texts = device->Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_TRUE(std::all_of(texts.begin(), texts.end(),
                          [](const std::string& t) { return t == "JOYSTICK 2 CONNECTED"; }));
  device->ClearCalls();
  DrawNotice(renderer, 10 + kNoticeMs);
  EXPECT_TRUE(device->Texts().empty());
  renderer.ReleaseAll();
}

}  // namespace
}  // namespace velmora::render
