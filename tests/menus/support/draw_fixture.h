// Set-up for tests of the menu and rank-in screens: the game's Renderer on a recording device at
// 1024 x 768, with the screen textures and the two fonts loaded in the game's order, and a way to
// read back the texts and sprites of one frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menus/menu_screens.h"
#include "menus/support/menu_fixture.h"
#include "render/recording_device.h"
#include "render/renderer.h"

namespace velmora::testing {

// One text as the player sees it (the shadow drawn under it is left out).
struct DrawnText {
  std::string text;
  render::Rect rect;
  uint32_t format = 0;
  bool bright = false;
  int fontHeight = 0;
  uint32_t colour = 0;
};

class DrawFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    auto device = std::make_unique<render::RecordingDevice>();
    device_ = device.get();
    ASSERT_EQ(render::gRenderer.CreateDevice(std::move(device), 1024, 768, true), 1);
    int w = 0, h = 0;
    for (const char* path : {"data/shadow.png", "data/mask.png", "data/titlebg.png",
                             "data/title.png", "data/blIcons.png"}) {
      render::gRenderer.LoadTexture(path, &w, &h, 0);
    }
    render::gRenderer.LoadFont(0, 30, 0, 600, false, "Rockwell Extra Bold");
    render::gRenderer.LoadFont(1, 40, 0, 600, false, "Rockwell Extra Bold");
    render::gRenderer.LoadFont(2, 22, 0, 600, false, "Rockwell Extra Bold");
    device_->ClearCalls();
  }
  void TearDown() override {
    render::gRenderer.ReleaseAll();
    GameFixture::TearDown();
  }

  std::vector<DrawnText> Texts() const {
    std::vector<DrawnText> texts;
    for (const render::GpuCall& call : device_->CallsOf(render::GpuOp::DrawText)) {
      if (call.colour != menus::kBrightText && call.colour != menus::kDimText &&
          call.colour != menus::kClashText) {
        continue;
      }
      texts.push_back({call.name, call.destination, static_cast<uint32_t>(call.a),
                       call.colour == menus::kBrightText, static_cast<int>(call.b), call.colour});
    }
    return texts;
  }
  // The first text drawn with exactly these characters, or null.
  const DrawnText* Find(const std::string& text, size_t skip = 0) const {
    texts_ = Texts();
    for (const DrawnText& t : texts_) {
      if (t.text == text && skip-- == 0) return &t;
    }
    return nullptr;
  }
  // The text drawn in the row that starts at top in the column that starts at left.
  std::string TextAt(int left, int top) const {
    for (const DrawnText& t : Texts()) {
      if (t.rect.left == left && t.rect.top == top) return t.text;
    }
    return "(none)";
  }
  std::vector<render::GpuCall> Sprites() const {
    return device_->CallsOf(render::GpuOp::DrawSprite);
  }
  // Runs the clock to the next moment at which blinking elements are shown (or hidden).
  void BlinkPhase(bool shown) {
    while (menus::BlinkVisible(clock_.Now()) != shown) clock_.Advance(1);
  }

  render::RecordingDevice* device_ = nullptr;
  mutable std::vector<DrawnText> texts_;
};

}  // namespace velmora::testing
