// Which instruments a song plays and which notes it strikes with each: the rule the synthesiser
// keeps instruments by and the build cuts the game's soundfont by.
#include "platform/gm_instruments.h"

#include <gtest/gtest.h>

namespace velmora::platform {
namespace {

MidiEvent Channel(uint8_t status, uint8_t data1, uint8_t data2 = 0) {
  MidiEvent e;
  e.status = status;
  e.data1 = data1;
  e.data2 = data2;
  return e;
}

TEST(GmInstruments, NotesGoToTheProgramTheirChannelPlaysThen) {
  MidiSong song;
  song.events = {
      Channel(0x90, 60, 100),        // channel 1 before any program: program 0
      Channel(0xC0, 48),             // then strings
      Channel(0x90, 62, 90),         //
      Channel(0x90, 62, 0),          // a note-on of velocity 0 ends a note, strikes none
      Channel(0xB1, 0, 8),           // channel 2: bank 8 for its next program change
      Channel(0x91, 64, 80),         // channel 2 has no program yet: bank 8's program 0
      Channel(0xC1, 5),              //
      Channel(0x91, 65, 70),         //
      Channel(0x99, 36, 127),        // channel 10 is the drums: bank 128
      Channel(0xB9, 0, 3),           // a bank select on the drum channel changes nothing
      Channel(0xC9, 25),             //
      Channel(0x99, 38, 110),        //
      Channel(0xC2, 73),             // selected, never struck
      Channel(0x80, 60),             // note-offs and other messages strike nothing
      Channel(0xE0, 0, 64),          //
  };
  using Notes = std::set<PlayedNote>;
  const std::map<Instrument, Notes> want = {
      {{0, 0}, Notes{{60, 100}}},   {{0, 48}, Notes{{62, 90}}},   {{8, 0}, Notes{{64, 80}}},
      {{8, 5}, Notes{{65, 70}}},    {{128, 0}, Notes{{36, 127}}}, {{128, 25}, Notes{{38, 110}}},
      {{0, 73}, Notes{}},
  };
  EXPECT_EQ(NotesOf(song), want);
  std::vector<Instrument> instruments;
  for (const auto& [inst, notes] : want) instruments.push_back(inst);
  EXPECT_EQ(InstrumentsOf(song), instruments);
  EXPECT_TRUE(NotesOf(MidiSong{}).empty());
}

}  // namespace
}  // namespace velmora::platform
