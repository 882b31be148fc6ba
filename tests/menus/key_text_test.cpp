/*
 * Checks two translations of key codes, one to a display name and one to the typed character.
 * KeyName writes its result into one shared buffer, so a name must be used before the next call.
 * KeyToChar also depends on whether Shift is held, which the fixture sets before the calls and
 * releases after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "menus/menu_screens.h"
#include "menus/rank_in.h"
#include "platform/keys.h"

namespace velmora::menus {
namespace {

TEST(KeyName, NamesOfTheDefaultBindingsAndTheOtherKeys) {
  // The table includes the edges: 0x87 is still F24, while 0x88, one higher, has no name. Zero,
  // negative and large codes must give UNKNOWN as well.
  const std::pair<int32_t, const char*> cases[] = {
      {1, "MOUSE LEFT"}, {2, "MOUSE RIGHT"}, {4, "MOUSE MIDDLE"}, {13, "ENTER"},    {16, "SHIFT"},
      {17, "CONTROL"},   {32, "SPACE"},      {37, "LEFT"},        {38, "UP"},       {39, "RIGHT"},
      {40, "DOWN"},      {'W', "W"},         {'A', "A"},          {'Z', "Z"},       {'0', "0"},
      {'9', "9"},        {96, "NUM0"},       {101, "NUM5"},       {105, "NUM9"},    {27, "ESCAPE"},
      {110, "NUM ."},    {0x70, "F1"},       {0x74, "F5"},        {0x7B, "F12"},    {0x87, "F24"},
      {45, "INSERT"},    {46, "DELETE"},     {36, "HOME"},        {35, "END"},      {33, "PAGE UP"},
      {34, "PAGE DOWN"}, {164, "L-ALT"},     {165, "R-ALT"},      {106, "NUM *"},   {111, "NUM /"},
      {186, ";"},        {220, "\\"},        {8, "BACKSPACE"},    {91, "L-SUPER"},  {3, "UNKNOWN"},
      {0, "UNKNOWN"},    {-1, "UNKNOWN"},    {0x88, "UNKNOWN"},   {300, "UNKNOWN"},
  };
  for (auto [code, name] : cases) EXPECT_STREQ(KeyName(code), name) << code;
}

TEST(KeyName, BufferIsClearedAtEachCall) {
  const char* first = KeyName(4);  // "MOUSE MIDDLE", the longest name
  // The long name goes first so that leftovers would show: writing just Q and a terminator would
  // leave "USE MIDDLE" from the third byte on. The 13 bytes compared are its 12 characters and the
  // terminator.
  const char* second = KeyName('Q');
  EXPECT_EQ(first, second) << "one static buffer";
  EXPECT_EQ(std::string(second, 13), std::string("Q\0\0\0\0\0\0\0\0\0\0\0\0", 13));
}

class KeyToCharTest : public ::testing::Test {
 protected:
  // Held keys are platform state that outlives a test, so a Shift left down could change later
  // results.
  void TearDown() override { platform::ReleaseAllKeys(); }
  static void Shift(bool held) { platform::SetKeyHeld(platform::vk::Shift, held); }
};

TEST_F(KeyToCharTest, WithoutShift) {
  Shift(false);
  const std::pair<int32_t, uint8_t> cases[] = {
      {32, ' '},   {'0', '0'}, {'9', '9'}, {'A', 'a'},  {'Z', 'z'}, {96, '0'},  {101, '5'},
      {105, '9'},  {106, '*'}, {107, '+'}, {109, '-'},  {110, '.'}, {111, '/'}, {186, ':'},
      {187, ';'},  {188, ','}, {189, '-'}, {190, '.'},  {191, '/'}, {192, '@'}, {219, '['},
      {220, '\\'}, {221, ']'}, {222, '^'}, {226, '\\'},
  };
  for (auto [key, c] : cases) EXPECT_EQ(KeyToChar(key), c) << key;
}

TEST_F(KeyToCharTest, WithShift) {
  Shift(true);
  const std::pair<int32_t, uint8_t> cases[] = {
      {'1', '!'},  {'2', '"'}, {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '&'},
      {'7', '\''}, {'8', '('}, {'9', ')'}, {'A', 'A'}, {'Z', 'Z'}, {186, '*'},
      {187, '+'},  {188, '<'}, {189, '='}, {190, '>'}, {191, '?'}, {192, '`'},
      {219, '{'},  {220, '|'}, {221, '}'}, {222, '~'}, {226, '_'},
  };
  for (auto [key, c] : cases) EXPECT_EQ(KeyToChar(key), c) << key;
}

TEST_F(KeyToCharTest, KeysThatTypeNothing) {
  for (bool shift : {false, true}) {
    Shift(shift);
    for (int32_t key : {8, 13, 16, 17, 27, 37, 38, 39, 40, 0x70, 1, 2, 4, 255, -5, 1000}) {
      EXPECT_EQ(KeyToChar(key), kNoChar) << key << " shift " << shift;
    }
  }
  Shift(true);
  // Each of these types a character without Shift, such as 106 giving *, but nothing with it.
  for (int32_t key : {48, 32, 96, 101, 106, 109, 110}) EXPECT_EQ(KeyToChar(key), kNoChar) << key;
}

}  // namespace
}  // namespace velmora::menus
