/*
 * Reads a SoundFont 2 file into tables, writes such tables back as a file, and cuts a font down to
 * what a set of instruments needs. ReadSoundfont checks the order and bounds of the zone indices,
 * so Subset can walk zones without checking them again. Subset marks what the kept presets reach,
 * renumbers it, copies it with its sample data and hands the result to WriteSoundfont. The sample
 * data of a read font is a view into the file's bytes, which must outlive it.
 */
#include "audio/soundfont.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string_view>

namespace velmora::tools {

namespace {

using platform::Instrument;
using platform::PlayedNote;

constexpr uint32_t kPadPoints = 46;            // the zero points the format puts after every sample
constexpr uint16_t kSampleLinked = 2 | 4 | 8;  // right, left or linked: wSampleLink names one
constexpr uint16_t kSampleRom = 0x8000, kSampleCompressed = 0x10;
constexpr size_t kMaxInfoText = 65535;
constexpr size_t kPresetSize = 38, kBagSize = 4, kModSize = 10, kGenSize = 4, kInstSize = 22,
                 kSampleSize = 46;

// Returns false so that a bool function can fail in one statement; those returning an optional
// call it and then return nullopt. A null error drops the reason.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened before its shift, because a plain byte becomes a signed int and shifting it
// by 24 could reach the sign bit.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct Chunk {
  std::string_view id;
  std::span<const uint8_t> data;
};

// The chunks one after another in body, each padded to an even size; false when one runs past
// the end of body.
bool SplitChunks(std::span<const uint8_t> body, const char* where, std::vector<Chunk>& out,
                 std::string* error) {
  size_t pos = 0;
  while (pos < body.size()) {
    if (body.size() - pos < 8) return Fail(error, std::string("a cut chunk header in ") + where);
    const uint32_t size = U32(body.data() + pos + 4);
    // Compared with what is left of body, not added to pos, so a huge size cannot wrap round and
    // pass.
    if (size > body.size() - pos - 8) {
      return Fail(error, std::string("a chunk in ") + where + " runs past its end");
    }
    // Both members point into body; nothing is copied.
    out.push_back({std::string_view(reinterpret_cast<const char*>(body.data() + pos), 4),
                   body.subspan(pos + 8, size)});
    pos += 8 + size;
    // The padding byte is not part of size: a chunk of 5 bytes at 0 ends at 13 and the next starts
    // at 14. An odd last chunk without its padding is accepted.
    if (size % 2 && pos < body.size()) ++pos;
  }
  return true;
}

// A LIST chunk's own chunks (after its four-letter type).
bool ListChunks(const Chunk& list, std::vector<Chunk>& out, std::string* error) {
  // The caller must have checked that the list holds at least the four letters of its type, as
  // ReadSoundfont does when it picks the lists.
  return SplitChunks(list.data.subspan(4), "a LIST", out, error);
}

// Finds the one table called id and decodes its records of size bytes. A least of 1 is for tables
// that end in a terminal record: CheckZones calls back() on them and Subset takes 1 from their
// size, so they may not be empty. A phdr table of 76 bytes gives 2 records, one preset and the
// terminal one.
template <typename Record, typename Decode>
bool ReadTable(const std::vector<Chunk>& chunks, std::string_view id, size_t size, size_t least,
               Decode decode, std::vector<Record>& out, std::string* error) {
  const Chunk* found = nullptr;
  for (const Chunk& c : chunks) {
    if (c.id != id) continue;
    if (found) return Fail(error, "two " + std::string(id) + " tables");
    found = &c;
  }
  if (!found) return Fail(error, "no " + std::string(id) + " table");
  if (found->data.size() % size) {
    return Fail(error, "the " + std::string(id) + " table is not a whole number of records");
  }
  const size_t count = found->data.size() / size;
  if (count < least) return Fail(error, "the " + std::string(id) + " table has no terminal record");
  out.resize(count);
  for (size_t i = 0; i < count; ++i) out[i] = decode(found->data.data() + i * size);
  return true;
}

template <size_t N>
std::array<uint8_t, N> Bytes(const uint8_t* p) {
  // There is no length here to check against: p must have N bytes left, which ReadTable's whole
  // records ensure.
  std::array<uint8_t, N> a;
  std::memcpy(a.data(), p, N);
  return a;
}

// The offsets follow the packed 38-byte record, and the values fill the struct in the order of its
// fields. WriteSoundfont must put the same fields in the same order.
Sf2Preset DecodePreset(const uint8_t* p) {
  return {Bytes<20>(p), U16(p + 20), U16(p + 22), U16(p + 24),
          U32(p + 26),  U32(p + 30), U32(p + 34)};
}
Sf2Instrument DecodeInstrument(const uint8_t* p) { return {Bytes<20>(p), U16(p + 20)}; }
Sf2Bag DecodeBag(const uint8_t* p) { return {U16(p), U16(p + 2)}; }
Sf2Gen DecodeGen(const uint8_t* p) { return {U16(p), U16(p + 2)}; }
// Modulators stay raw bytes, because nothing in them is renumbered when a font is cut.
Sf2Mod DecodeMod(const uint8_t* p) { return {Bytes<10>(p)}; }
// The pitch correction at byte 41 is signed: 0xFB is -5.
Sf2Sample DecodeSample(const uint8_t* p) {
  return {Bytes<20>(p), U32(p + 20), U32(p + 24), U32(p + 28),
          U32(p + 32),  U32(p + 36), p[40],       static_cast<int8_t>(p[41]),
          U16(p + 42),  U16(p + 44)};
}

// Zones of headers[i] are bags [headers[i].firstBag, headers[i + 1].firstBag), and the zones of
// bag b are records [bags[b].first, bags[b + 1].first): every index rises and the last ones stay
// within their tables.
template <typename Header>
bool CheckZones(const std::vector<Header>& headers, const std::vector<Sf2Bag>& bags, size_t gens,
                size_t mods, const char* what, std::string* error) {
  // Stops one short of the end, since each header is compared with the one after it; the last is
  // the terminal record.
  for (size_t i = 0; i + 1 < headers.size(); ++i) {
    if (headers[i].firstBag > headers[i + 1].firstBag) {
      return Fail(error, std::string(what) + " zone indices fall");
    }
  }
  // The terminal header must point at a bag that exists, because the end of zone b is read from
  // bags[b + 1]. With 5 bags the highest index allowed is 4, the terminal bag.
  if (headers.back().firstBag >= bags.size()) {
    return Fail(error, std::string(what) + " zone index past its table");
  }
  for (size_t b = 0; b + 1 < bags.size(); ++b) {
    if (bags[b].firstGen > bags[b + 1].firstGen || bags[b].firstMod > bags[b + 1].firstMod) {
      return Fail(error, std::string(what) + " generator or modulator indices fall");
    }
  }
  // Here an index equal to the table size is allowed: it is only the end of a range and is never
  // read.
  if (bags.back().firstGen > gens || bags.back().firstMod > mods) {
    return Fail(error, std::string(what) + " generator or modulator index past its table");
  }
  return true;
}

// Takes the low 16 bits, low byte first; higher bits are dropped, so callers must pass values that
// fit.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutId(std::vector<uint8_t>& out, std::string_view id) {
  out.insert(out.end(), id.begin(), id.end());
}
template <size_t N>
void PutBytes(std::vector<uint8_t>& out, const std::array<uint8_t, N>& a) {
  out.insert(out.end(), a.begin(), a.end());
}

