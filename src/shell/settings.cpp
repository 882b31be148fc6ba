#include "shell/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <mutex>
#include <string>

#include "platform/atomic_file.h"
#include "platform/log_line.h"

namespace velmora::shell {

namespace {

using rules::PlayerControls;

// One player's 18 lines in file order. CameraSpeed is the one float.
struct ControlLine {
  const char* key;
  int32_t PlayerControls::*field;
};
constexpr ControlLine kControlLines[] = {
    {"UseJoystick", &PlayerControls::UseJoystick},
    {"MoveForward", &PlayerControls::MoveForward},
    {"MoveBack", &PlayerControls::MoveBack},
    {"MoveLeft", &PlayerControls::MoveLeft},
    {"MoveRight", &PlayerControls::MoveRight},
    {"MoveDown", &PlayerControls::MoveDown},
    {"MoveFall", &PlayerControls::MoveFall},
    {"MoveCW", &PlayerControls::MoveCW},
    {"MoveCCW", &PlayerControls::MoveCCW},
    {"MoveSwap", &PlayerControls::MoveSwap},
    {"CameraUseMouse", &PlayerControls::CameraUseMouse},
    {"Marker", &PlayerControls::Marker},
    {"CameraSpeed", nullptr},
    {"CameraUp", &PlayerControls::CameraUp},
    {"CameraDown", &PlayerControls::CameraDown},
    {"CameraLeft", &PlayerControls::CameraLeft},
    {"CameraRight", &PlayerControls::CameraRight},
    {"CameraMove", &PlayerControls::CameraMove},
};

// The edge-smoothing line's words, in the order of rules::SmoothEdges.
constexpr const char* kSmoothEdgesWords[] = {"auto", "on", "off"};
constexpr size_t kMaxSmoothEdgesLength = 4;
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// What a host address may hold: letters, digits, dots, dashes and the port's colon.
constexpr size_t kMaxNetHostLength = 40;
bool IsAddressChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
         c == '-' || c == ':';
}

// Walks the text the way formatted input walks a "Key=%d\n" format: the key and "=" must be at
// the current place exactly, blanks may come before the number, and the line end matches any run
// of white space (none included). Once a line fails, every later read fails too.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  bool ReadInt(const char* key, int32_t& value) {
    if (!Key(key)) return false;
    bool negative = false;
    size_t p = NumberStart(negative);
    int64_t magnitude = 0;
    size_t digits = p;
    for (; digits < text_.size() && text_[digits] >= '0' && text_[digits] <= '9'; ++digits) {
      if (magnitude <= std::numeric_limits<int32_t>::max()) {
        magnitude = magnitude * 10 + (text_[digits] - '0');
      }
    }
    if (digits == p) return Fail();
    int64_t v = negative ? -magnitude : magnitude;
    // A number too large for 32 bits is taken as the nearest 32-bit value.
    v = std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max());
    value = static_cast<int32_t>(v);
    return LineEnd(digits);
  }

  bool ReadFloat(const char* key, float& value) {
    if (!Key(key)) return false;
    bool negative = false;
    size_t p = NumberStart(negative);
    if (p >= text_.size() || text_[p] == '-' || text_[p] == '+') return Fail();
    float v = 0.0f;
    auto [end, error] = std::from_chars(text_.data() + p, text_.data() + text_.size(), v);
    if (error != std::errc()) return Fail();
    value = negative ? -v : v;
    return LineEnd(static_cast<size_t>(end - text_.data()));
  }

  // The rest of the line; false (value kept) when it is longer than maxLength or holds a
  // character that allowed refuses.
  bool ReadText(const char* key, std::string& value, size_t maxLength, bool (*allowed)(char)) {
    if (!Key(key)) return false;
    size_t end = pos_;
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
    const std::string_view text = text_.substr(pos_, end - pos_);
    if (text.size() > maxLength) return Fail();
    for (char c : text) {
      if (!allowed(c)) return Fail();
    }
    value.assign(text);
    return LineEnd(end);
  }

 private:
  bool Key(const char* key) {
    if (failed_) return false;
    std::string_view k(key);
    if (text_.substr(pos_, k.size()) != k || text_.substr(pos_ + k.size(), 1) != "=") {
      return Fail();
    }
    pos_ += k.size() + 1;
    return true;
  }
  size_t NumberStart(bool& negative) {
    size_t p = pos_;
    while (p < text_.size() && IsSpace(text_[p])) ++p;
    if (p < text_.size() && (text_[p] == '-' || text_[p] == '+')) negative = text_[p++] == '-';
    return p;
  }
  bool LineEnd(size_t p) {
    while (p < text_.size() && IsSpace(text_[p])) ++p;
    pos_ = p;
    return true;
  }
  bool Fail() {
    failed_ = true;
    return false;
  }

  std::string_view text_;
  size_t pos_ = 0;
  bool failed_ = false;
};

void ReadControls(LineReader& reader, PlayerControls& controls) {
  for (const ControlLine& line : kControlLines) {
    if (line.field) {
      reader.ReadInt(line.key, controls.*line.field);
    } else {
      reader.ReadFloat(line.key, controls.CameraSpeed);
    }
  }
}

void AppendLine(std::string& out, const char* key, const char* format, auto value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += key;
  out += '=';
  out += buffer;
  out += '\n';
}

