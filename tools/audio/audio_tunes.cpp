/*
 * Composes three tunes in code and returns each as the bytes of a MIDI file. A tune function makes
 * a vector of tracks, puts the name and tempo on track 0, sets up a channel on each other track,
 * then lays phrases, chords and drums at absolute ticks. The pattern helpers give each chord one
 * bar, so the length of a chord list sets how long a part lasts. Finish closes all tracks on the
 * same bar line, which the loop depends on, and GameTunes pairs the bytes with loop starts that
 * must match each tune's introduction.
 */
#include "audio/audio_tunes.h"

#include <algorithm>

#include "audio/audio_score.h"

namespace velmora::tools {

namespace {

using tools::SmfTrack;

// General MIDI programs and drum keys the tunes use.
enum Program : uint8_t {
  kElectricPiano = 4,
  kVibraphone = 11,
  kNylonGuitar = 24,
  kOverdrive = 29,
  kFingerBass = 33,
  kPickBass = 34,
  kHarp = 46,
  kStrings = 48,
  kSlowStrings = 49,
  kTimpani = 47,
  kTrumpet = 56,
  kTrombone = 57,
  kTuba = 58,
  kBrass = 61,
  kSquareLead = 80,
  kSawLead = 81,
  kWarmPad = 89,
};
enum DrumKey : uint8_t {
  kKick = 36,
  kSideStick = 37,
  kSnare = 38,
  kClap = 39,
  kClosedHat = 42,
  kPedalHat = 44,
  kOpenHat = 46,
  kLowTom = 45,
  kMidTom = 47,
  kHighTom = 50,
  kCrash = 49,
  kRide = 51,
};

// Channel numbers, not fixed instruments: the match tune puts its guitar on kPad and the fanfare
// its brass on kHarmony. Within a tune each part needs its own channel, as program and controllers
// apply to the whole channel.
constexpr uint8_t kMelody = 0, kPad = 1, kBass = 2, kArp = 3, kHarmony = 4, kExtra = 5;
constexpr int64_t kStep = kQuarter / 4;

// A bass line per bar from a rhythm of sixteenths: 'R' root, '5' fifth, 'O' octave, '-' holds
// the note before, '.' silence.
void BassLine(SmfTrack& track, uint8_t channel, int64_t at, const std::vector<Chord>& chords,
              const std::string& rhythm, int low, uint8_t velocity) {
  for (size_t bar = 0; bar < chords.size(); ++bar) {
    // The root is folded into low..low + 11, so the line stays in one register whatever octave the
    // chord has: A (57) with low 40 plays as 45.
    int root = chords[bar].root;
    while (root < low) root += 12;
    while (root >= low + 12) root -= 12;
    for (size_t i = 0; i < rhythm.size() && i < 16; ++i) {
      const char c = rhythm[i];
      if (c != 'R' && c != '5' && c != 'O') continue;
      size_t len = 1;
      while (i + len < rhythm.size() && rhythm[i + len] == '-') ++len;
      // The fifth and octave go on top of the folded root, so keys can reach low + 23.
      const int key = root + (c == '5' ? 7 : c == 'O' ? 12 : 0);
      const int64_t t = at + static_cast<int64_t>(bar) * kBar + static_cast<int64_t>(i) * kStep;
      const int accent = (i % 4 == 0) ? 10 : 0;
      // The note stops 32 ticks before its last step ends, which separates repeated keys: "R-----"
      // lasts 6 * 192 - 32 = 1120 ticks.
      track.Note(t, channel, static_cast<uint8_t>(key),
                 static_cast<uint8_t>(std::min(127, velocity + accent)),
                 static_cast<int64_t>(len) * kStep - kStep / 6);
    }
  }
}

// Sustained chords, one per bar, voiced from low.
void Pad(SmfTrack& track, uint8_t channel, int64_t at, const std::vector<Chord>& chords, int low,
         uint8_t velocity) {
  for (size_t bar = 0; bar < chords.size(); ++bar) {
    for (int key : Voicing(chords[bar], low)) {
      // Stopping 96 ticks before the bar line releases a key before the next chord strikes it
      // again.
      track.Note(at + static_cast<int64_t>(bar) * kBar, channel, static_cast<uint8_t>(key),
                 velocity, kBar - kStep / 2);
    }
  }
}

// Chord tones broken in a repeating order (indexes into the voicing, +10 an octave up), one
// every step.
void Arpeggio(SmfTrack& track, uint8_t channel, int64_t at, const std::vector<Chord>& chords,
              int low, const std::vector<int>& order, int64_t step, uint8_t velocity) {
  for (size_t bar = 0; bar < chords.size(); ++bar) {
    const std::vector<int> keys = Voicing(chords[bar], low);
    // The order restarts in each bar. A step of 384 gives 8 notes and one of 192 gives 16; step
    // must be above zero and order must not be empty.
    for (int64_t t = 0, i = 0; t < kBar; t += step, ++i) {
      const int pick = order[static_cast<size_t>(i) % order.size()];
      // The last digit picks the tone and 10 or more lifts it an octave: Am from 57 is 57, 60, 64,
      // so pick 10 gives 69. The modulo lets an index past the last tone wrap round.
      const int key = keys[static_cast<size_t>(pick % 10) % keys.size()] + (pick >= 10 ? 12 : 0);
      // Each note lasts one and a half steps, so it rings into the next one.
      track.Note(at + static_cast<int64_t>(bar) * kBar + t, channel, static_cast<uint8_t>(key),
                 static_cast<uint8_t>(velocity - (i % 2) * 6), step * 3 / 2);
    }
  }
}

// Chord hits on a rhythm of sixteenths ('x' a hit held to the next mark, '.' silence).
void Stabs(SmfTrack& track, uint8_t channel, int64_t at, const std::vector<Chord>& chords, int low,
           const std::string& rhythm, uint8_t velocity, bool powerChord = false) {
  for (size_t bar = 0; bar < chords.size(); ++bar) {
    std::vector<int> keys = Voicing(chords[bar], low);
    // A power chord drops the voicing for root, fifth and octave. It has no third, so Em and E
    // sound alike: 40, 47, 52 with low 40.
    if (powerChord) {
      int root = chords[bar].root;
      while (root < low) root += 12;
      while (root >= low + 12) root -= 12;
      keys = {root, root + 7, root + 12};
    }
    for (size_t i = 0; i < rhythm.size() && i < 16; ++i) {
      if (rhythm[i] != 'x' && rhythm[i] != 'X') continue;
      // Only '-' lengthens a hit: 'X-' sounds for 2 * 192 - 48 = 336 ticks, an 'x' before a '.'
      // for 144.
      size_t len = 1;
      while (i + len < rhythm.size() && rhythm[i + len] == '-') ++len;
      const uint8_t v =
          static_cast<uint8_t>(rhythm[i] == 'X' ? std::min(127, velocity + 14) : velocity);
      for (int key : keys) {
        track.Note(at + static_cast<int64_t>(bar) * kBar + static_cast<int64_t>(i) * kStep, channel,
                   static_cast<uint8_t>(key), v, static_cast<int64_t>(len) * kStep - kStep / 4);
      }
    }
  }
}

// bars counts the introduction too. Every track gets the same end, even if its last notes stop
// earlier, so the loop length is whole bars: 18 bars end at tick 55296.
std::vector<uint8_t> Finish(std::vector<SmfTrack>& tracks, int bars) {
  for (SmfTrack& t : tracks) t.EndAt(bars * kBar);
  return tools::WriteSmf(static_cast<uint16_t>(kQuarter), tracks);
}

}  // namespace

// The title tune: A minor at 96 a minute, electric piano over strings, a harp arpeggio, a
// fingered bass and a light groove. Two bars of introduction, then sixteen that loop.
std::vector<uint8_t> MenuTune() {
  constexpr int kIntro = 2, kBody = 16;
  const int64_t body = kIntro * kBar;
  std::vector<SmfTrack> tracks(6);
  SmfTrack& conductor = tracks[0];
  conductor.TrackName(0, "Velmora - title");
  // Microseconds per quarter note: 60,000,000 / 96.
  conductor.Tempo(0, 625000);

  SmfTrack& melody = tracks[1];
  Instrument(melody, kMelody, kElectricPiano, 104, 60, 50, 20);
  // The first quarter is silence that start-up skips; a rising figure leads into the tune.
  Phrase(melody, kMelody, 0, "rq A4e B4e C5e E5e A5q G5q. E5e D5q B4q", 80);
  // The tokens must add up to 16 bars to stay level with the chords below. Double spaces only set
  // bars apart for the reader.
  Phrase(melody, kMelody, body,
         "E5q. D5e C5q A4q  C5q A4e C5e F5h  E5q. D5e C5q G4q  D5h. rq "
         "E5q. D5e C5q E5q  F5q. E5e D5q C5q  D5q F5q A5q. G5e  G#5h E5h "
         "A5q. G5e F5q E5q  D5q. E5e F5q G5q  E5h B4q E5q  C5q. B4e A4h "
         "F5q E5e D5e A5q F5q  G5q. F5e D5q B4q  G#4q B4q E5q G#5q  B5h A5q G#5q",
         88);

  const auto intro = Progression("Am G");
  const auto chords = Progression("Am F C G  Am F Dm E  F G Em Am  Dm G E E");
  SmfTrack& pad = tracks[2];
  Instrument(pad, kPad, kStrings, 72, 44, 70, 30);
  // The accompaniment enters in bar two, on the G alone; bar one belongs to the melody and harp
  // figures.
  Pad(pad, kPad, kBar, {intro[1]}, 55, 58);
  Pad(pad, kPad, body, chords, 55, 58);

  SmfTrack& arp = tracks[3];
  Instrument(arp, kArp, kHarp, 70, 84, 60);
  // Legato 1.5 holds each eighth for 576 ticks, so the harp notes overlap.
  Phrase(arp, kArp, 0, "rq A3e C4e E4e A4e C5e E5e", 64, 1.5);
  Arpeggio(arp, kArp, kBar, {intro[1]}, 55, {0, 1, 2, 10, 2, 1, 0, 1}, kQuarter / 2, 64);
  Arpeggio(arp, kArp, body, chords, 57, {0, 1, 2, 10, 2, 1, 0, 1}, kQuarter / 2, 60);

  SmfTrack& bass = tracks[4];
  Instrument(bass, kBass, kFingerBass, 100, 64, 20);
  BassLine(bass, kBass, kBar, {intro[1]}, "R-----5-R-------", 40, 92);
  // Over Am this plays 45, 45, 52, 57, 52: root twice, fifth, octave, fifth.
  BassLine(bass, kBass, body, chords, "R-----R-5---O-5-", 40, 92);

  SmfTrack& drums = tracks[5];
  Instrument(drums, 9, 0, 90, 64, 40);
  Drums(drums, kBar, 1,
        {{kSideStick, "....x.......x..."},
         {kClosedHat, "x.x.x.x.x.x.x.x."},
         {kLowTom, "............x.x."},
         {kMidTom, "..........x....."}});
  // The crash sits on the loop start, so it sounds again on each return. The loop below adds its
  // softer crash from the second phrase on, or this one would be doubled.
  drums.Note(body, 9, kCrash, 90, kStep);
  for (int phrase = 0; phrase < kBody / 4; ++phrase) {
    const int64_t at = body + phrase * 4 * kBar;
    Drums(drums, at, 3,
          {{kKick, "x.....x...x....."},
           {kSideStick, "....x.......x..."},
           {kClosedHat, "x.x.x.x.x.x.x.x."}});
    // Every fourth bar varies the groove. The closed hat leaves out step 14, where the open hat
    // plays.
    Drums(drums, at + 3 * kBar, 1,
          {{kKick, "x.....x...x....."},
           {kSnare, "....x.......x.xx"},
           {kClosedHat, "x.x.x.x.x.x.x..."},
           {kOpenHat, "..............x."}});
    if (phrase > 0) drums.Note(at, 9, kCrash, 80, kStep);
  }
  return Finish(tracks, kIntro + kBody);
}

// The match tune: E minor at 150 a minute, a square lead doubled by a saw an octave down,
// overdriven power chords, a picked bass in eighths and a rock beat. One bar of introduction,
// then sixteen that loop.
std::vector<uint8_t> PlayTune() {
  constexpr int kIntro = 1, kBody = 16;
  const int64_t body = kIntro * kBar;
  std::vector<SmfTrack> tracks(7);
  tracks[0].TrackName(0, "Velmora - match");
  // 60,000,000 / 150 microseconds per quarter note.
  tracks[0].Tempo(0, 400000);

  const std::string lead =
      "E5e E5e G5e E5e B5q A5e G5e  E5e E5e G5e E5e C6q B5e A5e  "
      "F#5e F#5e A5e F#5e D6q C6e A5e  B5h. rq  "
      "E5e G5e B5e E6e D6e B5e G5e B5e  C6e B5e G5e E5e G5q C6q  "
      "D6e C6e A5e F#5e A5q D6q  D#6h B5h  "
      "E6q. D6e C6q B5q  A5q. B5e C6q D6q  B5e A5e G5e F#5e E5q G5q  B5q G5q E5h  "
      "G5e G5e C6e G5e E6q C6q  F#5e F#5e A5e F#5e D6q A5q  F#5q B5q D#6q F#6q  F#6h D#6q B5q";
  SmfTrack& melody = tracks[1];
  Instrument(melody, kMelody, kSquareLead, 92, 58, 40, 10);
  Phrase(melody, kMelody, body, lead, 92, 0.85);
  SmfTrack& harmony = tracks[2];
  Instrument(harmony, kHarmony, kSawLead, 64, 74, 40, 30);
  // The saw joins for the second half. The first "E6q." in the lead opens bar nine, which is why
  // the part starts 8 bars in; an earlier "E6q." would put the two out of step, and with none
  // substr would throw. E6 (88) sounds as 76.
  Phrase(harmony, kHarmony, body + 8 * kBar, lead.substr(lead.find("E6q.")), 78, 0.85, -12);

  const auto chords = Progression("Em C D Em  Em C D B  C D Em Em  C D B B");
  SmfTrack& guitar = tracks[3];
  Instrument(guitar, kPad, kOverdrive, 78, 40, 30);
  // The four leading dots keep the guitar silent on beat one, which start-up skips.
  Stabs(guitar, kPad, 0, Progression("B"), 40, "....x.x.x.x.x.x.", 80, true);
  Stabs(guitar, kPad, body, chords, 40, "X-x.x.x.X-x.x.x.", 76, true);

  SmfTrack& bass = tracks[4];
  Instrument(bass, kBass, kPickBass, 104, 64, 10);
  BassLine(bass, kBass, 0, Progression("B"), "....R.R.R.R.R.R.", 35, 96);
  // With low 28, E lands on 28 and B on 35, the same B as in the introduction.
  BassLine(bass, kBass, body, chords, "R-R-O-R-R-R-5-R-", 28, 96);

  SmfTrack& arp = tracks[5];
  Instrument(arp, kArp, kVibraphone, 58, 90, 50);
  // These names repeat the last eight of chords, so change both together. The four picks run four
  // times a bar; over C they give 64, 67, 72, 76.
  Arpeggio(arp, kArp, body + 8 * kBar, Progression("C D Em Em C D B B"), 64, {0, 1, 2, 10},
           kQuarter / 4, 56);

  SmfTrack& drums = tracks[6];
  Instrument(drums, 9, 0, 100, 64, 30);
  // Beat one of the introduction is skipped at the start; the fill starts on beat two.
  Drums(drums, 0, 1,
        {{kClosedHat, "x..............."},
         {kSnare, "....x.x.xxxxXxXX"},
         {kKick, "....x...x...x..."}});
  for (int phrase = 0; phrase < kBody / 4; ++phrase) {
    const int64_t at = body + phrase * 4 * kBar;
    // The introduction has no crash, so here the first phrase gets one as well.
    drums.Note(at, 9, kCrash, 104, kStep);
    Drums(drums, at, 3,
          {{kKick, "X.....x.x.x....."},
           {kSnare, "....X.......X..."},
           {kClosedHat, "x.x.x.x.x.x.x.x."}});
    // The fill hands over from the toms on steps 10 and 11 to the snare, while the closed hat
    // stops after step 10.
    Drums(drums, at + 3 * kBar, 1,
          {{kKick, "X.....x.x......."},
           {kSnare, "....X.......X.xx"},
           {kHighTom, "..........x....."},
           {kMidTom, "...........x...."},
           {kClosedHat, "x.x.x.x.x.x....."}});
  }
  return Finish(tracks, kIntro + kBody);
}

// The rank-in fanfare: C major at 112 a minute, a trumpet over a brass section and strings,
// tuba and timpani, a march beat. One bar of pick-up, then eight that loop.
std::vector<uint8_t> RankInTune() {
  constexpr int kIntro = 1, kBody = 8;
  const int64_t body = kIntro * kBar;
  std::vector<SmfTrack> tracks(7);
  tracks[0].TrackName(0, "Velmora - rank in");
  // 60,000,000 / 112, with the fraction dropped.
  tracks[0].Tempo(0, 535714);

  SmfTrack& melody = tracks[1];
  Instrument(melody, kMelody, kTrumpet, 108, 64, 50);
  Phrase(melody, kMelody, 0, "rq G4e G4e C5e E5e G5q", 92);
  Phrase(melody, kMelody, body,
         "C5q. G4e C5q E5q  F5q. E5e F5q A5q  G5q. F5e E5q D5q  E5h C5h  "
         "A5q. G5e E5q C5q  F5q A5q C6q A5q  G5q. A5e B5q D6q  D6h B5q G5q",
         100);

  const auto chords = Progression("C F G C  Am F G G7");
  SmfTrack& brass = tracks[2];
  Instrument(brass, kHarmony, kBrass, 88, 48, 50);
  // One accented chord on beat four, at velocity 86 + 14 = 100, leads into the loop.
  Stabs(brass, kHarmony, 0, Progression("G"), 55, "............X---", 86);
  Stabs(brass, kHarmony, body, chords, 55, "X-----x-x---x---", 80);

  SmfTrack& strings = tracks[3];
  Instrument(strings, kPad, kSlowStrings, 76, 80, 70);
  Pad(strings, kPad, body, chords, 60, 60);

  SmfTrack& tuba = tracks[4];
  Instrument(tuba, kBass, kTuba, 96, 64, 30);
  BassLine(tuba, kBass, 0, Progression("G"), "............R---", 31, 90);
  BassLine(tuba, kBass, body, chords, "R-------5-------", 36, 90);

  SmfTrack& timpani = tracks[5];
  Instrument(timpani, kExtra, kTimpani, 96, 64, 40);
  // A roll of 12 strokes from beat two, growing from velocity 60 to 104. Each stroke ends on the
  // tick where the next begins, which works because note offs are written first at equal ticks.
  for (int64_t t = kQuarter; t < kBar; t += kStep) {
    timpani.Note(t, kExtra, 43, static_cast<uint8_t>(60 + (t - kQuarter) / kStep * 4), kStep);
  }
  for (int bar = 0; bar < kBody; ++bar) {
    // The chord's root between F2 and E3, the timpani's range.
    const int root = chords[static_cast<size_t>(bar)].root;
    // Adding 12 before the second modulo keeps the result positive for roots below 41. G (55)
    // gives 41 + 14 % 12 = 43. The progression needs at least kBody chords, as it is indexed by
    // bar.
    const uint8_t key = static_cast<uint8_t>(41 + ((root - 41) % 12 + 12) % 12);
    timpani.Note(body + bar * kBar, kExtra, key, 100, kQuarter);
    timpani.Note(body + bar * kBar + 2 * kQuarter, kExtra, key, 84, kQuarter);
  }

  SmfTrack& drums = tracks[6];
  Instrument(drums, 9, 0, 90, 64, 50);
  Drums(drums, 0, 1, {{kSnare, "....xxxxxxxxXXXX"}});
  for (int bar = 0; bar < kBody; ++bar) {
    const int64_t at = body + bar * kBar;
    if (bar % 4 == 0) drums.Note(at, 9, kCrash, 100, kStep);
    Drums(drums, at, 1,
          {{kKick, "X.......x......."}, {kSnare, "....x..x....x.xx"}, {kRide, "x...x...x...x..."}});
  }
  return Finish(tracks, kIntro + kBody);
}

// The loop starts repeat the kIntro values of the tune functions: change an introduction's length
// and its entry here must follow. Every call composes all three tunes again.
std::vector<Tune> GameTunes() {
  return {{"menubgm.mid", 2 * kBar, MenuTune()},
          {"playbgm.mid", kBar, PlayTune()},
          {"rankinbgm.mid", kBar, RankInTune()}};
}

}  // namespace velmora::tools
