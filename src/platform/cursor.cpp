#include "platform/cursor.h"

#include "platform/records.h"

namespace velmora::platform {

namespace {
CursorBackend* gBackend = nullptr;
// The installed back end is a seam, not a record: whoever installs one takes it out.
CursorPoint& Remembered() { return TheRecords().cursor; }
}  // namespace

void SetCursorBackend(CursorBackend* backend) { gBackend = backend; }

CursorPoint GetCursorPos() { return gBackend ? gBackend->Get() : Remembered(); }

void SetCursorPos(int x, int y) {
  Remembered() = {x, y};
  if (gBackend) gBackend->Set(Remembered());
}

void ShowCursor(bool visible) {
  TheRecords().cursorVisible = visible;
  if (gBackend) gBackend->Show(visible);
}

bool CursorVisible() { return TheRecords().cursorVisible; }

}  // namespace velmora::platform
