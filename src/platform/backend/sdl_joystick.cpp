#include "platform/backend/sdl_joystick.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace velmora::platform {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

// -32768..32767 onto -1000..+1000, both ends reached.
int32_t ScaleAxis(Sint16 v) { return v >= 0 ? v * 1000 / 32767 : v * 1000 / 32768; }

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
  if (SDL_IsGameController(index)) {
    if (SDL_GameController* pad = SDL_GameControllerOpen(index)) {
      int lx = MappedAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
      int ly = MappedAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
      int rx = MappedAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
      int ry = MappedAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY);
      if (lx >= 0 && ly >= 0) layout.x = lx, layout.y = ly;
      if (rx >= 0 && ry >= 0) layout.z = rx, layout.rz = ry;
      SDL_GameControllerClose(pad);
    }
  }
  int next = 0;
  for (int a = 0; a < axes && next < 4; ++a) {
    if (a == layout.x || a == layout.y || a == layout.z || a == layout.rz) continue;
    layout.rest[next++] = a;
  }
  return layout;
}

struct Device {
  SDL_Joystick* joystick = nullptr;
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
    OpenFirstDevices(SDL_NumJoysticks(), maxDevices, [this](int i) {
      SDL_Joystick* joystick = SDL_JoystickOpen(i);
      if (joystick == nullptr) {
        const char* name = SDL_JoystickNameForIndex(i);
        failures_.push_back("joystick " + std::to_string(i + 1) + " (" + (name ? name : "?") +
                            ") cannot be opened: " + SDL_GetError());
        return false;
      }
      devices_.push_back({joystick, ChooseAxes(i, SDL_JoystickNumAxes(joystick))});
      return true;
    });
    return true;
  }

  int DeviceCount() const override { return static_cast<int>(devices_.size()); }

  bool Read(int device, JoyState& state) override {
    if (device < 0 || device >= DeviceCount()) return false;
    SDL_JoystickUpdate();
    const Device& d = devices_[device];
    if (!SDL_JoystickGetAttached(d.joystick)) return false;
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

  void Close() override {
    for (Device& d : devices_) SDL_JoystickClose(d.joystick);
    devices_.clear();
    if (started_) SDL_QuitSubSystem(kSubsystems);
    started_ = false;
  }

  std::vector<std::string> TakeFailures() override {
    std::vector<std::string> taken;
    taken.swap(failures_);
    return taken;
  }

 private:
  std::vector<Device> devices_;
  std::vector<std::string> failures_;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<JoystickBackend> MakeSdlJoystickBackend() {
  return std::make_unique<SdlJoystickBackend>();
}

}  // namespace velmora::platform
