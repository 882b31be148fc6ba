// velmora-assets OUTDIR: generates the game's meshes and pictures into OUTDIR (the build runs
// it into <build>/data). Exit status 0 when every file was written, 1 otherwise.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "art/art_assets.h"
#include "platform/records.h"

int main(int argc, char** argv) {
  // What the game keeps, for the whole run (the data folder the loaders map data/ through).
  velmora::platform::OwnedGame game;
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmora-assets OUTDIR\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  velmora::tools::art::AssetReport report = velmora::tools::art::GenerateAssets(argv[1]);
  for (const std::string& name : report.failures) {
    std::fprintf(stderr, "velmora-assets: could not write %s\n", name.c_str());
  }
  return report.failures.empty() ? 0 : 1;
}