// Starts a chunk (or a LIST of one type) and returns where its size goes; EndChunk writes it.
size_t BeginChunk(std::vector<uint8_t>& out, std::string_view id, std::string_view listType = {}) {
  PutId(out, id);
  // The place is kept as an offset, not a pointer, because the vector may move as it grows. The
  // list type goes after the size field and so counts as part of the chunk.
  const size_t at = out.size();
  Put32(out, 0);
  if (!listType.empty()) PutId(out, listType);
  return at;
}
void EndChunk(std::vector<uint8_t>& out, size_t at) {
  // The size leaves out its own four bytes and the padding byte: 5 bytes of data store a size of 5
  // and take up 14 bytes in all. Inner chunks must be ended before the one around them, so that
  // their padding is counted in the outer size.
  const auto size = static_cast<uint32_t>(out.size() - at - 4);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(size >> (8 * i));
  if (size % 2) out.push_back(0);
}
void PutChunk(std::vector<uint8_t>& out, std::string_view id, std::span<const uint8_t> bytes) {
  const size_t at = BeginChunk(out, id);
  out.insert(out.end(), bytes.begin(), bytes.end());
  EndChunk(out, at);
}
template <typename Record, typename Encode>
void PutTable(std::vector<uint8_t>& out, std::string_view id, const std::vector<Record>& records,
              Encode encode) {
  const size_t at = BeginChunk(out, id);
  for (const Record& r : records) encode(out, r);
  EndChunk(out, at);
}

// The first field called id counts, up to its first zero byte or its end. A missing field gives
// the same empty string as an empty one.
std::string InfoText(const Soundfont& font, std::string_view id) {
  for (const Sf2InfoField& f : font.info) {
    if (std::string_view(f.id.data(), 4) != id) continue;
    const auto end = std::find(f.bytes.begin(), f.bytes.end(), uint8_t{0});
    return std::string(f.bytes.begin(), end);
  }
  return {};
}

