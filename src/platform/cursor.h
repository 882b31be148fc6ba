// The mouse cursor as the game reads it: a position in back-buffer pixels, which the game may also
// set, and a show/hide switch. The shell installs a back end that talks to the window; without
// one (tests) the position is just remembered.
#pragma once

namespace velmora::platform {

struct CursorPoint {
  int x = 0;
  int y = 0;
  bool operator==(const CursorPoint&) const = default;
};

class CursorBackend {
 public:
  virtual ~CursorBackend() = default;
  virtual CursorPoint Get() = 0;
  virtual void Set(CursorPoint p) = 0;
  virtual void Show(bool visible) = 0;
};

void SetCursorBackend(CursorBackend* backend);  // null: the remembered position
CursorPoint GetCursorPos();
void SetCursorPos(int x, int y);
void ShowCursor(bool visible);
bool CursorVisible();

}  // namespace velmora::platform
