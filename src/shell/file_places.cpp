/*
 * Decides where this run reads and writes its files and which data folder it uses. SetUpGamePlaces
 * drives it: it takes the working folder, stores the result of FindFilePlaces in the shell's
 * records, then hands the first existing data folder to the platform layer. The finders work only
 * from their arguments and the disk, while the accessors read the stored places, so those must be
 * set before anyone asks for them.
 */
#include "shell/file_places.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/data_path.h"
#include "platform/log_line.h"
#include "platform/user_folders.h"
#include "shell/records.h"

namespace velmora::shell {
namespace {

namespace fs = std::filesystem;

constexpr const char* kConfigName = "config.ini";
constexpr const char* kScoreName = "score.dat";
constexpr const char* kGameFolder = "velmora";

// The places of this run: set once by start-up, read by shutdown and whoever keeps files beside
// score.dat.
FilePlaces& Places() { return TheRecords().places; }

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

bool Exists(const fs::path& path) {
  std::error_code error;
  // Looks at the link itself, so a config.ini that is a symlink counts as present even when its
  // target is missing.
  return fs::exists(fs::symlink_status(path, error));
}

std::string Joined(const std::string& folder, const char* name) {
  return (fs::path(folder) / name).lexically_normal().string();
}

}  // namespace

const char* ProcessEnv(const char* name) { return std::getenv(name); }

std::string XdgBaseFolder(const EnvLookup& env, const char* variable, const char* fallback,
                          const std::string& homeFromPasswd) {
  // The rules say a relative value is invalid and is ignored, as is an empty one.
  const char* value = env(variable);
  if (IsAbsolute(value)) return fs::path(value).lexically_normal().string();
  const char* home = env("HOME");
  std::string base = IsAbsolute(home) ? std::string(home) : homeFromPasswd;
  // The passwd home has not been checked yet, so a relative or empty one is turned away here. With
  // HOME=/home/ann and the fallback .config the result is /home/ann/.config.
  if (base.empty() || base[0] != '/') return "";
  return (fs::path(base) / fallback).lexically_normal().string();
}

FilePlaces FindFilePlaces(const std::string& workingFolder, const EnvLookup& env,
                          const std::string& homeFromPasswd) {
  FilePlaces places;
  const std::string configHome = XdgBaseFolder(env, "XDG_CONFIG_HOME", ".config", homeFromPasswd);
  const std::string dataHome = XdgBaseFolder(env, "XDG_DATA_HOME", ".local/share", homeFromPasswd);

  // An empty base must choose the working folder, or the path would become the relative
  // velmora/config.ini. If the working folder holds only score.dat, that file stays there while
  // config.ini goes to the user's configuration folder.
  const bool localConfig = Exists(fs::path(workingFolder) / kConfigName) || configHome.empty();
  places.configFile =
      Joined(localConfig ? workingFolder : Joined(configHome, kGameFolder), kConfigName);
  const bool localScore = Exists(fs::path(workingFolder) / kScoreName) || dataHome.empty();
  places.scoreFolder = fs::path(localScore ? workingFolder : Joined(dataHome, kGameFolder))
                           .lexically_normal()
                           .string();
  places.scoreFile = Joined(places.scoreFolder, kScoreName);
  return places;
}

void SetFilePlaces(FilePlaces places) { Places() = std::move(places); }
const FilePlaces& GamePlaces() { return Places(); }
const std::string& ScoreFolder() { return Places().scoreFolder; }

std::vector<std::string> DataFolderCandidates(const std::string& workingFolder,
                                              const std::string& binaryFolder,
                                              const std::string& installedData) {
  std::vector<std::string> candidates;
  auto add = [&](const fs::path& path) {
    if (path.empty()) return;
    // Normalising first lets two spellings of one folder compare equal:
    // /opt/v/bin/../share/velmora/data becomes /opt/v/share/velmora/data. This works on the text
    // alone and resolves no symlinks.
    const std::string normal = path.lexically_normal().string();
    for (const std::string& c : candidates) {
      if (c == normal) return;
    }
    candidates.push_back(normal);
  };
  add(fs::path(workingFolder) / "data");
  if (!binaryFolder.empty()) {
    add(fs::path(binaryFolder) / "data");
    add(fs::path(binaryFolder) / ".." / "share" / kGameFolder / "data");
  }
  add(installedData);
  return candidates;
}

std::string FindDataFolder(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    std::error_code error;
    // With the error argument a folder that cannot be examined counts as no folder instead of
    // throwing, and the search goes on.
    if (fs::is_directory(candidate, error)) return candidate;
  }
  return "";
}

std::string BinaryFolder() {
  std::error_code error;
  // The link names the binary itself, whatever the working folder or the command used to start it.
  const fs::path binary = fs::read_symlink("/proc/self/exe", error);
  if (error) return "";
  return binary.parent_path().string();
}

bool SetUpGamePlaces(const std::string& installedData) {
  std::error_code error;
  const std::string working = fs::current_path(error).string();
  if (error) {
    platform::LogLine("cannot tell the working folder (%s)", error.message().c_str());
    return false;
  }
  // Done before the data folder search, so the places remain set even when that search fails and
  // this returns false.
  SetFilePlaces(FindFilePlaces(working, ProcessEnv, platform::PasswdHome()));
  const std::vector<std::string> candidates =
      DataFolderCandidates(working, BinaryFolder(), installedData);
  const std::string data = FindDataFolder(candidates);
  if (data.empty()) {
    std::string looked;
    for (const std::string& c : candidates) looked += (looked.empty() ? "" : ", ") + c;
    platform::LogLine("no data folder found (looked in %s)", looked.c_str());
    return false;
  }
  platform::SetDataFolder(data);
  return true;
}

}  // namespace velmora::shell