// The INFO string id holds text (zero-terminated, padded to an even size), in place or added.
void SetInfoText(Soundfont& font, std::string_view id, const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  // Adds one or two zeros, so there is a terminator even when the length is even already: 3
  // letters become 4 bytes, 4 letters become 6.
  bytes.resize(bytes.size() + 2 - bytes.size() % 2, 0);
  for (Sf2InfoField& f : font.info) {
    if (std::string_view(f.id.data(), 4) == id) {
      f.bytes = std::move(bytes);
      return;
    }
  }
  Sf2InfoField f;
  // id must be no longer than the field's four letters.
  std::copy(id.begin(), id.end(), f.id.begin());
  f.bytes = std::move(bytes);
  font.info.push_back(std::move(f));
}

}  // namespace

// Works from the outside in: the RIFF header, the three lists, the version, the sample data, then
// the tables and their indices. The first thing wrong ends the reading, with its reason in error.
std::optional<Soundfont> ReadSoundfont(std::span<const uint8_t> file, std::string* error) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "sfbk", 4) != 0) {
    Fail(error, "not a SoundFont 2 file");
    return std::nullopt;
  }
  const uint32_t riffSize = U32(file.data() + 4);
  // The RIFF size counts from byte 8 and so includes the four letters of sfbk, hence the least of
  // 4. Bytes after the stated end are ignored. The 12-byte check above keeps file.size() - 8 from
  // wrapping.
  if (riffSize < 4 || riffSize > file.size() - 8) {
    Fail(error, "the file is shorter than its RIFF header says");
    return std::nullopt;
  }
  std::vector<Chunk> top;
  if (!SplitChunks(file.subspan(12, riffSize - 4), "the file", top, error)) return std::nullopt;
  const Chunk* lists[3] = {};
  constexpr std::string_view kLists[3] = {"INFO", "sdta", "pdta"};
  for (const Chunk& c : top) {
    // Other chunks at the top level are skipped. The size test comes before the type is read and
    // also covers the subspan in ListChunks.
    if (c.id != "LIST" || c.data.size() < 4) continue;
    const std::string_view type(reinterpret_cast<const char*>(c.data.data()), 4);
    for (int i = 0; i < 3; ++i) {
      if (type != kLists[i]) continue;
      if (lists[i]) {
        Fail(error, "two " + std::string(type) + " lists");
        return std::nullopt;
      }
      // Points into top, which must not grow from here on.
      lists[i] = &c;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (!lists[i]) {
      Fail(error, "no " + std::string(kLists[i]) + " list");
      return std::nullopt;
    }
  }

  Soundfont font;
  std::vector<Chunk> info, sdta, pdta;
  if (!ListChunks(*lists[0], info, error) || !ListChunks(*lists[1], sdta, error) ||
      !ListChunks(*lists[2], pdta, error)) {
    return std::nullopt;
  }
  const Chunk* version = nullptr;
  for (const Chunk& c : info) {
    // Every INFO field is kept in its order, known or not, so that writing the font gives them all
    // back.
    Sf2InfoField f;
    std::copy(c.id.begin(), c.id.end(), f.id.begin());
    f.bytes.assign(c.data.begin(), c.data.end());
    // Only a version of exactly four bytes counts, since its two 16-bit halves are read below
    // without another check.
    if (c.id == "ifil" && c.data.size() == 4) version = &c;
    font.info.push_back(std::move(f));
  }
  if (!version) {
    Fail(error, "no version (ifil) in the INFO list");
    return std::nullopt;
  }
  bool smpl = false;
  for (const Chunk& c : sdta) {
    if (c.id == "smpl") {
      if (smpl) {
        Fail(error, "two smpl chunks");
        return std::nullopt;
      }
      smpl = true;
      // A view, not a copy: the font may not be used after the file's bytes are gone.
      font.smpl = c.data;
    }
    if (c.id == "sm24") font.sm24 = c.data;
  }
  if (!smpl || font.smpl.size() % 2) {
    Fail(error, smpl ? "the sample data is not whole 16-bit points" : "no sample data (smpl)");
    return std::nullopt;
  }
  // The low bytes of 24-bit samples count only as FluidSynth counts them: from version 2.04, one
  // byte a point (padded to an even size). Otherwise they are not played, and not kept.
  const size_t points = font.smpl.size() / 2;
  // The major number comes first, then the minor: 2 and 4 pass, 2 and 1 do not.
  const bool version204 = U16(version->data.data()) >= 2 && U16(version->data.data() + 2) >= 4;
  // For 5 points the chunk must be 6 bytes long. After this sm24 is either empty or has a byte for
  // each point, which Subset relies on when it slices it by point.
  if (!version204 || font.sm24.size() != points + points % 2) font.sm24 = {};

  // The chain stops at the first failure. The zone checks come last because they need the filled
  // tables and at least one record in the header and bag tables. The generator and modulator
  // tables may be empty.
  if (!ReadTable(pdta, "phdr", kPresetSize, 1, DecodePreset, font.presets, error) ||
      !ReadTable(pdta, "pbag", kBagSize, 1, DecodeBag, font.presetBags, error) ||
      !ReadTable(pdta, "pmod", kModSize, 0, DecodeMod, font.presetMods, error) ||
      !ReadTable(pdta, "pgen", kGenSize, 0, DecodeGen, font.presetGens, error) ||
      !ReadTable(pdta, "inst", kInstSize, 1, DecodeInstrument, font.instruments, error) ||
      !ReadTable(pdta, "ibag", kBagSize, 1, DecodeBag, font.instrumentBags, error) ||
      !ReadTable(pdta, "imod", kModSize, 0, DecodeMod, font.instrumentMods, error) ||
      !ReadTable(pdta, "igen", kGenSize, 0, DecodeGen, font.instrumentGens, error) ||
      !ReadTable(pdta, "shdr", kSampleSize, 1, DecodeSample, font.samples, error) ||
      !CheckZones(font.presets, font.presetBags, font.presetGens.size(), font.presetMods.size(),
                  "preset", error) ||
      !CheckZones(font.instruments, font.instrumentBags, font.instrumentGens.size(),
                  font.instrumentMods.size(), "instrument", error)) {
    return std::nullopt;
  }
  return font;
}

