/*
 * Keeps a fixed set of slots, each holding an open SDL joystick and the axis layout worked out
 * when it was opened. Opening fills the slots, rescanning empties those whose stick has gone and
 * offers free ones to newcomers, and reading turns a slot's raw axes, hats and buttons into a
 * JoyState. Devices are remembered by SDL's instance ID, because device indexes shift as sticks
 * come and go. Open must succeed before a rescan or read gives anything.
 */
#include "platform/backend/sdl_joystick.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmora::platform {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

// -32768..32767 onto -1000..+1000, both ends reached.
int32_t ScaleAxis(Sint16 v) { return v >= 0 ? v * 1000 / 32767 : v * 1000 / 32768; }

// SDL's hat is a bit mask with diagonals as two bits set; centred and contradictory combinations
// (left with right) both end in the default.
uint32_t HatToPov(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP:
      return 0;
    case SDL_HAT_RIGHTUP:
      return 4500;
    case SDL_HAT_RIGHT:
      return 9000;
    case SDL_HAT_RIGHTDOWN:
      return 13500;
    case SDL_HAT_DOWN:
      return 18000;
    case SDL_HAT_LEFTDOWN:
      return 22500;
    case SDL_HAT_LEFT:
      return 27000;
    case SDL_HAT_LEFTUP:
      return 31500;
    default:
      return kPovCentred;
  }
}

// Which raw axis feeds each field; -1 = none.
struct AxisLayout {
  int x = -1, y = -1, z = -1, rz = -1;
  int rest[4] = {-1, -1, -1, -1};  // lRx, lRy, rglSlider[0], rglSlider[1]
};

// Gives -1 when the mapping feeds this axis from a button, a hat or nothing, so the caller keeps
// its raw-axis guess.
int MappedAxis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(pad, axis);
  return bind.bindType == SDL_CONTROLLER_BINDTYPE_AXIS ? bind.value.axis : -1;
}

AxisLayout ChooseAxes(int index, int axes) {
  AxisLayout layout;
  if (axes >= 1) layout.x = 0;
  if (axes >= 2) layout.y = 1;
  if (axes >= 6) {
    layout.z = 3, layout.rz = 4;
  } else if (axes >= 4) {
    layout.z = 2, layout.rz = 3;
  }
  // The controller is opened only to read its mapping. SDL counts opens of a joystick, so closing
  // it here leaves the handle OpenInto already holds usable.
  if (SDL_IsGameController(index)) {
    if (SDL_GameController* pad = SDL_GameControllerOpen(index)) {
      int lx = MappedAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
      int ly = MappedAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
      int rx = MappedAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
      int ry = MappedAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY);
      // A pair is replaced only when both halves are real axes, so a stick never mixes a mapped
      // axis with a guessed one.
      if (lx >= 0 && ly >= 0) layout.x = lx, layout.y = ly;
      if (rx >= 0 && ry >= 0) layout.z = rx, layout.rz = ry;
      SDL_GameControllerClose(pad);
    }
  }
  // The leftover axes fill the rest in rising order: six unmapped axes give x 0, y 1, z 3, rz 4,
  // so rest becomes 2, 5, -1, -1.
  int next = 0;
  for (int a = 0; a < axes && next < 4; ++a) {
    if (a == layout.x || a == layout.y || a == layout.z || a == layout.rz) continue;
    layout.rest[next++] = a;
  }
  return layout;
}

struct Device {
  SDL_Joystick* joystick = nullptr;
  SDL_JoystickID id = -1;
  AxisLayout axes;
};

class SdlJoystickBackend final : public JoystickBackend {
 public:
  ~SdlJoystickBackend() override { Close(); }

  bool Open(int maxDevices) override {
    Close();
    if (SDL_InitSubSystem(kSubsystems) != 0) {
      failures_.push_back(std::string("joysticks unavailable: ") + SDL_GetError());
      return false;
    }
    started_ = true;
    slots_.assign(static_cast<size_t>(std::max(maxDevices, 0)), Device{});
    int next = 0;
    OpenFirstDevices(SDL_NumJoysticks(), maxDevices, [&](int i) {
      if (!OpenInto(i, next)) {
        refused_.push_back(SDL_JoystickGetDeviceInstanceID(i));
        return false;
      }
      // Advances only after a successful open, so sticks fill the slots from 0 without gaps.
      ++next;
      return true;
    });
    return true;
  }

