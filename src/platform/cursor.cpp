#include "platform/cursor.h"

namespace velmora::platform {

namespace {
CursorBackend* gBackend = nullptr;
CursorPoint gRemembered;
bool gVisible = true;
}  // namespace

void SetCursorBackend(CursorBackend* backend) { gBackend = backend; }

CursorPoint GetCursorPos() { return gBackend ? gBackend->Get() : gRemembered; }

void SetCursorPos(int x, int y) {
  gRemembered = {x, y};
  if (gBackend) gBackend->Set(gRemembered);
}

void ShowCursor(bool visible) {
  gVisible = visible;
  if (gBackend) gBackend->Show(visible);
}

bool CursorVisible() { return gVisible; }

}  // namespace velmora::platform