// Writes the tables just as they stand, terminal records included, and checks nothing: the caller
// must already have set indices that agree.
std::vector<uint8_t> WriteSoundfont(const Soundfont& font) {
  std::vector<uint8_t> out;
  // Room for the samples plus a guess for the rest; it only saves moving the bytes and sets no
  // limit.
  out.reserve(font.smpl.size() + font.sm24.size() + 64 * 1024);
  const size_t riff = BeginChunk(out, "RIFF", "sfbk");
  const size_t info = BeginChunk(out, "LIST", "INFO");
  for (const Sf2InfoField& f : font.info) {
    PutChunk(out, std::string_view(f.id.data(), 4), f.bytes);
  }
  EndChunk(out, info);
  const size_t sdta = BeginChunk(out, "LIST", "sdta");
  PutChunk(out, "smpl", font.smpl);
  if (!font.sm24.empty()) PutChunk(out, "sm24", font.sm24);
  EndChunk(out, sdta);
  // The nine tables go out in the order the format lays down.
  const size_t pdta = BeginChunk(out, "LIST", "pdta");
  const auto bag = [](std::vector<uint8_t>& o, const Sf2Bag& b) {
    Put16(o, b.firstGen);
    Put16(o, b.firstMod);
  };
  const auto gen = [](std::vector<uint8_t>& o, const Sf2Gen& g) {
    Put16(o, g.oper);
    Put16(o, g.amount);
  };
  const auto mod = [](std::vector<uint8_t>& o, const Sf2Mod& m) { PutBytes(o, m.bytes); };
  // The mirror of DecodePreset: 20 + 3 x 2 + 3 x 4 makes the 38 bytes the reader expects.
  PutTable(out, "phdr", font.presets, [](std::vector<uint8_t>& o, const Sf2Preset& p) {
    PutBytes(o, p.name);
    Put16(o, p.program);
    Put16(o, p.bank);
    Put16(o, p.firstBag);
    Put32(o, p.library);
    Put32(o, p.genre);
    Put32(o, p.morphology);
  });
  PutTable(out, "pbag", font.presetBags, bag);
  PutTable(out, "pmod", font.presetMods, mod);
  PutTable(out, "pgen", font.presetGens, gen);
  PutTable(out, "inst", font.instruments, [](std::vector<uint8_t>& o, const Sf2Instrument& i) {
    PutBytes(o, i.name);
    Put16(o, i.firstBag);
  });
  PutTable(out, "ibag", font.instrumentBags, bag);
  PutTable(out, "imod", font.instrumentMods, mod);
  PutTable(out, "igen", font.instrumentGens, gen);
  // The mirror of DecodeSample: 20 + 5 x 4 + 2 x 1 + 2 x 2 = 46 bytes.
  PutTable(out, "shdr", font.samples, [](std::vector<uint8_t>& o, const Sf2Sample& s) {
    PutBytes(o, s.name);
    Put32(o, s.start);
    Put32(o, s.end);
    Put32(o, s.loopStart);
    Put32(o, s.loopEnd);
    Put32(o, s.rate);
    o.push_back(s.originalPitch);
    o.push_back(static_cast<uint8_t>(s.correction));
    Put16(o, s.link);
    Put16(o, s.type);
  });
  EndChunk(out, pdta);
  EndChunk(out, riff);
  return out;
}

