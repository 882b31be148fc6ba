// Start-up shows the title before the in-game meshes and pictures are made (render/resources.h):
// every menu frame must come out whole from the menus' part of the resources alone.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "menus/how_to_play.h"
#include "menus/menu_screens.h"
#include "menus/support/menu_fixture.h"
#include "render/notice.h"
#include "render/recording_device.h"
#include "render/renderer.h"
#include "render/resources.h"

namespace velmora::menus {
namespace {

struct Screen {
  const char* name;
  int32_t screen;
  bool howToPlayHint;
};

// One line per call, with everything a call says that a player could see.
std::string Describe(const render::GpuCall& c) {
  std::ostringstream line;
  line << int(c.op) << " " << c.name << " t=" << c.texture << " m=" << c.mesh << " "
       << c.a << "," << c.b << "," << c.c << " #" << std::hex << c.colour << std::dec << " s="
       << c.source.left << "," << c.source.top << "," << c.source.right << ","
       << c.source.bottom << " d=" << c.destination.left << "," << c.destination.top << ","
       << c.destination.right << "," << c.destination.bottom << " p="
       << c.spriteDestination.left << "," << c.spriteDestination.top << ","
       << c.spriteDestination.right << "," << c.spriteDestination.bottom;
  return line.str();
}

class MenuResources : public testing::GameFixture,
                      public ::testing::WithParamInterface<Screen> {
 protected:
  // The screen's frame on a fresh device with the resources the loader gives.
  std::vector<std::string> Frame(int (*load)(render::Renderer&)) {
    auto owned = std::make_unique<render::RecordingDevice>();
    render::RecordingDevice* device = owned.get();
    EXPECT_EQ(render::gRenderer.CreateDevice(std::move(owned), 1024, 768, true), 1);
    load(render::gRenderer);
    device->ClearCalls();
    testing::ShowScreen(GetParam().screen);
    testing::MenuCursor() = 0;
    HowToPlayHint() = GetParam().howToPlayHint;
    render::PostNotice("JOYSTICK 1 CONNECTED", clock_.Now());
    menus::Screens().Draw();
    std::vector<std::string> calls;
    for (const render::GpuCall& call : device->Calls()) calls.push_back(Describe(call));
    render::gRenderer.ReleaseAll();
    return calls;
  }
};

TEST_P(MenuResources, TheFrameFromTheMenusPartIsTheFrameFromEverything) {
  const std::vector<std::string> menusOnly = Frame(render::LoadMenuResources);
  const std::vector<std::string> everything = Frame(render::LoadGameResources);
  EXPECT_EQ(menusOnly, everything);
  // The frame drew its pictures and texts, not nothing at all.
  EXPECT_GE(menusOnly.size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuResources,
                         ::testing::Values(Screen{"Title", rules::Title, false},
                                           Screen{"TitleOfAFirstStart", rules::Title, true},
                                           Screen{"LevelSelect", rules::LevelSelect, false},
                                           Screen{"VersusSelect", rules::VersusSelect, false},
                                           Screen{"Ranking", rules::Ranking, false},
                                           Screen{"JamaRate", rules::JamaRate, false},
                                           Screen{"Options", rules::Options, false},
                                           Screen{"HowToPlay", rules::HowToPlay, false},
                                           Screen{"NetMode", rules::NetMode, false}),
                         [](const ::testing::TestParamInfo<Screen>& param) {
                           return std::string(param.param.name);
                         });

// The menus' part is all a menu draws and nothing of a match: no mesh and no quad is made
// before the title shows, and the scene's part then makes them all.
TEST(MenuResourcesPart, MakesTheTexturesLightAndFontsAndLeavesTheMeshesAndQuads) {
  render::Renderer renderer;
  auto owned = std::make_unique<render::RecordingDevice>();
  render::RecordingDevice* device = owned.get();
  ASSERT_EQ(renderer.CreateDevice(std::move(owned), 1024, 768, true), 1);
  render::LoadMenuResources(renderer);
  EXPECT_EQ(renderer.TextureCount(), 5);
  for (render::FontId font : {render::kSmallFont, render::kLargeFont, render::kNoteFont}) {
    EXPECT_TRUE(renderer.HasFont(font)) << font;
  }
  EXPECT_EQ(device->CountOf(render::GpuOp::SetLight), 1);
  EXPECT_EQ(renderer.MeshCount(), 0);
  EXPECT_EQ(renderer.ModelCount(), 0);
  EXPECT_EQ(device->CountOf(render::GpuOp::LoadMesh), 0);
  render::LoadSceneResources(renderer);
  EXPECT_EQ(renderer.MeshCount(), 10);
  EXPECT_EQ(renderer.ModelCount(), 3);
  EXPECT_EQ(renderer.TextureCount(), 5);
}

}  // namespace
}  // namespace velmora::menus
