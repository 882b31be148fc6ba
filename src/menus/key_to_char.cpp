// KeyToChar: what a key types on the rank-in screen. The punctuation keys follow the Japanese
// 106/109-key layout the game's name entry was made for.
#include "menus/rank_in.h"
#include "platform/keys.h"

namespace velmora::menus {

namespace {

struct KeyChar {
  int32_t code;
  char plain;    // without Shift; 0 = types nothing
  char shifted;  // with Shift; 0 = types nothing
};

constexpr KeyChar kPunctuation[] = {
    {106, '*', 0},   {107, '+', 0},    {109, '-', 0},   {110, '.', 0},    {111, '/', 0},
    {186, ':', '*'}, {187, ';', '+'},  {188, ',', '<'}, {189, '-', '='},  {190, '.', '>'},
    {191, '/', '?'}, {192, '@', '`'},  {219, '[', '{'}, {220, '\\', '|'}, {221, ']', '}'},
    {222, '^', '~'}, {226, '\\', '_'},
};

uint8_t Shifted(int32_t key) {
  if (key >= '1' && key <= '9') return static_cast<uint8_t>(key - 16);  // ! " # $ % & ' ( )
  if (key >= 'A' && key <= 'Z') return static_cast<uint8_t>(key);
  for (const KeyChar& k : kPunctuation) {
    if (k.code == key && k.shifted) return static_cast<uint8_t>(k.shifted);
  }
  return kNoChar;
}

uint8_t Plain(int32_t key) {
  if (key == platform::vk::Space) return ' ';
  if (key >= '0' && key <= '9') return static_cast<uint8_t>(key);
  if (key >= 'A' && key <= 'Z') return static_cast<uint8_t>(key + 32);
  if (key >= platform::vk::Numpad0 && key <= platform::vk::Numpad0 + 9) {
    return static_cast<uint8_t>(key - 48);
  }
  for (const KeyChar& k : kPunctuation) {
    if (k.code == key && k.plain) return static_cast<uint8_t>(k.plain);
  }
  return kNoChar;
}

}  // namespace

uint8_t KeyToChar(int32_t key) {
  bool shift = platform::KeyHeld(platform::vk::Shift);
  return shift ? Shifted(key) : Plain(key);
}

}  // namespace velmora::menus
