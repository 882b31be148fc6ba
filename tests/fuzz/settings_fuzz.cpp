// Fuzzes the config.ini reader: any bytes read into settings, written back and read again give
// the same controls and display mode, and the written file always has the lines of a file
// written from the defaults, no more and no fewer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "rules/game_state.h"
#include "shell/settings.h"
#include "rules/records.h"

namespace {

using velmora::rules::Settings;

int CountLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// The text after the window-size lines: both players' controls and what follows them.
std::string_view ControlLines(const std::string& text) {
  size_t p = 0;
  for (int i = 0; i < 3; ++i) p = text.find('\n', p) + 1;
  return std::string_view(text).substr(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The game's records the code under test reaches, made once for the whole run.
  static const velmora::rules::OwnedGame game;
  Settings read;
  velmora::shell::ReadSettings(std::string_view(reinterpret_cast<const char*>(data), size), read);
  static const int kLines = CountLines(velmora::shell::FormatSettings(Settings{}));
  const std::string written = velmora::shell::FormatSettings(read);
  if (CountLines(written) != kLines || written.back() != '\n') std::abort();

  // Read back over different start values: every line must be taken again.
  Settings back;
  back.Fullscreen = 12345;
  back.players[0] = velmora::rules::DefaultControls(1);
  back.players[1] = velmora::rules::DefaultControls(0);
  velmora::shell::ReadSettings(written, back);
  const std::string again = velmora::shell::FormatSettings(back);
  if (back.Fullscreen != read.Fullscreen) std::abort();
  if (ControlLines(again) != ControlLines(written)) std::abort();
  if (!(back.WindowScale > 0.0f)) std::abort();
  return 0;
}
