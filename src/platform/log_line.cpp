/*
 * Formats a message in two passes, one to measure and one to fill, and writes it with a single
 * fwrite.
 */
#include "platform/log_line.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace velmora::platform {

void LogLine(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  // The measuring pass uses up args, so the second pass needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string line = kLogPrefix;
  if (length > 0) {
    const size_t start = line.size();
    // One byte more for the terminator vsnprintf writes; the later resize drops it.
    line.resize(start + size_t(length) + 1);
    std::vsnprintf(line.data() + start, size_t(length) + 1, format, again);
    line.resize(start + size_t(length));
  }
  va_end(again);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace velmora::platform