  // Counts filled slots, not the highest one: with slot 0 unplugged and slot 1 in use it gives 1.
  int DeviceCount() const override {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(),
                                          [](const Device& d) { return d.joystick != nullptr; }));
  }
  bool Present(int slot) const override {
    return slot >= 0 && slot < static_cast<int>(slots_.size()) && slots_[slot].joystick;
  }

  // SDL keeps its list of attached joysticks up to date as the window's events are pumped.
  std::vector<SlotChange> Rescan() override {
    std::vector<SlotChange> changes;
    if (!started_) return changes;
    SDL_JoystickUpdate();
    // Departures come first, so a slot freed here can be refilled below; the caller may then see
    // the same slot go false and then true in one list.
    for (int slot = 0; slot < static_cast<int>(slots_.size()); ++slot) {
      Device& d = slots_[slot];
      if (d.joystick && !SDL_JoystickGetAttached(d.joystick)) {
        SDL_JoystickClose(d.joystick);
        d = Device{};
        changes.push_back({slot, false});
      }
    }
    const int attached = SDL_NumJoysticks();
    // Forgets refusals whose device has gone, which keeps the list from growing.
    std::erase_if(refused_, [&](SDL_JoystickID id) { return IndexOf(id, attached) < 0; });
    for (int i = 0; i < attached; ++i) {
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
      if (Holds(id) || std::find(refused_.begin(), refused_.end(), id) != refused_.end()) continue;
      const auto free = std::find_if(slots_.begin(), slots_.end(),
                                     [](const Device& d) { return d.joystick == nullptr; });
      // Not recorded as refused, so a stick left waiting is taken once a slot frees up.
      if (free == slots_.end()) break;
      const int slot = static_cast<int>(free - slots_.begin());
      if (OpenInto(i, slot)) {
        changes.push_back({slot, true});
      } else {
        refused_.push_back(id);
      }
    }
    return changes;
  }

  bool Read(int device, JoyState& state) override {
    if (!Present(device)) return false;
    SDL_JoystickUpdate();
    const Device& d = slots_[device];
    // A stick pulled out since the last Rescan still fills its slot, so Present alone is not
    // enough.
    if (!SDL_JoystickGetAttached(d.joystick)) return false;
    // Filled apart from the caller's state, which stays untouched whenever this returns false.
    JoyState s;
    auto axis = [&](int raw) {
      return raw >= 0 ? ScaleAxis(SDL_JoystickGetAxis(d.joystick, raw)) : 0;
    };
    s.lX = axis(d.axes.x);
    s.lY = axis(d.axes.y);
    s.lZ = axis(d.axes.z);
    s.lRz = axis(d.axes.rz);
    s.lRx = axis(d.axes.rest[0]);
    s.lRy = axis(d.axes.rest[1]);
    s.rglSlider[0] = axis(d.axes.rest[2]);
    s.rglSlider[1] = axis(d.axes.rest[3]);
    int hats = SDL_JoystickNumHats(d.joystick);
    for (int h = 0; h < 4; ++h) {
      s.rgdwPOV[h] = h < hats ? HatToPov(SDL_JoystickGetHat(d.joystick, h)) : kPovCentred;
    }
    int buttons = SDL_JoystickNumButtons(d.joystick);
    for (int b = 0; b < buttons && b < 128; ++b) {
      s.rgbButtons[b] = SDL_JoystickGetButton(d.joystick, b) ? 0x80 : 0;
    }
    state = s;
    return true;
  }

  // Can be called repeatedly, as Open and the destructor do: started_ pairs one quit with each
  // successful start. Handles are closed before the subsystem stops, and failures_ is kept so it
  // can still be collected.
  void Close() override {
    for (Device& d : slots_) {
      if (d.joystick) SDL_JoystickClose(d.joystick);
    }
    slots_.clear();
    refused_.clear();
    if (started_) SDL_QuitSubSystem(kSubsystems);
    started_ = false;
  }

  std::vector<std::string> TakeFailures() override {
    std::vector<std::string> taken;
    // The swap empties the list, so each failure is handed out once.
    taken.swap(failures_);
    return taken;
  }

 private:
  // Opens SDL's device index into slot; false, with the failure noted, when it cannot be opened.
  bool OpenInto(int index, int slot) {
    // The index holds only for SDL's current device list, so the slot stores the instance ID
    // instead.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (joystick == nullptr) {
      const char* name = SDL_JoystickNameForIndex(index);
      failures_.push_back("joystick " + std::to_string(index + 1) + " (" + (name ? name : "?") +
                          ") cannot be opened: " + SDL_GetError());
      return false;
    }
    slots_[slot] = {joystick, SDL_JoystickInstanceID(joystick),
                    ChooseAxes(index, SDL_JoystickNumAxes(joystick))};
    return true;
  }
  bool Holds(SDL_JoystickID id) const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [&](const Device& d) { return d.joystick && d.id == id; });
  }
  static int IndexOf(SDL_JoystickID id, int attached) {
    for (int i = 0; i < attached; ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    }
    return -1;
  }

  std::vector<Device> slots_;            // one per slot; an empty slot holds no joystick
  std::vector<SDL_JoystickID> refused_;  // plugged in but not openable: not tried again
  std::vector<std::string> failures_;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<JoystickBackend> MakeSdlJoystickBackend() {
  return std::make_unique<SdlJoystickBackend>();
}

}  // namespace velmora::platform
