/*
 * Polls the joysticks through a backend and turns changes in their button bytes into key events
 * for the sink. states_ keeps each pad's last reading with its hats folded in, which the next poll
 * compares against. Publish copies those bytes into atomics, which JoystickButton reads together
 * with the present flags, so a reader on another thread never touches states_. Poll does nothing
 * until Open has succeeded, and again after Release.
 */
#include "shell/input_devices.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/log_line.h"
#include "render/notice.h"

namespace velmora::shell {

InputDevices gInputDevices;

namespace {

constexpr uint8_t kPressed = 0x80;

// While hat h is off centre its four direction buttons replace what the device reported for
// them; a diagonal presses both of its directions. A centred hat leaves the bytes alone.
void FoldHats(platform::JoyState& state) {
  for (int h = 0; h < 4; ++h) {
    uint32_t v = state.rgdwPOV[h];
    if (v == platform::kPovCentred) continue;
    uint8_t* b = state.rgbButtons + HatButton(h);
    // The ranges share their end values, so 4500 presses b[0] and b[1] while 9000 presses b[1]
    // alone. This first range wraps through zero, hence the "or".
    b[0] = (v <= 4500 || v >= 31500) ? kPressed : 0;
    b[1] = (v >= 4500 && v <= 13500) ? kPressed : 0;
    b[2] = (v >= 13500 && v <= 22500) ? kPressed : 0;
    b[3] = (v >= 22500 && v <= 31500) ? kPressed : 0;
  }
}

}  // namespace

InputDevices::~InputDevices() { Release(); }

int32_t InputDevices::Open(std::unique_ptr<platform::JoystickBackend> backend) {
  Release();
  backend_ = std::move(backend);
  if (!backend_) return 0;
  bool started = backend_->Open(kMaxJoysticks);
  // Taken before the check below, because a failed start drops the backend and its messages with
  // it.
  for (const std::string& failure : backend_->TakeFailures()) {
    platform::LogLine("%s", failure.c_str());
  }
  if (!started) {
    backend_.reset();
    return 0;
  }
  for (int i = 0; i < kMaxJoysticks; ++i) {
    states_[i] = platform::JoyState{};
    // The cleared bytes go out before the release store of the flag, so a reader that sees the pad
    // as present does not see buttons from an earlier one.
    Publish(i);
    present_[i].store(backend_->Present(i), std::memory_order_release);
  }
  if (DeviceCount() == 0) platform::LogLine("no joystick attached (one plugged in later is taken)");
  // Success even with no pad attached: the backend stays, and Rescan takes in a pad that joins
  // later.
  return 1;
}

int32_t InputDevices::DeviceCount() const {
  int32_t count = 0;
  for (const std::atomic<bool>& present : present_)
    count += present.load(std::memory_order_acquire);
  return count;
}

bool InputDevices::DevicePresent(int32_t device) const {
  return device >= 0 && device < kMaxJoysticks && present_[device].load(std::memory_order_acquire);
}

// A pad that left lets go of every button it held, so that no key stays down for the game; its
// slot then reads as empty. A pad that joined starts from nothing held.
void InputDevices::Rescan(const platform::InputSink& sink) {
  for (const platform::JoystickBackend::SlotChange& change : backend_->Rescan()) {
    const int i = change.slot;
    if (i < 0 || i >= kMaxJoysticks) continue;
    if (!change.joined) {
      present_[i].store(false, std::memory_order_release);
      // Copied before the clearing, since the KeyUp events below are worked out from what was
      // held.
      const platform::JoyState held = states_[i];
      states_[i] = platform::JoyState{};
      Publish(i);
      for (int b = 0; b < kJoystickButtons; ++b) {
        if ((held.rgbButtons[b] & kPressed) == 0) continue;
        sink(platform::KeyUp{b, i});
      }
    } else {
      states_[i] = platform::JoyState{};
      Publish(i);
      present_[i].store(true, std::memory_order_release);
    }
    // Slots count from 0 and the notice from 1, so slot 0 shows as JOYSTICK 1.
    render::PostNotice(
        "JOYSTICK " + std::to_string(i + 1) + (change.joined ? " CONNECTED" : " DISCONNECTED"),
        platform::Now());
  }
  for (const std::string& failure : backend_->TakeFailures()) {
    platform::LogLine("%s", failure.c_str());
  }
}

void InputDevices::Poll(const platform::InputSink& sink) {
  if (!backend_) return;
  Rescan(sink);
  for (int i = 0; i < kMaxJoysticks; ++i) {
    if (!DevicePresent(i)) continue;
    platform::JoyState& state = states_[i];
    platform::JoyState previous = state;
    // Read into a copy, so a failed read cannot leave a half-written state behind.
    platform::JoyState read = state;
    if (!backend_->Read(i, read)) continue;  // keeps its last state until it reads again
    state = read;
    // Sent before FoldHats, so the sink gets the buttons as the device reported them.
    sink(platform::JoystickRead{i, state});
    FoldHats(state);
    // Published before the key events, so a handler that asks JoystickButton already finds the new
    // bytes. Folding came first, so hat directions raise key events like any button.
    Publish(i);
    for (int b = 0; b < kJoystickButtons; ++b) {
      uint8_t now = state.rgbButtons[b];
      if (now == previous.rgbButtons[b]) continue;
      if ((now & kPressed) != 0) {
        sink(platform::KeyDown{b, i});
      } else {
        sink(platform::KeyUp{b, i});
      }
    }
  }
}

uint8_t InputDevices::JoystickButton(int32_t device, int32_t button) const {
  if (!DevicePresent(device)) return 0;
  if (button < 0 || button >= kJoystickButtons) return 0;
  return published_[device][button].load(std::memory_order_relaxed);
}

void InputDevices::Release() {
  // The flags drop first, so JoystickButton answers 0 from here on even though the published bytes
  // remain; Open clears those. A second call finds no backend and changes nothing.
  for (std::atomic<bool>& present : present_) present.store(false, std::memory_order_release);
  if (backend_) backend_->Close();
  backend_.reset();
}

void InputDevices::Publish(int device) {
  for (int b = 0; b < kJoystickButtons; ++b) {
    published_[device][b].store(states_[device].rgbButtons[b], std::memory_order_relaxed);
  }
}

}  // namespace velmora::shell
