#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/log_line.h"

namespace velmora::platform {

namespace {

std::atomic<unsigned> gTempCounter{0};
constexpr const char* kTempInfix = ".tmp.";  // a temporary file is <name>.tmp.<pid>.<counter>
constexpr int kMaxLinkHops = 40;             // as many as the kernel follows in one lookup

void Report(const std::string& path, const char* what, int error) {
  LogLine("cannot write %s: %s (%s)", path.c_str(), what, std::strerror(error));
}

// Opens a temporary file beside path that did not exist before; -1 with errno on failure. The
// file gets the permissions a plainly created file would have (0666 less the umask).
int OpenTemporary(const std::string& path, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = path + kTempInfix + std::to_string(getpid()) + "." +
               std::to_string(gTempCounter.fetch_add(1));
    int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The file a path names once every symbolic link on the way is followed (the target need not
// exist yet); false with errno on a loop or an unreadable link. Keeping dotfiles in a repository
// or a shared folder leaves config.ini a link whose target must get the new bytes.
bool FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) == link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    link.resize(static_cast<size_t>(n));
    const size_t slash = target.rfind('/');
    if (link.front() == '/' || slash == std::string::npos) {
      target = link;
    } else {
      target = target.substr(0, slash + 1) + link;
    }
  }
  errno = ELOOP;
  return false;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Removes the temporary files a killed run of the game left beside path: regular files named
// <name>.tmp.<pid>.<counter> whose process no longer exists (another game running in the same
// folder keeps the one it is writing).
void RemoveStaleTemporaries(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string prefix =
      (slash == std::string::npos ? path : path.substr(slash + 1)) + kTempInfix;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view rest = name.substr(prefix.size());
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos || !AllDigits(rest.substr(0, dot)) ||
        !AllDigits(rest.substr(dot + 1)) || dot > 9) {
      continue;
    }
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dot))));
    if (pid == getpid() || (pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH))) continue;
    const std::string stale = (slash == std::string::npos ? "" : folder) + std::string(name);
    struct stat info {};
    if (lstat(stale.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(stale.c_str());
  }
  closedir(dir);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The reader behind ReadWholeFile; reason says why when the result is not kRead.
ReadResult ReadRegularFile(const std::string& path, size_t limit, std::string& bytes,
                           std::string& reason) {
  // Not blocking: opening a named pipe would otherwise wait for a writer for ever.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    reason = missing ? "missing" : std::strerror(errno);
    return missing ? ReadResult::kMissing : ReadResult::kRefused;
  }
  const std::string tooLarge =
      "it is larger than the " + std::to_string(limit / 1024) + " KiB such a file may be";
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    reason = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    reason = "it is a folder, not a file";
  } else if (S_ISFIFO(info.st_mode)) {
    reason = "it is a named pipe, not a file";
  } else if (!S_ISREG(info.st_mode)) {
    reason = "it is a device or socket, not a file";
  } else if (static_cast<uint64_t>(info.st_size) > limit) {
    reason = tooLarge;
  }
  if (!reason.empty()) {
    close(fd);
    return ReadResult::kRefused;
  }
  // Read up to one byte past the limit, in case the file grew since it was looked at.
  std::string content(static_cast<size_t>(info.st_size) + 1, '\0');
  size_t done = 0;
  for (;;) {
    if (done == content.size()) content.resize(std::min(content.size() * 2, limit + 1));
    if (done == content.size()) break;
    const ssize_t n = read(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) reason = std::strerror(errno);
      break;
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
  if (reason.empty() && done > limit) reason = tooLarge;
  if (!reason.empty()) return ReadResult::kRefused;
  content.resize(done);
  bytes = std::move(content);
  return ReadResult::kRead;
}

}  // namespace

bool WriteFileAtomically(const std::string& given, std::string_view bytes) {
  std::string path;
  if (!FollowLinks(given, path)) {
    Report(given, "cannot follow the link", errno);
    return false;
  }
  RemoveStaleTemporaries(path);
  if (path != given) RemoveStaleTemporaries(given);  // left beside the link by older versions
  std::string tempPath;
  int fd = OpenTemporary(path, tempPath);
  if (fd < 0) {
    Report(path, "cannot create a temporary file", errno);
    return false;
  }
  if (!WriteAll(fd, bytes) || fsync(fd) != 0) {
    int error = errno;
    close(fd);
    unlink(tempPath.c_str());
    Report(path, "write failed", error);
    return false;
  }
  if (close(fd) != 0) {
    int error = errno;
    unlink(tempPath.c_str());
    Report(path, "write failed", error);
    return false;
  }
  if (std::rename(tempPath.c_str(), path.c_str()) != 0) {
    int error = errno;
    unlink(tempPath.c_str());
    Report(path, "rename failed", error);
    return false;
  }
  return true;
}

ReadResult ReadWholeFile(const std::string& path, FileKind kind, std::string& bytes,
                         std::string* why) {
  std::string reason;
  const ReadResult result = ReadRegularFile(path, MaxFileBytes(kind), bytes, reason);
  if (why) *why = std::move(reason);
  return result;
}

}  // namespace velmora::platform
