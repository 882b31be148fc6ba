// Where the game's picture goes on a window of another size, and where the cursor is on it: the
// picture is scaled by the largest factor that fits, keeping its shape, and centred, with black
// bars on the sides that are left over (full screen on a desktop whose shape differs from the
// game's 4:3). An odd spare pixel of width or height goes to the right or the bottom bar.
//
// The one fit that both the present (which draws the picture there) and the window's cursor
// (which maps a window pixel back to a picture pixel, and back again) use, so that the cursor
// always points at the pixel of the picture under it.
#pragma once

#include "platform/cursor.h"

namespace velmora::platform {

// In window pixels, rows counted from the top; right and bottom are one past the picture. The
// picture is scale times its own size. Either size not positive: an empty rectangle at 0, 0 and
// a scale of 1.
struct Letterbox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  double scale = 1.0;
  friend bool operator==(const Letterbox&, const Letterbox&) = default;
};

Letterbox FitToWindow(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);

// The picture pixel under window pixel (x, y); outside the picture it is outside 0..size - 1.
CursorPoint WindowToPicture(const Letterbox& box, CursorPoint window);
// The window pixel that shows picture pixel (x, y) (the nearest one when the picture is scaled).
CursorPoint PictureToWindow(const Letterbox& box, CursorPoint picture);

}  // namespace velmora::platform
