/*
 * Records the calls of each frame as bytes and, at Present, either replays them on the wrapped
 * device or drops them because an equal frame is already on show. Setters, draws, Clear and scene
 * calls append to a Tape through Put, and the setters also update the state it keeps. Present
 * compares the finished bytes with shown_; Play then reads them with a Reader and makes the same
 * calls in the same order. Put and Play share one format, so a changed argument, type or order on
 * one side has to be matched on the other.
 */
#include "render/repeat_filter.h"

#include <cstring>
#include <map>
#include <type_traits>
#include <utility>

namespace velmora::render {

namespace {

using Op = GpuOp;

// The comparisons are strict, so places that only touch do not overlap: a left half ending at x =
// 512 and a right half starting there can both stay in shown_, while a full-window frame removes
// both.
bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool More() const { return at_ < bytes_.size(); }
  // Values are packed on the tape with no gaps, so a T may start at an unaligned address; memcpy
  // copes with that where a cast pointer would not. Precondition: a T of this very type was put
  // here, as at_ is not checked against the end.
  template <typename T>
  T Get() {
    T value;
    std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  // Reads what PutBytes wrote: the count, then that many bytes. The pointer leads into the tape
  // itself, so it holds only while that vector is neither changed nor freed.
  const uint8_t* Bytes(size_t* size) {
    *size = Get<size_t>();
    const uint8_t* start = bytes_.data() + at_;
    at_ += *size;
    return start;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

}  // namespace

// The frame being made, and the drawing state in force (which every tape begins with).
class RepeatFilter::Tape {
 public:
  std::vector<uint8_t> bytes;
  bool cleared = false;          // a Clear is on the tape
  bool drewBeforeClear = false;  // something drew before it

  // The comma fold runs left to right, so values land in argument order, each as wide as its own
  // type. Play has to ask for the same types: SetTransform puts kind as an int, and Play reads an
  // int.
  template <typename... T>
  void Put(const T&... values) {
    (PutOne(values), ...);
  }
  void PutBytes(const void* data, size_t size) {
    Put(size);
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
  }
  // The order draw, Clear, draw leaves drewBeforeClear true; Clear, draw leaves it false. Buffer
  // writes and state changes go through Put instead, so they may come before the clear without
  // this effect.
  template <typename... T>
  void Draw(Op op, const T&... values) {
    if (!cleared) drewBeforeClear = true;
    Put(op, values...);
  }

  // The state, kept by what it is set for.
  std::map<int, platform::Mat4> transforms;
  // Keeps Restart from recording a material before SetMaterial has been called; the maps need no
  // such flag, being empty until their first set.
  bool hasMaterial = false;
  Material material;
  std::map<int, GpuHandle> textures;
  std::map<std::pair<int, uint32_t>, uint32_t> stageStates;
  std::map<int, Light> lights;
  std::map<int, bool> lightsOn;

  template <typename T>
  void PutOne(const T& value) {
    // Raw bytes can stand for a value only if its type is trivially copyable. A std::string would
    // fail here, which is why text goes through PutBytes.
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }

  // Makes the next tape complete in itself, so that playing it does not depend on state from a
  // frame that was left out. The maps iterate in key order, so equal state gives equal bytes
  // whatever order it was set in. The kept state itself survives the restart.
  void Restart() {
    bytes.clear();
    cleared = false;
    drewBeforeClear = false;
    for (const auto& [kind, matrix] : transforms) Put(Op::SetTransform, kind, matrix);
    if (hasMaterial) Put(Op::SetMaterial, material);
    for (const auto& [stage, texture] : textures) Put(Op::SetTexture, stage, texture);
    for (const auto& [key, value] : stageStates) {
      Put(Op::SetStageState, key.first, key.second, value);
    }
    for (const auto& [index, light] : lights) Put(Op::SetLight, index, light);
    for (const auto& [index, on] : lightsOn) Put(Op::EnableLight, index, on);
  }
};

RepeatFilter::RepeatFilter(std::unique_ptr<GpuDevice> device)
    : device_(std::move(device)), tape_(std::make_unique<Tape>()) {}

// Defined here, where Tape is complete, because unique_ptr cannot delete a type that the header
// only declares.
RepeatFilter::~RepeatFilter() = default;

// Reads and resets in one step: after one played frame the first call gives true and the second
// false.
bool RepeatFilter::TakePresented() { return std::exchange(presented_, false); }

// With shown_ empty, Present finds no match and plays the next frame. leftOut_ goes too, because
// it may name a handle that Release is about to free.
void RepeatFilter::Forget() {
  shown_.clear();
  leftOut_.clear();
}

// The size is kept because Present uses it as the place of a frame that has no destination.
bool RepeatFilter::Configure(int backBufferWidth, int backBufferHeight, bool windowed) {
  backBufferWidth_ = backBufferWidth;
  backBufferHeight_ = backBufferHeight;
  Forget();
  return device_->Configure(backBufferWidth, backBufferHeight, windowed);
}

bool RepeatFilter::PrepareMeshDrawing() { return device_->PrepareMeshDrawing(); }

bool RepeatFilter::LoadMesh(const std::string& path, LoadedMesh* out) {
  Forget();
  return device_->LoadMesh(path, out);
}

LoadedTexture RepeatFilter::LoadTexture(const std::string& path, Colour colourKey) {
  Forget();
  return device_->LoadTexture(path, colourKey);
}

GpuHandle RepeatFilter::CreateFont(int height, int width, int weight, bool italic,
                                   const std::string& faceName) {
  Forget();
  return device_->CreateFont(height, width, weight, italic, faceName);
}

GpuHandle RepeatFilter::CreateBuffer(size_t bytes) {
  Forget();
  return device_->CreateBuffer(bytes);
}

void RepeatFilter::Release(GpuHandle handle) {
  Forget();
  device_->Release(handle);
}

// Copies the data, so the caller may reuse its memory at once. The contents count in the
// comparison: one moved vertex makes the tape differ, and the frame is played.
bool RepeatFilter::WriteBuffer(GpuHandle buffer, const void* data, size_t bytes) {
  if (!data) return false;
  tape_->Put(Op::WriteBuffer, buffer);
  tape_->PutBytes(data, bytes);
  return true;
}

// Stores the matrix twice: in the map for the tapes to come, and on this tape at its place among
// the draws. The other setters work the same way.
void RepeatFilter::SetTransform(TransformKind kind, const platform::Mat4& matrix) {
  tape_->transforms[int(kind)] = matrix;
  tape_->Put(Op::SetTransform, int(kind), matrix);
}

void RepeatFilter::SetMaterial(const Material& material) {
  tape_->hasMaterial = true;
  tape_->material = material;
  tape_->Put(Op::SetMaterial, material);
}

void RepeatFilter::SetTexture(int stage, GpuHandle texture) {
  tape_->textures[stage] = texture;
  tape_->Put(Op::SetTexture, stage, texture);
}

void RepeatFilter::SetStageState(int stage, uint32_t state, uint32_t value) {
  tape_->stageStates[{stage, state}] = value;
  tape_->Put(Op::SetStageState, stage, state, value);
}

void RepeatFilter::SetLight(int index, const Light& light) {
  tape_->lights[index] = light;
  tape_->Put(Op::SetLight, index, light);
}

void RepeatFilter::EnableLight(int index, bool on) {
  tape_->lightsOn[index] = on;
  tape_->Put(Op::EnableLight, index, on);
}

void RepeatFilter::Clear(Colour colour) {
  tape_->Put(Op::Clear, colour);
  tape_->cleared = true;
}

bool RepeatFilter::BeginScene() {
  tape_->Put(Op::BeginScene);
  return true;
}

bool RepeatFilter::EndScene() {
  tape_->Put(Op::EndScene);
  return true;
}

bool RepeatFilter::DrawSubset(GpuHandle mesh, int subset) {
  tape_->Draw(Op::DrawSubset, mesh, subset);
  return true;
}

bool RepeatFilter::DrawIndexed(GpuHandle vertices, GpuHandle indices, int stride, uint32_t fvf,
                               int vertexCount, int indexCount) {
  tape_->Draw(Op::DrawIndexed, vertices, indices, stride, fvf, vertexCount, indexCount);
  return true;
}

bool RepeatFilter::BeginSprites() {
  tape_->Put(Op::BeginSprites);
  return true;
}

bool RepeatFilter::EndSprites() {
  tape_->Put(Op::EndSprites);
  return true;
}

bool RepeatFilter::DrawSprite(GpuHandle texture, const Rect& source, const PixelRect& destination,
                              Colour colour) {
  tape_->Draw(Op::DrawSprite, texture, source, destination, colour);
  return true;
}

int RepeatFilter::DrawText(GpuHandle font, const std::string& text, const Rect& rect,
                           uint32_t format, Colour colour) {
  tape_->Draw(Op::DrawText, font);
  tape_->PutBytes(text.data(), text.size());
  tape_->Put(rect, format, colour);
  return 0;
}

void RepeatFilter::Present(const Rect* source, const Rect* destination) {
  Tape& tape = *tape_;
  // The two flags are recorded because a null pointer and an all-zero rectangle would otherwise
  // give the same bytes.
  tape.Put(Op::Present, source != nullptr, source ? *source : Rect{}, destination != nullptr,
           destination ? *destination : Rect{});
  const Rect place = destination ? *destination : Rect{0, 0, backBufferWidth_, backBufferHeight_};
  // Also false for a frame with no clear at all, which is therefore played every time.
  const bool standsAlone = tape.cleared && !tape.drewBeforeClear;
  // The opening state has to match as well. If a first frame sets a texture for the first time,
  // the second tape begins with that texture, so it differs and is played; an identical third
  // frame equals the second and is left out.
  for (const Shown& shown : shown_) {
    if (standsAlone && shown.destination == place && shown.tape == tape.bytes) {
      leftOut_ = std::move(tape.bytes);
      tape.Restart();
      return;
    }
  }
  // A frame that stands alone clears the back buffer, so the left-out one can be dropped.
  // Otherwise that one is played first, its own Present included.
  if (!standsAlone && !leftOut_.empty()) Play(leftOut_);
  leftOut_.clear();
  Play(tape.bytes);
  presented_ = true;
  // A frame covered even in part is no longer whole on the screen and must not match again. This
  // runs before the push_back, or the new entry would be erased by its own place.
  std::erase_if(shown_, [&](const Shown& s) { return Overlap(s.destination, place); });
  shown_.push_back(Shown{std::move(tape.bytes), place});
  tape.Restart();
}

// All values but the last are read into locals before the call, because C++ does not fix the order
// in which arguments are evaluated; two Gets in one call could swap their values.
void RepeatFilter::Play(const std::vector<uint8_t>& tape) {
  GpuDevice& d = *device_;
  Reader in(tape);
  while (in.More()) {
    switch (in.Get<Op>()) {
      default:  // loads and releases never go on a tape
        break;
      case Op::SetTransform: {
        const auto kind = TransformKind(in.Get<int>());
        d.SetTransform(kind, in.Get<platform::Mat4>());
        break;
      }
      case Op::SetMaterial:
        d.SetMaterial(in.Get<Material>());
        break;
      case Op::SetTexture: {
        const int stage = in.Get<int>();
        d.SetTexture(stage, in.Get<GpuHandle>());
        break;
      }
      case Op::SetStageState: {
        const int stage = in.Get<int>();
        const auto state = in.Get<uint32_t>();
        d.SetStageState(stage, state, in.Get<uint32_t>());
        break;
      }
      case Op::SetLight: {
        const int index = in.Get<int>();
        d.SetLight(index, in.Get<Light>());
        break;
      }
      case Op::EnableLight: {
        const int index = in.Get<int>();
        d.EnableLight(index, in.Get<bool>());
        break;
      }
      case Op::WriteBuffer: {
        const auto buffer = in.Get<GpuHandle>();
        size_t size = 0;
        const uint8_t* data = in.Bytes(&size);
        d.WriteBuffer(buffer, data, size);
        break;
      }
      case Op::Clear:
        d.Clear(in.Get<Colour>());
        break;
      case Op::BeginScene:
        d.BeginScene();
        break;
      case Op::EndScene:
        d.EndScene();
        break;
      case Op::DrawSubset: {
        const auto mesh = in.Get<GpuHandle>();
        d.DrawSubset(mesh, in.Get<int>());
        break;
      }
      case Op::DrawIndexed: {
        const auto vertices = in.Get<GpuHandle>();
        const auto indices = in.Get<GpuHandle>();
        const int stride = in.Get<int>();
        const auto fvf = in.Get<uint32_t>();
        const int vertexCount = in.Get<int>();
        d.DrawIndexed(vertices, indices, stride, fvf, vertexCount, in.Get<int>());
        break;
      }
      case Op::BeginSprites:
        d.BeginSprites();
        break;
      case Op::EndSprites:
        d.EndSprites();
        break;
      case Op::DrawSprite: {
        const auto texture = in.Get<GpuHandle>();
        const Rect source = in.Get<Rect>();
        const PixelRect destination = in.Get<PixelRect>();
        d.DrawSprite(texture, source, destination, in.Get<Colour>());
        break;
      }
      case Op::DrawText: {
        const auto font = in.Get<GpuHandle>();
        size_t size = 0;
        const uint8_t* text = in.Bytes(&size);
        const Rect rect = in.Get<Rect>();
        const auto format = in.Get<uint32_t>();
        // Built from pointer and size, since the tape holds no terminator after the text.
        d.DrawText(font, std::string(reinterpret_cast<const char*>(text), size), rect, format,
                   in.Get<Colour>());
        break;
      }
      case Op::Present: {
        const bool hasSource = in.Get<bool>();
        const Rect source = in.Get<Rect>();
        const bool hasDestination = in.Get<bool>();
        const Rect destination = in.Get<Rect>();
        // Turns the flags back into null pointers, so the device gets the call as the game made
        // it.
        d.Present(hasSource ? &source : nullptr, hasDestination ? &destination : nullptr);
        break;
      }
    }
  }
}

}  // namespace velmora::render
