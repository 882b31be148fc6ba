/*
 * Stops Installed::Get before it can dereference a null pointer, naming the layer first.
 */
#include "platform/owned.h"

#include <cstdlib>

#include "platform/log_line.h"

namespace velmora::platform {

void NoRecordsInstalled(const char* layer) {
  LogLine("the %s records were asked for with no game running", layer);
  std::abort();
}

}  // namespace velmora::platform
