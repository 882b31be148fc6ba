/*
 * Builds the game's meshes and pictures in memory and then writes them to a folder. Jobs returns a
 * list of independent functions, and each yields one or more Output records holding a name, a kind
 * and the finished data. GenerateAssets runs every job on its own thread, waits for them all, and
 * passes the records to Write in job order. The report therefore lists files in the same order
 * however the threads were scheduled.
 */
#include "art/art_assets.h"

#include <cstdio>
#include <functional>
#include <thread>

#include "art/art_blocks.h"
#include "art/art_icons.h"
#include "art/art_image.h"
#include "art/art_mesh.h"
#include "art/art_pictures.h"
#include "art/art_stage.h"
#include "art/art_title.h"

namespace velmora::tools::art {

namespace {

// One finished file held in memory until it is written.
struct Output {
  // The kind decides which fields count: Text uses text, PngBytes uses bytes with width and
  // height, and the others use image.
  enum class Kind { Text, Png, PngWithAlpha, PngBytes, Jpg, Dds };
  std::string name;
  Kind kind = Kind::Text;
  std::string text;
  Image image;
  std::vector<uint8_t> bytes;  // PngBytes: RGBA rows of width x height
  int width = 0, height = 0;
};

Output Text(std::string name, std::string text) {
  Output o;
  o.name = std::move(name);
  o.text = std::move(text);
  return o;
}

Output Picture(std::string name, Output::Kind kind, Image image) {
  Output o;
  o.name = std::move(name);
  o.kind = kind;
  o.image = std::move(image);
  return o;
}

Output Bytes(std::string name, std::vector<uint8_t> bytes, int width, int height) {
  Output o;
  o.name = std::move(name);
  o.kind = Output::Kind::PngBytes;
  o.bytes = std::move(bytes);
  o.width = width;
  o.height = height;
  return o;
}

bool WriteText(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose runs first, so the file is closed even after a short write. Its result counts too,
  // since buffered data may fail to reach the disk only at that point.
  return std::fclose(file) == 0 && ok;
}

bool Write(const Output& o, const std::string& path) {
  switch (o.kind) {
    case Output::Kind::Text:
      return WriteText(path, o.text);
    case Output::Kind::Png:
      return SavePng(o.image, path, false);
    case Output::Kind::PngWithAlpha:
      return SavePng(o.image, path, true);
    case Output::Kind::PngBytes:
      // Empty bytes mean that the painter delivered no picture. They fail here without reaching
      // the PNG writer, and GenerateAssets tests for the same emptiness to word its message.
      return !o.bytes.empty() && SavePngBytes(o.bytes, o.width, o.height, path);
    case Output::Kind::Jpg:
      return SaveJpg(o.image, path, 92);
    case Output::Kind::Dds:
      return SaveDds(o.image, path);
  }
  return false;
}

using Job = std::function<std::vector<Output>()>;

// Every file of data/ that is ours, grouped into jobs that share nothing, in the order the
// report lists them.
std::vector<Job> Jobs() {
  std::vector<Job> jobs;
  for (const BlockInfo& info : BlockFiles()) {
    // The job keeps its own copy of info, because it runs on another thread after this loop has
    // moved on.
    jobs.push_back([info] {
      return std::vector<Output>{Text(info.fileName, WriteXFile(MakeBlock(info.look), "Block"))};
    });
  }
  jobs.push_back([] {
    return std::vector<Output>{Text("stage.x", WriteXFile(MakeStage(), "Stage")),
                               Text("cen.x", WriteXFile(MakePivotFrame(), "Pivot")),
                               Picture("stage.png", Output::Kind::Png, MakeStageTexture())};
  });
  jobs.push_back(
      [] { return std::vector<Output>{Picture("bg.jpg", Output::Kind::Jpg, MakeBackdrop())}; });
  jobs.push_back([] {
    return std::vector<Output>{Picture("bubble.dds", Output::Kind::Dds, MakeBubble()),
                               Picture("shadow.png", Output::Kind::Png, MakeShadowRamp()),
                               Picture("mask.png", Output::Kind::Png, MakeMask())};
  });
  jobs.push_back([] {
    Image background = MakeMenuBackground();
    // The title is painted over the same background that is saved as titlebg.png, so it must be
    // made before the background is moved into its Output.
    std::vector<uint8_t> title = MakeTitlePicture(background);
    return std::vector<Output>{Picture("titlebg.png", Output::Kind::Png, std::move(background)),
                               Bytes("title.png", std::move(title), 1024, 1024)};
  });
  jobs.push_back([] {
    int w = 0, h = 0;
    // MakeIconSheet sets w and h, so it has to run before Bytes takes them.
    std::vector<uint8_t> sheet = MakeIconSheet(w, h);
    return std::vector<Output>{Bytes("blIcons.png", std::move(sheet), w, h)};
  });
  return jobs;
}

}  // namespace

AssetReport GenerateAssets(const std::string& outDir) {
  // Both data and data/ give data/, while an empty name stays empty and the files land in the
  // working directory.
  const std::string dir = outDir.empty() || outDir.back() == '/' ? outDir : outDir + "/";
  // The pictures are painted on worker threads; the files are written afterwards on the
  // calling thread, one by one, so the image libraries are only ever used from one thread.
  std::vector<Job> jobs = Jobs();
  // Sized before any thread starts: each worker fills its own element, so no lock is needed and
  // the vector never reallocates under them.
  std::vector<std::vector<Output>> results(jobs.size());
  {
    // The jthread destructors join at the end of this block, so results is complete before the
    // first file is written.
    std::vector<std::jthread> workers;
    for (size_t i = 0; i < jobs.size(); ++i) {
      // The index is captured by value because the loop goes on changing it; what is captured by
      // reference outlives the workers.
      workers.emplace_back([&, i] { results[i] = jobs[i](); });
    }
  }
  AssetReport report;
  for (const std::vector<Output>& outputs : results) {
    for (const Output& o : outputs) {
      if (Write(o, dir + o.name)) {
        report.written.push_back(o.name);
      } else if (o.kind == Output::Kind::PngBytes && o.bytes.empty()) {
        // Pixels that exist but could not be saved fall to the branch below and are listed by name
        // alone.
        report.failures.push_back(o.name + " (no bold sans font found through fontconfig)");
      } else {
        report.failures.push_back(o.name);
      }
    }
  }
  return report;
}

}  // namespace velmora::tools::art
