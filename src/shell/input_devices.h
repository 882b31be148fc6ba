// Up to two joysticks, made to look like keyboards.
//
// Start-up opens them (Open), the main loop polls them once per idle pass (Poll) and the shell
// installs gInputDevices as the rules' joystick service (rules::SetJoysticks). Each poll hands,
// synchronously and on the main thread, for every device it can read:
//   - a JoystickRead (the device index and a copy of its JoyState, buttons as the device reported
//     them), for the stick-driven camera;
//   - then a KeyDown / KeyUp (key the button number 0..127, joystick the device index) for
//     every button that changed since the last poll, in button-number order, with the four
//     directions of hat h folded into buttons 65 + 4h (up), 66 + 4h (right), 67 + 4h (down) and
//     68 + 4h (left). A held button gives one KeyDown and, on release, one KeyUp; no
//     repeats.
// A device that cannot be read keeps its last state (its buttons stay as they were, no KeyUp
// is handed on) until it can be read again; the other device is still polled.
//
// Pads may come and go while the game runs: each poll first asks the back end to rescan. A pad
// plugged in takes the first free of the two slots (device 0, then 1); one unplugged frees its
// slot, its held buttons are let go (a KeyUp for each) and the other pad keeps its number. Each
// change is told on screen for a moment (render::PostNotice).
//
// JoystickButton reports the buttons of the last poll (a copy each poll publishes), read when each
// match tick's held buttons are taken.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/input_event.h"
#include "platform/joystick.h"
#include "platform/joystick_backend.h"
#include "rules/services.h"

namespace velmora::shell {

constexpr int kMaxJoysticks = 2;
constexpr int kJoystickButtons = 128;
// Button number of hat h pushed up; right, down and left follow, four numbers per hat.
constexpr int32_t HatButton(int hat) { return 65 + 4 * hat; }

class InputDevices final : public rules::JoystickSource {
 public:
  InputDevices() = default;
  ~InputDevices() override;
  InputDevices(const InputDevices&) = delete;
  InputDevices& operator=(const InputDevices&) = delete;

  // Main thread, once at start-up: takes the back end and opens the first two joysticks.
  // 1 when the joystick system started (with or without joysticks attached); 0 when it could
  // not, or backend is null: then there are no devices, Poll does nothing and every button
  // reads 0. Failures are reported on stderr, one line each.
  int32_t Open(std::unique_ptr<platform::JoystickBackend> backend);
  // Main thread, once per idle pass of the main loop (the shell's sink is its input handler).
  void Poll(const platform::InputSink& sink);
  // Any thread: the byte of button (0..127) of device from the last poll, 0x80 set while
  // pressed; 0 for a device that is not open or a button outside 0..127.
  uint8_t JoystickButton(int32_t device, int32_t button) const override;
  // Main thread, at program end: closes the devices; afterwards every button reads 0.
  void Release();

  // How many of the two slots hold a pad, and whether slot device does.
  int32_t DeviceCount() const override;
  bool DevicePresent(int32_t device) const override;
  // The last state read of device (0 or 1), hats folded in; main thread only.
  const platform::JoyState& State(int device) const { return states_[device]; }

 private:
  void Publish(int device);
  void Rescan(const platform::InputSink& sink);

  std::unique_ptr<platform::JoystickBackend> backend_;
  std::atomic<bool> present_[kMaxJoysticks]{};
  platform::JoyState states_[kMaxJoysticks]{};
  std::atomic<uint8_t> published_[kMaxJoysticks][kJoystickButtons]{};
};

extern InputDevices gInputDevices;

}  // namespace velmora::shell
