// The OpenGL driver's library loaded ahead, on a thread of its own, while start-up talks to the
// display server. Making the window loads the driver, and Mesa's (one shared object for every
// GPU and the software renderer, linked with LLVM) takes 15-20 ms of relocations alone; loaded
// here first, the window finds it loaded. Nothing of OpenGL is called: the library is only
// mapped, and the window's own loading takes it as it is.
//
// Main thread: start it after every other thread of start-up has been started (while a library
// loads, the C library holds back the start of new threads) and before SDL's video; Finish
// before the window is made.
#pragma once

#include <string>
#include <thread>

namespace velmora::platform {

// The driver file Mesa would load for the software renderer (the same file as for its GPU
// drivers): in the first folder of LIBGL_DRIVERS_PATH when that is set (driversPath, null when
// not), else in the dri folder beside Mesa's GLX library (glxLibrary, its full path).
std::string MesaDriverFile(const char* driversPath, const std::string& glxLibrary);

// Whether loading Mesa's driver ahead is worth it: not when the environment names another GLX
// vendor (__GLX_VENDOR_LIBRARY_NAME, glxVendor, null when not set) or NVIDIA's own kernel driver
// is running (nvidiaDriver), whose GL library is not Mesa's.
bool PreloadWanted(const char* glxVendor, bool nvidiaDriver);

class GlDriverPreload {
 public:
  GlDriverPreload() = default;
  GlDriverPreload(const GlDriverPreload&) = delete;
  GlDriverPreload& operator=(const GlDriverPreload&) = delete;
  ~GlDriverPreload() { Finish(); }

  // Starts loading, unless PreloadWanted says no for this machine. A library that cannot be
  // found or loaded is left to the window's own loading, which then tells why.
  void Start();
  // Waits for the loading to end (at once when it has, or never started).
  void Finish();

 private:
  std::thread thread_;
};

}  // namespace velmora::platform
