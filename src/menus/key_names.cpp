// KeyName: the names the options page shows for keyboard bindings.
#include <cstdio>
#include <cstring>

#include "menus/menu_screens.h"
#include "platform/keys.h"

namespace velmora::menus {

namespace {

namespace vk = platform::vk;

// One row of the lookup that KeyName makes for codes that are not letters, digits, numpad digits
// or function keys.
struct NamedKey {
  int32_t code;
  const char* name;
};

// The names of the default bindings come first; every other key a keyboard reports has its name
// too, so that no binding shows as "UNKNOWN".
constexpr NamedKey kNamedKeys[] = {
    {1, "MOUSE LEFT"},
    {2, "MOUSE RIGHT"},
    {4, "MOUSE MIDDLE"},
    {13, "ENTER"},
    {16, "SHIFT"},
    {17, "CONTROL"},
    {32, "SPACE"},
    {37, "LEFT"},
    {38, "UP"},
    {39, "RIGHT"},
    {40, "DOWN"},
    {vk::Back, "BACKSPACE"},
    {vk::Tab, "TAB"},
    {vk::Pause, "PAUSE"},
    {vk::CapsLock, "CAPS LOCK"},
    {vk::Kana, "KANA"},
    {vk::Escape, "ESCAPE"},
    {vk::Convert, "HENKAN"},
    {vk::NonConvert, "MUHENKAN"},
    {vk::PageUp, "PAGE UP"},
    {vk::PageDown, "PAGE DOWN"},
    {vk::End, "END"},
    {vk::Home, "HOME"},
    {vk::PrintScreen, "PRINT SCREEN"},
    {vk::Insert, "INSERT"},
    {vk::Delete, "DELETE"},
    {vk::LeftSuper, "L-SUPER"},
    {vk::RightSuper, "R-SUPER"},
    {vk::Menu, "MENU"},
    {vk::Multiply, "NUM *"},
    {vk::Add, "NUM +"},
    {vk::Separator, "NUM ,"},
    {vk::Subtract, "NUM -"},
    {vk::Decimal, "NUM ."},
    {vk::Divide, "NUM /"},
    {vk::NumLock, "NUM LOCK"},
    {vk::ScrollLock, "SCROLL LOCK"},
    {vk::NumpadEquals, "NUM ="},
    {vk::LeftAlt, "L-ALT"},
    {vk::RightAlt, "R-ALT"},
    {vk::VolumeMute, "MUTE"},
    {vk::VolumeDown, "VOLUME DOWN"},
    {vk::VolumeUp, "VOLUME UP"},
    {vk::NextTrack, "NEXT TRACK"},
    {vk::PreviousTrack, "PREV TRACK"},
    {vk::StopMedia, "STOP"},
    {vk::PlayPause, "PLAY"},
    // The punctuation keys, by what a US keyboard prints on them.
    {186, ";"},
    {187, "="},
    {188, ","},
    {189, "-"},
    {190, "."},
    {191, "/"},
    {192, "`"},
    {219, "["},
    {220, "\\"},
    {221, "]"},
    {222, "'"},
    {226, "<"},
};

constexpr int32_t kNumpad0 = 96;
constexpr int32_t kNumpad9 = 105;

// Holds the answer of the latest KeyName call. Every call overwrites it, so a caller that needs
// two names at once must copy the first.
char gKeyNameBuffer[256];

}  // namespace

// Clears the whole buffer first, so the branches below can write bare characters and still leave a
// terminated string. Ranges are tried before the table, and a code found in neither gives
// "UNKNOWN".
const char* KeyName(int32_t code) {
  std::memset(gKeyNameBuffer, 0, sizeof gKeyNameBuffer);
  // Letter and digit keys have their ASCII character as code, so the code is itself the one-letter
  // name.
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
    gKeyNameBuffer[0] = static_cast<char>(code);
    return gKeyNameBuffer;
  }
  if (code >= kNumpad0 && code <= kNumpad9) {
    std::memcpy(gKeyNameBuffer, "NUM", 3);
    // Code 101 gives '0' + 5, so the name reads "NUM5".
    gKeyNameBuffer[3] = static_cast<char>('0' + (code - kNumpad0));
    return gKeyNameBuffer;
  }
  if (code >= vk::F1 && code <= vk::F24) {
    std::snprintf(gKeyNameBuffer, sizeof gKeyNameBuffer, "F%d", code - vk::F1 + 1);
    return gKeyNameBuffer;
  }
  const char* name = "UNKNOWN";
  // The loop does not stop at a match: if two entries had the same code, the later one would win.
  for (const NamedKey& key : kNamedKeys) {
    if (key.code == code) name = key.name;
  }
  // Copying at most 255 characters leaves the last zero byte of the cleared buffer in place as
  // terminator.
  std::strncpy(gKeyNameBuffer, name, sizeof gKeyNameBuffer - 1);
  return gKeyNameBuffer;
}

}  // namespace velmora::menus
