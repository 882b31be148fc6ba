// KeyName: the names the options page shows for keyboard bindings.
#include <cstring>

#include "menus/menu_screens.h"

namespace velmora::menus {

namespace {

struct NamedKey {
  int32_t code;
  const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {1, "MOUSE LEFT"}, {2, "MOUSE RIGHT"}, {4, "MOUSE MIDDLE"}, {13, "ENTER"},
    {16, "SHIFT"},     {17, "CONTROL"},    {32, "SPACE"},       {37, "LEFT"},
    {38, "UP"},        {39, "RIGHT"},      {40, "DOWN"},
};

constexpr int32_t kNumpad0 = 96;
constexpr int32_t kNumpad9 = 105;

char gKeyNameBuffer[256];

}  // namespace

const char* KeyName(int32_t code) {
  std::memset(gKeyNameBuffer, 0, sizeof gKeyNameBuffer);
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
    gKeyNameBuffer[0] = static_cast<char>(code);
    return gKeyNameBuffer;
  }
  if (code >= kNumpad0 && code <= kNumpad9) {
    std::memcpy(gKeyNameBuffer, "NUM", 3);
    gKeyNameBuffer[3] = static_cast<char>('0' + (code - kNumpad0));
    return gKeyNameBuffer;
  }
  const char* name = "UNKNOWN";
  for (const NamedKey& key : kNamedKeys) {
    if (key.code == code) name = key.name;
  }
  std::strncpy(gKeyNameBuffer, name, sizeof gKeyNameBuffer - 1);
  return gKeyNameBuffer;
}

}  // namespace velmora::menus