namespace {

std::set<Instrument> PresetIdsOf(const Soundfont& font) {
  std::set<Instrument> has;
  // Leaves out the terminal record, which is no preset even though it has a bank and program.
  for (size_t i = 0; i + 1 < font.presets.size(); ++i) {
    has.insert({font.presets[i].bank, font.presets[i].program});
  }
  return has;
}

// The presets of the font that may play an instrument a song asks for: itself, or where the font
// lacks it, what FluidSynth and the synthesiser fall back to.
std::vector<Instrument> StandIns(const std::set<Instrument>& has, Instrument wanted) {
  // Every fallback the font has is returned, not just the first. If bank 8 program 25 is missing,
  // the result is bank 0 program 25 and bank 0 program 0, as far as they exist. It is empty when
  // none does.
  if (has.count(wanted)) return {wanted};
  std::vector<Instrument> stand;
  const auto take = [&](Instrument inst) {
    if (has.count(inst)) stand.push_back(inst);
  };
  // Bank 128 holds the drum kits, so a missing kit falls back to the first kit and not to a
  // melodic preset.
  if (wanted.bank == 128) {
    take({128, 0});
  } else {
    take({0, wanted.program});
    take({0, 0});
  }
  return stand;
}

// The key and velocity ranges of a zone (generators 43 and 44; all of them when it has none).
struct ZoneRanges {
  // Both ends belong to the range; the defaults let every MIDI key and velocity through.
  int keyLow = 0, keyHigh = 127, velocityLow = 0, velocityHigh = 127;
  bool Hold(const PlayedNote& n) const {
    return n.key >= keyLow && n.key <= keyHigh && n.velocity >= velocityLow &&
           n.velocity <= velocityHigh;
  }
};

constexpr uint16_t kGenKeyRange = 43, kGenVelocityRange = 44;

// A zone's ranges, and whether it names the record reference points at (an instrument or a
// sample; a zone that names none is a global zone or is ignored, and is kept as it is).
ZoneRanges RangesOf(const std::vector<Sf2Bag>& bags, const std::vector<Sf2Gen>& gens, size_t bag,
                    uint16_t reference, bool* names) {
  // Reads bags[bag + 1] for the end of the zone, so bag may not be the terminal one.
  ZoneRanges r;
  *names = false;
  for (size_t g = bags[bag].firstGen; g < bags[bag + 1].firstGen; ++g) {
    const Sf2Gen& gen = gens[g];
    if (gen.oper == kGenKeyRange) {
      // The low byte is the lowest key and the high byte the highest: 0x3C24 means keys 36 to 60.
      // Velocities are packed the same way.
      r.keyLow = gen.amount & 0xFF;
      r.keyHigh = gen.amount >> 8;
    } else if (gen.oper == kGenVelocityRange) {
      r.velocityLow = gen.amount & 0xFF;
      r.velocityHigh = gen.amount >> 8;
    } else if (gen.oper == reference) {
      *names = true;
    }
  }
  return r;
}

}  // namespace

std::vector<Instrument> PresetsToKeep(const Soundfont& font, std::span<const Instrument> wanted) {
  const std::set<Instrument> has = PresetIdsOf(font);
  std::set<Instrument> keep;
  for (const Instrument& w : wanted) {
    for (const Instrument& inst : StandIns(has, w)) keep.insert(inst);
  }
  // The set leaves the list sorted and free of duplicates; Subset's binary search needs that
  // order.
  return {keep.begin(), keep.end()};
}

