#include "platform/backend/gl_driver_preload.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstdlib>

namespace velmora::platform {

namespace {

// GLVND's name for Mesa's GLX library, which it loads for a screen Mesa drives.
constexpr const char* kMesaGlx = "libGLX_mesa.so.0";
constexpr const char* kMesaDriver = "swrast_dri.so";

bool NvidiaDriverRunning() {
  struct stat info {};
  return stat("/proc/driver/nvidia/version", &info) == 0;
}

// With the flags the loaders use (GLVND lazily, Mesa's loader at once and global), so that their
// own loading only finds the libraries there.
void LoadMesaDriver() {
  void* glx = dlopen(kMesaGlx, RTLD_LAZY | RTLD_LOCAL);
  if (!glx) return;
  link_map* map = nullptr;
  if (dlinfo(glx, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name) return;
  const std::string driver = MesaDriverFile(std::getenv("LIBGL_DRIVERS_PATH"), map->l_name);
  dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL);
  // Both stay loaded for the program's life, as the window's own loading keeps them.
}

}  // namespace

std::string MesaDriverFile(const char* driversPath, const std::string& glxLibrary) {
  if (driversPath && *driversPath) {
    const std::string paths = driversPath;
    return paths.substr(0, paths.find(':')) + "/" + kMesaDriver;
  }
  const size_t slash = glxLibrary.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : glxLibrary.substr(0, slash);
  return folder + "/dri/" + kMesaDriver;
}

bool PreloadWanted(const char* glxVendor, bool nvidiaDriver) {
  if (glxVendor && *glxVendor) return std::string(glxVendor) == "mesa";
  return !nvidiaDriver;
}

void GlDriverPreload::Start() {
  if (thread_.joinable() ||
      !PreloadWanted(std::getenv("__GLX_VENDOR_LIBRARY_NAME"), NvidiaDriverRunning())) {
    return;
  }
  thread_ = std::thread(LoadMesaDriver);
}

void GlDriverPreload::Finish() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace velmora::platform
