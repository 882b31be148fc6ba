// velmora-icons OUTDIR: draws the game's desktop icons (the hicolor sizes and a scalable one)
// into OUTDIR (the build runs it into <build>/icons). Exit status 0 when every file was written.
#include <cstdio>

#include "art/art_emblem.h"
#include "platform/records.h"

int main(int argc, char** argv) {
  // What the game keeps, for the whole run (the data folder the loaders map data/ through).
  velmora::platform::OwnedGame game;
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmora-icons OUTDIR\n");
    return 2;
  }
  const auto failures = velmora::tools::art::WriteDesktopIcons(argv[1]);
  for (const std::string& name : failures) {
    std::fprintf(stderr, "velmora-icons: could not write %s\n", name.c_str());
  }
  return failures.empty() ? 0 : 1;
}
