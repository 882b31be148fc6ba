#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

#include "platform/log_line.h"

namespace velmora::platform {

namespace {

std::atomic<unsigned> gTempCounter{0};

void Report(const std::string& path, const char* what, int error) {
  LogLine("cannot write %s: %s (%s)", path.c_str(), what, std::strerror(error));
}

// Opens a temporary file beside path that did not exist before; -1 with errno on failure. The
// file gets the permissions a plainly created file would have (0666 less the umask).
int OpenTemporary(const std::string& path, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath =
        path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(gTempCounter.fetch_add(1));
    int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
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

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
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

bool ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string content(maxBytes, '\0');
  in.read(content.data(), static_cast<std::streamsize>(maxBytes));
  if (in.bad()) return false;
  content.resize(static_cast<size_t>(in.gcount()));
  bytes = std::move(content);
  return true;
}

}  // namespace velmora::platform
