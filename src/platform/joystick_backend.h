// The narrow seam between the game's joystick input and the system's joystick layer.
//
// The shell's InputDevices drives one back end on the main thread: Open once at start-up, Rescan
// and then Read once per device on every idle pass of the main loop, Close at the end. The real
// one sits on SDL2's raw joystick API (backend/sdl_joystick.h); tests script their own.
//
// Devices sit in numbered slots (0 and 1 for the game). Open fills them in order; a pad plugged
// in later takes the first free slot, and one unplugged frees its slot and leaves the others
// where they are, so a player's pad keeps its number while the other one comes and goes.
#pragma once

#include <string>
#include <vector>

#include "platform/joystick.h"

namespace velmora::platform {

class JoystickBackend {
 public:
  virtual ~JoystickBackend() = default;

  // Starts the joystick system and opens up to maxDevices of the controllers attached now, in
  // the order the system offers them; one that cannot be opened is passed over and the next one
  // tried. Devices are numbered 0.. in the order they were opened. False when the joystick
  // system itself cannot start (there are no devices then).
  virtual bool Open(int maxDevices) = 0;
  // Devices opened by Open, 0..maxDevices.
  virtual int DeviceCount() const = 0;
  // Whether slot holds a device. A back end without hot-plugging fills 0..DeviceCount()-1.
  virtual bool Present(int slot) const { return slot >= 0 && slot < DeviceCount(); }

  // What Rescan changed: the device in slot was plugged in (joined) or unplugged (left).
  struct SlotChange {
    int slot = 0;
    bool joined = false;
  };
  // Frees the slots of unplugged devices and opens devices plugged in since into the first free
  // slots, up to Open's maxDevices. A device that cannot be opened is told once (TakeFailures)
  // and not tried again while it stays plugged in. A back end without hot-plugging changes
  // nothing.
  virtual std::vector<SlotChange> Rescan() { return {}; }
  // Reads the current state of the device in slot device: every axis scaled to -1000..+1000, the
  // hats as hundredths of a degree clockwise from up (kPovCentred when centred or absent), a byte
  // per button with 0x80 while pressed. False when the slot is empty or its device cannot be read
  // now (unplugged); state is left as it was.
  virtual bool Read(int device, JoyState& state) = 0;
  // Closes every device and the joystick system. Safe to call twice.
  virtual void Close() = 0;
  // The failures since the last call, one line each ("joystick 2 (Pad): cannot be opened: ..."),
  // for the caller to report.
  virtual std::vector<std::string> TakeFailures() = 0;
};

// The opening rule every back end follows: tries the attached devices 0..attached-1 in order and
// keeps opening until maxDevices are open; tryOpen(index) opens one and says whether it could.
// Returns how many opened.
template <typename TryOpen>
int OpenFirstDevices(int attached, int maxDevices, TryOpen&& tryOpen) {
  int opened = 0;
  for (int i = 0; i < attached && opened < maxDevices; ++i) {
    if (tryOpen(i)) ++opened;
  }
  return opened;
}

}  // namespace velmora::platform
