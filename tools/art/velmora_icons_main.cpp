// velmora-icons OUTDIR: draws the game's desktop icons (the hicolor sizes and a scalable one)
// into OUTDIR (the build runs it into <build>/icons). Exit status 0 when every file was written.
#include <cstdio>

#include "art/art_emblem.h"

int main(int argc, char** argv) {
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
