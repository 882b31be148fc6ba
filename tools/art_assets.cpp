/*
 * Builds a set of meshes and pictures and saves them one after the other into a folder. The
 * outcome of each save goes through Record, which puts the name into the report's written or
 * failures list, so one failed file does not stop the rest.
 */
#include "art_assets.h"

#include <cstdio>

#include "art_blocks.h"
#include "art_icons.h"
#include "art_mesh.h"
#include "art_pictures.h"
#include "art_stage.h"
#include "art_title.h"

namespace velmora::tools::art {

namespace {

bool WriteText(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose runs even after a short write, and its result counts because buffered data may fail to
  // reach the disk only then.
  return std::fclose(file) == 0 && ok;
}

void Record(AssetReport& report, const std::string& name, bool ok) {
  (ok ? report.written : report.failures).push_back(name);
}

}  // namespace

AssetReport GenerateAssets(const std::string& outDir) {
  AssetReport report;
  // An empty outDir stays empty and means the current directory; adding a slash would name the
  // root.
  const std::string dir = outDir.empty() || outDir.back() == '/' ? outDir : outDir + "/";
  for (const BlockInfo& info : BlockFiles()) {
    Mesh mesh = MakeBlock(info.look);
    Record(report, info.fileName, WriteText(dir + info.fileName, WriteXFile(mesh, "Block")));
  }
  Record(report, "stage.x", WriteText(dir + "stage.x", WriteXFile(MakeStage(), "Stage")));
  Record(report, "cen.x", WriteText(dir + "cen.x", WriteXFile(MakePivotFrame(), "Pivot")));
  Record(report, "stage.png", SavePng(MakeStageTexture(), dir + "stage.png", false));
  Record(report, "bg.jpg", SaveJpg(MakeBackdrop(), dir + "bg.jpg", 92));
  Record(report, "bubble.dds", SaveDds(MakeBubble(), dir + "bubble.dds"));
  Record(report, "shadow.png", SavePng(MakeShadowRamp(), dir + "shadow.png", false));
  Record(report, "mask.png", SavePng(MakeMask(), dir + "mask.png", false));
  // Kept in a variable because the title's soft edges are blended onto this same picture.
  Image menuBackground = MakeMenuBackground();
  Record(report, "titlebg.png", SavePng(menuBackground, dir + "titlebg.png", false));
  std::vector<uint8_t> title = MakeTitlePicture(menuBackground);
  // Without a font the bytes are empty: nothing is saved and the name is reported as failed.
  Record(report, "title.png", !title.empty() && SavePngBytes(title, 1024, 1024, dir + "title.png"));
  int w = 0, h = 0;
  std::vector<uint8_t> icons = MakeIconSheet(w, h);
  Record(report, "blIcons.png", SavePngBytes(icons, w, h, dir + "blIcons.png"));
  return report;
}

}  // namespace velmora::tools::art
