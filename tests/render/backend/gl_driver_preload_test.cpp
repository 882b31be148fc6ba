// The GL driver's library loaded ahead of the window: which file, on which machines, and that it
// is loaded once the preload has finished.
#include "platform/backend/gl_driver_preload.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace velmora::platform {
namespace {

struct DriverFileCase {
  const char* driversPath;  // LIBGL_DRIVERS_PATH, null when not set
  const char* glxLibrary;
  const char* expected;
};

TEST(GlDriverPreload, TheDriverFileIsWhereMesaLooksForIt) {
  const DriverFileCase cases[] = {
      {nullptr, "/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0",
       "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"},
      {nullptr, "/usr/lib64/libGLX_mesa.so.0", "/usr/lib64/dri/swrast_dri.so"},
      {"", "/usr/lib64/libGLX_mesa.so.0", "/usr/lib64/dri/swrast_dri.so"},
      {"/opt/mesa/dri", "/usr/lib64/libGLX_mesa.so.0", "/opt/mesa/dri/swrast_dri.so"},
      {"/opt/a:/opt/b", "/usr/lib64/libGLX_mesa.so.0", "/opt/a/swrast_dri.so"},
      {nullptr, "libGLX_mesa.so.0", "./dri/swrast_dri.so"},
  };
  for (const DriverFileCase& c : cases) {
    EXPECT_EQ(MesaDriverFile(c.driversPath, c.glxLibrary), c.expected)
        << (c.driversPath ? c.driversPath : "(unset)") << " " << c.glxLibrary;
  }
}

TEST(GlDriverPreload, OnlyWhereMesaIsLikelyToDrawTheWindow) {
  EXPECT_TRUE(PreloadWanted(nullptr, false));
  EXPECT_TRUE(PreloadWanted("", false));
  EXPECT_FALSE(PreloadWanted(nullptr, true));
  EXPECT_FALSE(PreloadWanted("nvidia", false));
  EXPECT_TRUE(PreloadWanted("mesa", true));
}

// Where Mesa is installed and nothing in this process loaded its driver yet (ctest runs each
// test in a process of its own).
TEST(GlDriverPreload, AfterFinishTheDriverIsLoaded) {
  void* probe = dlopen("libGLX_mesa.so.0", RTLD_LAZY);
  if (!probe) GTEST_SKIP() << "no Mesa GLX library";
  char path[4096] = {};
  ASSERT_EQ(dlinfo(probe, RTLD_DI_ORIGIN, path), 0);
  const std::string driver =
      MesaDriverFile(std::getenv("LIBGL_DRIVERS_PATH"), std::string(path) + "/libGLX_mesa.so.0");
  dlclose(probe);
  if (void* loaded = dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
    dlclose(loaded);
    GTEST_SKIP() << "the driver was loaded before the test";
  }
  struct stat nvidia {};
  if (!PreloadWanted(std::getenv("__GLX_VENDOR_LIBRARY_NAME"),
                     stat("/proc/driver/nvidia/version", &nvidia) == 0)) {
    GTEST_SKIP() << "no preload on this machine";
  }
  GlDriverPreload preload;
  preload.Start();
  preload.Finish();
  void* loaded = dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  EXPECT_NE(loaded, nullptr) << driver;
  if (loaded) dlclose(loaded);
}

}  // namespace
}  // namespace velmora::platform
