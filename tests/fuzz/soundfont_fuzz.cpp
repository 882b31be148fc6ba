// Feeds arbitrary bytes to the soundfont reader, and what it reads to the writer (which must
// write records that read back the same) and to the cut the build makes (whose file must read
// back, and cut again to the same records), with and without the notes the tunes strike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "audio/soundfont.h"

namespace {

using velmora::tools::Soundfont;

bool SameRecords(const Soundfont& a, const Soundfont& b) {
  return std::equal(a.smpl.begin(), a.smpl.end(), b.smpl.begin(), b.smpl.end()) &&
         std::equal(a.sm24.begin(), a.sm24.end(), b.sm24.begin(), b.sm24.end()) &&
         a.presets == b.presets && a.presetBags == b.presetBags && a.presetMods == b.presetMods &&
         a.presetGens == b.presetGens && a.instruments == b.instruments &&
         a.instrumentBags == b.instrumentBags && a.instrumentMods == b.instrumentMods &&
         a.instrumentGens == b.instrumentGens && a.samples == b.samples;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  static const std::vector<platform::Instrument> kWanted = {{0, 0}, {0, 1},   {0, 7},
                                                            {8, 1}, {128, 0}, {5, 3}};
  const std::span<const uint8_t> file(data, size);
  const auto font = tools::ReadSoundfont(file, nullptr);
  if (!font) return 0;
  const std::vector<uint8_t> written = tools::WriteSoundfont(*font);
  const auto again = tools::ReadSoundfont(written, nullptr);
  if (!again || !SameRecords(*font, *again) || again->info.size() != font->info.size()) abort();

  const auto cut = tools::Subset(file, kWanted, nullptr);
  if (!cut) return 0;
  const auto read = tools::ReadSoundfont(cut->file, nullptr);
  const auto twice = tools::Subset(cut->file, kWanted, nullptr);
  if (!read || !twice || twice->presets != cut->presets) abort();
  const auto readTwice = tools::ReadSoundfont(twice->file, nullptr);
  if (!readTwice || !SameRecords(*read, *readTwice)) abort();

  // Cut to the zones of a few notes: the file reads back, and the same notes cut it no further.
  using Notes = std::set<platform::PlayedNote>;
  static const tools::NotesPlayed kPlayed = {{{0, 0}, Notes{{60, 100}, {20, 1}}},
                                             {{0, 1}, Notes{{64, 127}}},
                                             {{128, 0}, Notes{{36, 90}, {38, 64}}},
                                             {{5, 3}, Notes{{72, 50}}}};
  const auto notes = tools::Subset(file, kWanted, nullptr, &kPlayed);
  if (!notes) return 0;
  const auto readNotes = tools::ReadSoundfont(notes->file, nullptr);
  const auto notesTwice = tools::Subset(notes->file, kWanted, nullptr, &kPlayed);
  if (!readNotes || !notesTwice) abort();
  const auto readNotesTwice = tools::ReadSoundfont(notesTwice->file, nullptr);
  if (!readNotesTwice || !SameRecords(*readNotes, *readNotesTwice)) abort();
  return 0;
}