// Without played, every zone of the kept presets stays. With it, the notes are passed down from
// preset zones to instruments to instrument zones, and a zone that names something but gets no
// note is dropped. Everything is marked first and copied later, because an index can be rewritten
// only once all that stays is known.
std::optional<SubsetSoundfont> Subset(std::span<const uint8_t> file,
                                      std::span<const Instrument> wanted, std::string* error,
                                      const NotesPlayed* played) {
  auto read = ReadSoundfont(file, error);
  if (!read) return std::nullopt;
  const Soundfont& in = *read;
  SubsetSoundfont result;
  result.presets = PresetsToKeep(in, wanted);
  // Also the outcome when wanted itself is empty.
  if (result.presets.empty()) {
    Fail(error, "the soundfont has none of the instruments asked for");
    return std::nullopt;
  }
  const auto kept = [&](const Sf2Preset& p) {
    return std::binary_search(result.presets.begin(), result.presets.end(),
                              Instrument{p.bank, p.program});
  };
  // The terminal records are not counted; ReadSoundfont has made sure there is one in each of
  // these tables.
  const size_t presetCount = in.presets.size() - 1;
  const size_t instCount = in.instruments.size() - 1;
  const size_t sampleCount = in.samples.size() - 1;

  // The notes each kept preset is struck with: those of the instruments it plays or stands in
  // for. With them, a zone no such note falls in is left out, with what only it names.
  std::map<Instrument, std::set<PlayedNote>> presetNotes;
  if (played) {
    const std::set<Instrument> has = PresetIdsOf(in);
    for (const auto& [instrument, notes] : *played) {
      for (const Instrument& stand : StandIns(has, instrument)) {
        presetNotes[stand].insert(notes.begin(), notes.end());
      }
    }
  }
  // One flag per bag of the input, all true at first, so that without played nothing is dropped.
  std::vector<bool> presetZoneKept(in.presetBags.size(), true);
  std::vector<bool> instZoneKept(in.instrumentBags.size(), true);
  std::vector<std::set<PlayedNote>> instNotes(instCount);

  // What the kept presets name: instruments, their samples, and the samples those link to.
  std::vector<int> instIndex(instCount, -1), sampleIndex(sampleCount, -1);
  // In the two index tables -1 means not needed and 0 means needed; the new numbers are filled in
  // once all marking is done.
  for (size_t p = 0; p < presetCount; ++p) {
    if (!kept(in.presets[p])) continue;
    // A kept preset without notes gets an empty set here. It still goes into the result, but only
    // with those of its zones that name no instrument.
    const std::set<PlayedNote>& notes = presetNotes[{in.presets[p].bank, in.presets[p].program}];
    for (size_t b = in.presets[p].firstBag; b < in.presets[p + 1].firstBag; ++b) {
      std::vector<PlayedNote> reaching;
      if (played) {
        bool names = false;
        const ZoneRanges ranges = RangesOf(in.presetBags, in.presetGens, b, kGenInstrument, &names);
        for (const PlayedNote& n : notes) {
          if (ranges.Hold(n)) reaching.push_back(n);
        }
        presetZoneKept[b] = !names || !reaching.empty();
        // Skipped before its generators are read, so an instrument named only by dropped zones is
        // never marked.
        if (!presetZoneKept[b]) continue;
      }
      for (size_t g = in.presetBags[b].firstGen; g < in.presetBags[b + 1].firstGen; ++g) {
        const Sf2Gen& gen = in.presetGens[g];
        if (gen.oper != kGenInstrument) continue;
        // The terminal instrument is out of range too. copyZones later looks up this number
        // without a check.
        if (gen.amount >= instCount) {
          Fail(error, "a preset names an instrument the soundfont does not have");
          return std::nullopt;
        }
        instIndex[gen.amount] = 0;
        // Only the notes that passed this zone go on: of keys 36 and 60, a zone for keys 0 to 47
        // hands on 36 alone. Several zones and presets may add to one instrument.
        instNotes[gen.amount].insert(reaching.begin(), reaching.end());
      }
    }
  }
  std::vector<size_t> toFollow;
  // A separate pass after all presets, because an instrument's set of notes is complete only then.
  for (size_t i = 0; i < instCount; ++i) {
    if (instIndex[i] < 0) continue;
    for (size_t b = in.instruments[i].firstBag; b < in.instruments[i + 1].firstBag; ++b) {
      if (played) {
        bool names = false;
        const ZoneRanges ranges =
            RangesOf(in.instrumentBags, in.instrumentGens, b, kGenSampleId, &names);
        // A zone that names no sample stays, since it may hold settings for the instrument's other
        // zones.
        instZoneKept[b] = !names || std::any_of(instNotes[i].begin(), instNotes[i].end(),
                                                [&](const PlayedNote& n) { return ranges.Hold(n); });
        if (!instZoneKept[b]) continue;
      }
      for (size_t g = in.instrumentBags[b].firstGen; g < in.instrumentBags[b + 1].firstGen; ++g) {
        const Sf2Gen& gen = in.instrumentGens[g];
        if (gen.oper != kGenSampleId) continue;
        if (gen.amount >= sampleCount) {
          Fail(error, "an instrument names a sample the soundfont does not have");
          return std::nullopt;
        }
        // Tested before it is marked, so a sample is queued only once, however many zones name it.
        if (sampleIndex[gen.amount] < 0) toFollow.push_back(gen.amount);
        sampleIndex[gen.amount] = 0;
      }
    }
  }
  const size_t points = in.smpl.size() / 2;
  // Follows links until no new sample turns up. Two halves of a stereo pair that link to each
  // other end the chain, since both are marked by then.
  while (!toFollow.empty()) {
    const Sf2Sample& s = in.samples[toFollow.back()];
    toFollow.pop_back();
    // Only samples that are needed are checked; a ROM sample no kept zone reaches does no harm.
    if (s.type & (kSampleRom | kSampleCompressed)) {
      Fail(error, "ROM or compressed samples are not supported");
      return std::nullopt;
    }
    // The copying below slices the sample data by start and end and relies on this check.
    if (s.start > s.end || s.end > points) {
      Fail(error, "a sample lies outside the sample data");
      return std::nullopt;
    }
    if (!(s.type & kSampleLinked)) continue;
    if (s.link >= sampleCount) {
      Fail(error, "a stereo sample links to a sample the soundfont does not have");
      return std::nullopt;
    }
    // Brings in the other half of a pair even when no kept zone names it, so that its link can be
    // renumbered.
    if (sampleIndex[s.link] < 0) toFollow.push_back(s.link);
    sampleIndex[s.link] = 0;
  }
  int next = 0;
  // Numbers what is needed in its old order: 0, -1, 0 becomes 0, -1, 1, and next ends as the
  // count, 2.
  for (int& i : instIndex) i = i < 0 ? -1 : next++;
  result.instruments = static_cast<size_t>(next);
  next = 0;
  for (int& i : sampleIndex) i = i < 0 ? -1 : next++;
  result.samples = static_cast<size_t>(next);

  Soundfont out;
  out.info = in.info;
  const auto copyZones = [](const auto& header, const auto& following,
                            const std::vector<Sf2Bag>& bags, const std::vector<Sf2Gen>& gens,
                            const std::vector<Sf2Mod>& mods, uint16_t refOper,
                            const std::vector<int>& refIndex, const std::vector<bool>& zoneKept,
                            std::vector<Sf2Bag>& outBags, std::vector<Sf2Gen>& outGens,
                            std::vector<Sf2Mod>& outMods) {
    for (size_t b = header.firstBag; b < following.firstBag; ++b) {
      if (!zoneKept[b]) continue;
      // The bag is added before its generators and modulators, so the table sizes at this moment
      // are where its zone begins. The narrowing may wrap in a huge font, but the size check
      // further down then rejects the whole result.
      outBags.push_back(
          {static_cast<uint16_t>(outGens.size()), static_cast<uint16_t>(outMods.size())});
      for (size_t g = bags[b].firstGen; g < bags[b + 1].firstGen; ++g) {
        Sf2Gen gen = gens[g];
        // The new number cannot be -1 here: a kept zone had all it names marked in the passes
        // above.
        if (gen.oper == refOper) gen.amount = static_cast<uint16_t>(refIndex[gen.amount]);
        outGens.push_back(gen);
      }
      // Modulators are copied as they are; they count from the start of the zone's own range.
      outMods.insert(outMods.end(), mods.begin() + bags[b].firstMod,
                     mods.begin() + bags[b + 1].firstMod);
    }
  };
  for (size_t p = 0; p < presetCount; ++p) {
    if (!kept(in.presets[p])) continue;
    Sf2Preset preset = in.presets[p];
    // Must be set before copyZones adds this preset's bags.
    preset.firstBag = static_cast<uint16_t>(out.presetBags.size());
    out.presets.push_back(preset);
    copyZones(in.presets[p], in.presets[p + 1], in.presetBags, in.presetGens, in.presetMods,
              kGenInstrument, instIndex, presetZoneKept, out.presetBags, out.presetGens,
              out.presetMods);
  }
  for (size_t i = 0; i < instCount; ++i) {
    // Has to skip the same instruments as the numbering did, in the same order, or the numbers in
    // the preset zones would point at the wrong records.
    if (instIndex[i] < 0) continue;
    Sf2Instrument inst = in.instruments[i];
    inst.firstBag = static_cast<uint16_t>(out.instrumentBags.size());
    out.instruments.push_back(inst);
    copyZones(in.instruments[i], in.instruments[i + 1], in.instrumentBags, in.instrumentGens,
              in.instrumentMods, kGenSampleId, sampleIndex, instZoneKept, out.instrumentBags,
              out.instrumentGens, out.instrumentMods);
  }

  // The sample data, sample by sample with the points after each, and the offsets moved along.
  std::vector<uint8_t> smpl, sm24;
  const bool has24 = !in.sm24.empty();
  for (size_t s = 0; s < sampleCount; ++s) {
    if (sampleIndex[s] < 0) continue;
    Sf2Sample sample = in.samples[s];
    // Added in 64 bits, as end + 46 could wrap in 32, and held to the end of the data. A sample
    // ending at 1000 of 1020 points copies up to 1020 and gets 26 zeros from the resize.
    const uint32_t padEnd =
        static_cast<uint32_t>(std::min<uint64_t>(uint64_t{sample.end} + kPadPoints, points));
    const uint64_t at = smpl.size() / 2;
    smpl.insert(smpl.end(), in.smpl.begin() + 2 * size_t{sample.start},
                in.smpl.begin() + 2 * size_t{padEnd});
    // Brings each sample to its own length plus exactly 46 points, whatever followed it in the
    // input.
    smpl.resize(2 * (at + (sample.end - sample.start) + kPadPoints), 0);
    if (has24) {
      // One byte a point, where smpl has two, so the offsets are not doubled.
      sm24.insert(sm24.end(), in.sm24.begin() + sample.start, in.sm24.begin() + padEnd);
      sm24.resize(smpl.size() / 2, 0);
    }
    // Fixed before sample.start is overwritten. If a sample moves from 5000 to 1200, the shift is
    // -3800 and a loop start at 5100 becomes 1300.
    const int64_t shift = static_cast<int64_t>(at) - sample.start;
    const auto moved = [&](uint32_t offset, uint32_t* to) {
      const int64_t v = int64_t{offset} + shift;
      // Loop points have not been checked before this. One that lies far ahead of its sample's
      // start would go below zero here and wrap.
      if (v < 0 || v > std::numeric_limits<uint32_t>::max()) return false;
      *to = static_cast<uint32_t>(v);
      return true;
    };
    if (!moved(sample.start, &sample.start) || !moved(sample.end, &sample.end) ||
        !moved(sample.loopStart, &sample.loopStart) || !moved(sample.loopEnd, &sample.loopEnd)) {
      Fail(error, "a sample's loop lies too far before its start");
      return std::nullopt;
    }
    // An unlinked sample gets 0, since its old number would mean nothing in the new table.
    sample.link = sample.type & kSampleLinked ? static_cast<uint16_t>(sampleIndex[sample.link]) : 0;
    out.samples.push_back(sample);
  }
  // Staying below 65535 leaves room for one terminal record in each table, with every index still
  // fitting 16 bits. The limit on smpl leaves room in the 32-bit RIFF size for sm24, half as
  // large, and the tables.
  if (smpl.size() > std::numeric_limits<uint32_t>::max() / 2 ||
      std::max({out.presetBags.size(), out.presetGens.size(), out.presetMods.size(),
                out.instrumentBags.size(), out.instrumentGens.size(), out.instrumentMods.size(),
                out.samples.size()}) >= std::numeric_limits<uint16_t>::max()) {
    Fail(error, "the subset is too large for a soundfont");
    return std::nullopt;
  }

  // Terminal records: the original ones, pointing past the last zone.
  Sf2Preset endPreset = in.presets.back();
  // Header first, then bag, then the empty records: each index is the size of the next table just
  // before its own terminal record is added there.
  endPreset.firstBag = static_cast<uint16_t>(out.presetBags.size());
  out.presets.push_back(endPreset);
  out.presetBags.push_back(
      {static_cast<uint16_t>(out.presetGens.size()), static_cast<uint16_t>(out.presetMods.size())});
  // Added after the terminal bag has taken the sizes, so this empty record belongs to no zone.
  out.presetGens.push_back({});
  out.presetMods.push_back({});
  Sf2Instrument endInst = in.instruments.back();
  endInst.firstBag = static_cast<uint16_t>(out.instrumentBags.size());
  out.instruments.push_back(endInst);
  out.instrumentBags.push_back({static_cast<uint16_t>(out.instrumentGens.size()),
                                static_cast<uint16_t>(out.instrumentMods.size())});
  out.instrumentGens.push_back({});
  out.instrumentMods.push_back({});
  out.samples.push_back(in.samples.back());
  // An odd number of points needs one more byte, the even size ReadSoundfont asks for.
  if (has24) sm24.resize(sm24.size() + sm24.size() % 2, 0);
  // Views of the two local vectors, which must stay unchanged until WriteSoundfont has copied them
  // into result.file.
  out.smpl = smpl;
  out.sm24 = sm24;

  // The comment says what was cut (after the original one, which the format lets be 64 KiB);
  // the software field names velmora-audio as the last to change the file.
  const std::string note =
      "Cut out by velmora-audio: the " + std::to_string(out.presets.size() - 1) + " of " +
      std::to_string(presetCount) + " presets of this soundfont that the game's music plays, " +
      (played ? "with the zones of the notes it plays, as they were." : "as they were.");
  std::string comment = InfoText(in, "ICMT");
  // Cuts the end of a long original so that it, the line break and the note together stay within
  // 65535 characters; the closing zero then makes 65536 bytes.
  if (!comment.empty()) comment = comment.substr(0, kMaxInfoText - note.size() - 1) + "\n";
  SetInfoText(out, "ICMT", comment + note);
  const std::string software = InfoText(in, "ISFT");
  // Keeps the part before the first colon, at most 200 characters, also when there is no colon:
  // "A:B" becomes "A:velmora-audio". With nothing before the colon, or no such field, the tool's
  // name stands alone.
  const std::string creator = software.substr(0, std::min<size_t>(software.find(':'), 200));
  SetInfoText(out, "ISFT", creator.empty() ? "velmora-audio" : creator + ":velmora-audio");

  result.file = WriteSoundfont(out);
  return result;
}

}  // namespace velmora::tools
