#include "platform/cursor.h"

#include "platform/program_state.h"

namespace velmora::platform {

namespace {
CursorBackend* gBackend = nullptr;
CursorPoint gRemembered;
bool gVisible = true;
// The installed back end is a seam, not a record: whoever installs one takes it out.
const ProgramStateReset kReset([] {
  gRemembered = {};
  gVisible = true;
});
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
