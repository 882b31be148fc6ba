/*
 * Looks the current user up by real user id in the user database, and creates a file's missing
 * parent folders one level at a time, from the top down.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/log_line.h"

namespace velmora::platform {

namespace fs = std::filesystem;

std::string PasswdHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir) {
    return "";
  }
  return found->pw_dir;
}

bool MakeFolderFor(const std::string& file) {
  const fs::path folder = fs::path(file).parent_path();
  if (folder.empty()) return true;
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    // EEXIST is passed over because the upper levels usually exist; is_directory below gives the
    // verdict, so a plain file of that name still fails.
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) break;
  }
  std::error_code error;
  if (fs::is_directory(folder, error)) return true;
  LogLine("cannot make the folder %s (%s)", folder.c_str(), std::strerror(errno));
  return false;
}

}  // namespace velmora::platform