// The products are taken in double, as the game always did: 700 / 768 as a float times 768
// falls just below 700 and truncates to 699, where a float product would round up to 700.
int Truncate(double product) {
  if (!(product > -2147483648.0)) return std::numeric_limits<int>::min();
  if (!(product < 2147483648.0)) return std::numeric_limits<int>::max();
  return static_cast<int>(product);
}

}  // namespace

float WindowScaleFor(int width, int height) {
  double scale = (int64_t{width} * 3 / 4 < height) ? width / double(render::kLayoutWidth)
                                                   : height / double(render::kLayoutHeight);
  float result = static_cast<float>(scale);
  // A size of zero or less would make no window at all; such a request keeps the normal size.
  if (!(result > 0.0f) || !std::isfinite(result)) return 1.0f;
  return result;
}

int ScaledWidth(float scale) { return Truncate(render::kLayoutWidth * static_cast<double>(scale)); }
int ScaledHeight(float scale) {
  return Truncate(render::kLayoutHeight * static_cast<double>(scale));
}

float FitWindowScale(float scale, int areaWidth, int areaHeight) {
  const auto tooSmall = [](float s) {
    return !(s > 0.0f) || ScaledWidth(s) < kMinWindowWidth || ScaledHeight(s) < kMinWindowHeight;
  };
  if (tooSmall(scale) || !std::isfinite(scale)) scale = 1.0f;
  if (areaWidth > 0 && areaHeight > 0 &&
      (ScaledWidth(scale) > areaWidth || ScaledHeight(scale) > areaHeight)) {
    const float fitted = WindowScaleFor(areaWidth, areaHeight);
    scale = tooSmall(fitted) ? WindowScaleFor(kMinWindowWidth, kMinWindowHeight) : fitted;
  }
  return scale;
}

void ReadSettings(std::string_view text, rules::Settings& settings) {
  LineReader reader(text);
  int32_t width = render::kLayoutWidth;
  int32_t height = render::kLayoutHeight;
  reader.ReadInt("Fullscreen", settings.Fullscreen);
  reader.ReadInt("WindowWidth", width);
  reader.ReadInt("WindowHeight", height);
  settings.WindowScale = WindowScaleFor(width, height);
  ReadControls(reader, settings.players[0]);
  ReadControls(reader, settings.players[1]);
  // The sound levels came after the 39 original lines; a hand-edited value out of range is
  // taken as the nearest level.
  for (int32_t* level : {&settings.MusicVolume, &settings.EffectsVolume}) {
    int32_t value = *level;
    if (reader.ReadInt(level == &settings.MusicVolume ? "MusicVolume" : "EffectsVolume", value)) {
      *level = std::clamp(value, 0, rules::kMaxSoundLevel);
    }
  }
  // The online lines came after those; a port out of range keeps the default.
  int32_t port = settings.NetPort;
  if (reader.ReadInt("NetPort", port) && port >= 1 && port <= 65535) settings.NetPort = port;
  reader.ReadText("NetLastHost", settings.NetLastHost, kMaxNetHostLength, IsAddressChar);
  // The edge smoothing came after those; a word the game does not know keeps the default.
  std::string smoothing;
  if (reader.ReadText("SmoothEdges", smoothing, kMaxSmoothEdgesLength, IsLetter)) {
    for (char& c : smoothing) c = char(c | 0x20);  // letters only: "ON" is "on"
    for (size_t i = 0; i < std::size(kSmoothEdgesWords); ++i) {
      if (smoothing == kSmoothEdgesWords[i]) settings.Smoothing = rules::SmoothEdges(i);
    }
  }
}

bool LoadSettings(const std::string& path) {
  std::string text;
  std::string why;
  const platform::ReadResult read =
      platform::ReadWholeFile(path, platform::FileKind::kSettings, text, &why);
  if (read == platform::ReadResult::kRefused) {
    platform::LogLine("cannot read %s (%s); the default settings are used", path.c_str(),
                      why.c_str());
  }
  if (read != platform::ReadResult::kRead) return false;
  ReadSettings(text, rules::Config());
  return !text.empty();
}

std::string FormatSettings(const rules::Settings& settings) {
  std::string out;
  AppendLine(out, "Fullscreen", "%d", settings.Fullscreen);
  AppendLine(out, "WindowWidth", "%d", ScaledWidth(settings.WindowScale));
  AppendLine(out, "WindowHeight", "%d", ScaledHeight(settings.WindowScale));
  for (const PlayerControls& controls : settings.players) {
    for (const ControlLine& line : kControlLines) {
      if (line.field) {
        AppendLine(out, line.key, "%d", controls.*line.field);
      } else {
        AppendLine(out, line.key, "%f", static_cast<double>(controls.CameraSpeed));
      }
    }
  }
  AppendLine(out, "MusicVolume", "%d", settings.MusicVolume);
  AppendLine(out, "EffectsVolume", "%d", settings.EffectsVolume);
  AppendLine(out, "NetPort", "%d", settings.NetPort);
  out += "NetLastHost=" + settings.NetLastHost + "\n";
  out += "SmoothEdges=";
  out += kSmoothEdgesWords[std::clamp(int(settings.Smoothing), 0, 2)];
  out += '\n';
  return out;
}

bool SaveSettings(const std::string& path) {
  std::string text;
  { text = FormatSettings(rules::Config()); }
  return platform::WriteFileAtomically(path, text);
}

}  // namespace velmora::shell
