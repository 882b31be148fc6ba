/*
 * The destructor body runs before members are destroyed, so the recorder is still alive while
 * being unregistered.
 */
#include "shell/records.h"

#include "rules/services.h"

namespace velmora::shell {

Records::~Records() {
  if (recorder) rules::RemoveWatcher(recorder.get());
}

}  // namespace velmora::shell
