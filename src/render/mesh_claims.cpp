#include "render/mesh_claims.h"

#include <cstdint>
#include <cstring>

namespace velmora::render {

namespace {

constexpr size_t kHeaderSize = 16;  // "xof 0303txt 0032"

// One piece of the file as the mesh library reads it: a word (a template or data object name),
// a punctuation mark, a string, or a number with the count it stands for when read as one.
struct Item {
  enum Kind { kEnd, kWord, kPunct, kString, kNumber } kind = kEnd;
  std::string_view word;
  char punct = 0;
  uint64_t count = 0;  // numbers: the unsigned count the library would take it for
  size_t after = 0;    // the offset just past the item
};

class Scanner {
 public:
  Scanner(std::string_view file, bool binary, size_t floatBytes)
      : file_(file), binary_(binary), floatBytes_(floatBytes), at_(kHeaderSize) {}

  Item Next() { return binary_ ? NextBinary() : NextText(); }
  // The least number of bytes a number of the kind given takes in this file.
  size_t IntBytes() const { return binary_ ? 4 : 2; }
  size_t FloatBytes() const { return binary_ ? floatBytes_ : 2; }
  const char* Failure() const { return failure_; }

 private:
  static bool Separator(char c) {
    return c == '{' || c == '}' || c == ';' || c == ',' || c == '"' || c == '#';
  }
  static bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  Item NextText() {
    for (;;) {
      while (at_ < file_.size() && Space(file_[at_])) ++at_;
      if (at_ >= file_.size()) return Item{};
      const bool comment = file_[at_] == '#' || file_.substr(at_, 2) == "//";
      if (!comment) break;
      while (at_ < file_.size() && file_[at_] != '\n') ++at_;
    }
    Item item;
    const char c = file_[at_];
    if (c == '"') {
      const size_t close = file_.find('"', at_ + 1);
      at_ = close == std::string_view::npos ? file_.size() : close + 1;
      item.kind = Item::kString;
    } else if (Separator(c)) {
      item.kind = Item::kPunct;
      item.punct = c;
      ++at_;
    } else {
      const size_t start = at_;
      while (at_ < file_.size() && !Space(file_[at_]) && !Separator(file_[at_])) ++at_;
      item.word = file_.substr(start, at_ - start);
      const char first = item.word[0];
      if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.') {
        item.kind = Item::kNumber;
        item.count = TextCount(item.word);
      } else {
        item.kind = Item::kWord;
      }
    }
    item.after = at_;
    return item;
  }

  // As the library reads an integer: a sign, then digits; a negative value wraps to a huge one.
  static uint64_t TextCount(std::string_view word) {
    size_t i = 0;
    const bool negative = word[0] == '-';
    if (word[0] == '-' || word[0] == '+') ++i;
    uint64_t value = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
      value = value * 10 + uint64_t(word[i] - '0');
      if (value > UINT32_MAX) return UINT64_MAX;
    }
    return negative && value != 0 ? (uint64_t{1} << 32) - value : value;
  }

  bool Take(size_t bytes) {
    if (file_.size() - at_ < bytes) {
      failure_ = "a token runs past the end of the file";
      return false;
    }
    at_ += bytes;
    return true;
  }
  uint32_t Dword(size_t at) const {
    uint32_t v;
    std::memcpy(&v, file_.data() + at, 4);
    return v;  // the format is little-endian, as is every machine the game runs on
  }

  Item NextBinary() {
    Item item;
    if (listLeft_ > 0) {
      --listLeft_;
      item.kind = Item::kNumber;
      item.count = listIsInts_ ? Dword(at_) : 0;
      at_ += listIsInts_ ? 4 : floatBytes_;
      item.after = at_;
      return item;
    }
    if (failure_ || file_.size() - at_ < 2) return item;  // the end of the file
    at_ += 2;
    const uint16_t token = uint16_t(uint8_t(file_[at_ - 2]) | uint8_t(file_[at_ - 1]) << 8);
    switch (token) {
      case 1:    // a name: its length, then its bytes
      case 2: {  // a string: the same, then the token that ends it
        if (!Take(4)) return Item{};
        const uint32_t length = Dword(at_ - 4);
        const size_t start = at_;
        if (!Take(length) || (token == 2 && !Take(2))) return Item{};
        item.kind = token == 1 ? Item::kWord : Item::kString;
        item.word = file_.substr(start, length);
        break;
      }
      case 3:  // one integer
        if (!Take(4)) return Item{};
        item.kind = Item::kNumber;
        item.count = Dword(at_ - 4);
        break;
      case 5:  // a GUID
        if (!Take(16)) return Item{};
        return NextBinary();
      case 6:  // a list of integers or of floats: its length, then its numbers
      case 7: {
        if (!Take(4)) return Item{};
        const uint64_t count = Dword(at_ - 4);
        const size_t each = token == 6 ? 4 : floatBytes_;
        if (count * each > file_.size() - at_) {
          failure_ = "a list of numbers runs past the end of the file";
          return Item{};
        }
        listLeft_ = count;
        listIsInts_ = token == 6;
        return NextBinary();
      }
      case 10:
        item.kind = Item::kPunct;
        item.punct = '{';
        break;
      case 11:
        item.kind = Item::kPunct;
        item.punct = '}';
        break;
      case 0x1F:
        item.kind = Item::kWord;
        item.word = "template";
        break;
      default:  // the other punctuation and the type keywords of templates
        item.kind = Item::kPunct;
        item.punct = ' ';
        break;
    }
    item.after = at_;
    return item;
  }

