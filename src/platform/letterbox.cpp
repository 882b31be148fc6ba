/*
 * Computes the picture's rectangle and scale once, in FitToWindow; the two cursor functions then
 * apply that mapping backwards and forwards through the box's offset and scale.
 */
#include "platform/letterbox.h"

#include <algorithm>
#include <cmath>

namespace velmora::platform {

Letterbox FitToWindow(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
  Letterbox box;
  // The smaller ratio fits both ways: 640x480 in 1920x1080 gives min(3, 2.25) = 2.25, so a
  // 1440x1080 picture with left at 240.
  box.scale = std::min(double(windowWidth) / pictureWidth, double(windowHeight) / pictureHeight);
  const int width = int(pictureWidth * box.scale), height = int(pictureHeight * box.scale);
  box.left = (windowWidth - width) / 2;
  box.top = (windowHeight - height) / 2;
  box.right = box.left + width;
  box.bottom = box.top + height;
  return box;
}

CursorPoint WindowToPicture(const Letterbox& box, CursorPoint window) {
  // Floor, not a plain cast: with left 240 and scale 2.25, x 239 gives -0.44, which must become
  // -1; truncation would give 0, a pixel inside the picture.
  return {int(std::floor((window.x - box.left) / box.scale)),
          int(std::floor((window.y - box.top) / box.scale))};
}

CursorPoint PictureToWindow(const Letterbox& box, CursorPoint picture) {
  return {box.left + int(std::lround(picture.x * box.scale)),
          box.top + int(std::lround(picture.y * box.scale))};
}

}  // namespace velmora::platform
