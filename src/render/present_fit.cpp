/*
 * Takes the smaller window-to-image ratio as the scale and centres the result.
 */
#include "render/present_fit.h"

#include <algorithm>

namespace velmora::render {

Rect FitToWindow(int imageWidth, int imageHeight, int windowWidth, int windowHeight) {
  if (imageWidth <= 0 || imageHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
  const double scale =
      std::min(double(windowWidth) / imageWidth, double(windowHeight) / imageHeight);
  // For 1024 x 768 in 1920 x 1080 the scale is 1.40625, giving 1440 x 1080 with left at 240.
  const int width = int(imageWidth * scale), height = int(imageHeight * scale);
  const int left = (windowWidth - width) / 2, top = (windowHeight - height) / 2;
  return {left, top, left + width, top + height};
}

}  // namespace velmora::render
