#include "platform/data_path.h"

#include <algorithm>

namespace velmora::platform {

std::string NativePath(std::string_view path) {
  std::string native(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

}  // namespace velmora::platform
