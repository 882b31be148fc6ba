/*
 * Decides from strings and sizes alone, with no GL or SDL call, whether a frame goes by read-back
 * or by the driver's pass.
 */
#include "render/gl/gl_window_present.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace velmora::render::gl {

bool SoftwareRendererName(std::string_view renderer) {
  std::string lower(renderer);
  // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which is
  // undefined.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  for (const char* software : {"llvmpipe", "softpipe", "software"}) {
    if (lower.find(software) != std::string::npos) return true;
  }
  return false;
}

bool WindowTakesReadBack(std::string_view renderer, std::string_view videoDriver,
                         const char* presentSetting) {
  // The null test must come first; the match is exact, so "GL" changes nothing.
  if (presentSetting && std::string_view(presentSetting) == "gl") return false;
  return SoftwareRendererName(renderer) && videoDriver == "x11";
}

WindowPresent ChooseWindowPresent(bool readBackAllowed, int backWidth, int backHeight,
                                  int windowWidth, int windowHeight) {
  // Equal sizes are not enough: 0 x 0 on both sides still gets DriverPass.
  if (readBackAllowed && backWidth > 0 && backHeight > 0 && windowWidth == backWidth &&
      windowHeight == backHeight) {
    return WindowPresent::ReadBack;
  }
  return WindowPresent::DriverPass;
}

}  // namespace velmora::render::gl