  std::string_view file_;
  bool binary_;
  size_t floatBytes_;
  size_t at_;
  uint64_t listLeft_ = 0;
  bool listIsInts_ = false;
  const char* failure_ = nullptr;
};

}  // namespace

namespace {

// Checks the counts of the data objects that the library sizes its arrays by.
class ClaimCheck {
 public:
  ClaimCheck(std::string_view file, Scanner& scan, std::string* error)
      : file_(file), scan_(scan), error_(error) {}

  bool Run() {
    for (Item item = scan_.Next(); item.kind != Item::kEnd; item = scan_.Next()) {
      if (item.kind != Item::kWord) continue;
      if (item.word == "template") {
        SkipBlock();
      } else if (item.word == "Mesh" || item.word == "MeshNormals") {
        if (OpensObject() && !CheckVectorsAndFaces(item.word)) return false;
      } else if (item.word == "SkinWeights") {
        if (OpensObject() && !CheckWeights()) return false;
      }
    }
    if (scan_.Failure()) *error_ = scan_.Failure();
    return !scan_.Failure();
  }

 private:
  // After a data object's name: an optional object name, then its brace.
  bool OpensObject() {
    Item item = scan_.Next();
    if (item.kind == Item::kWord) item = scan_.Next();
    return item.kind == Item::kPunct && item.punct == '{';
  }

  void SkipBlock() {
    int depth = 0;
    for (Item item = scan_.Next(); item.kind != Item::kEnd; item = scan_.Next()) {
      if (item.kind != Item::kPunct) continue;
      if (item.punct == '{') ++depth;
      if (item.punct == '}' && --depth <= 0) return;
    }
  }

  // The next number, passing over separators; kEnd when something else comes first.
  Item NextNumber() {
    for (Item item = scan_.Next(); item.kind != Item::kEnd; item = scan_.Next()) {
      if (item.kind == Item::kNumber) return item;
      if (item.kind != Item::kPunct || item.punct == '{' || item.punct == '}') break;
    }
    return Item{};
  }

  // count things of at least eachBytes bytes each must fit in what follows the count (a number
  // at the very end of a text file needs no separator, hence the one byte of slack).
  bool Fits(const Item& count, uint64_t eachBytes, const char* what) {
    const uint64_t left = file_.size() - count.after + 1;
    if (count.count <= left / eachBytes) return true;
    *error_ = std::string("the file claims ") + std::to_string(count.count) + " " + what +
              " and is only " + std::to_string(file_.size()) + " bytes";
    return false;
  }

  // A mesh (or its normals): the count of vectors, the vectors, the count of faces.
  bool CheckVectorsAndFaces(std::string_view object) {
    const char* things = object == "Mesh" ? "vertices" : "normals";
    const Item vectors = NextNumber();
    if (vectors.kind == Item::kEnd) return true;
    if (!Fits(vectors, 3 * scan_.FloatBytes(), things)) return false;
    for (uint64_t n = 0; n < 3 * vectors.count; ++n) {
      if (NextNumber().kind == Item::kEnd) return true;
    }
    const Item faces = NextNumber();
    return faces.kind == Item::kEnd || Fits(faces, scan_.IntBytes(), "faces");
  }

  // Skin weights: the name of the bone's frame, then the count of weights.
  bool CheckWeights() {
    Item item = scan_.Next();
    if (item.kind != Item::kString) return true;
    const Item weights = NextNumber();
    return weights.kind == Item::kEnd || Fits(weights, scan_.IntBytes(), "skin weights");
  }

  std::string_view file_;
  Scanner& scan_;
  std::string* error_;
};

}  // namespace

bool MeshClaimsFit(std::string_view file, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  if (file.size() < kHeaderSize || file.substr(0, 4) != "xof ") {
    *error = "not a .x mesh file";
    return false;
  }
  const std::string_view format = file.substr(8, 4), floats = file.substr(12, 4);
  if (format != "txt " && format != "bin ") {
    *error = "only the text and binary .x formats are read";
    return false;
  }
  if (floats != "0032" && floats != "0064") {
    *error = "the .x header names no float size";
    return false;
  }
  Scanner scan(file, format == "bin ", floats == "0032" ? 4 : 8);
  return ClaimCheck(file, scan, error).Run();
}

}  // namespace velmora::render
