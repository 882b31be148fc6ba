// Where the game keeps its files: config.ini in the user's configuration folder, score.dat (and
// whatever else belongs with the ranking) in the user's data folder, as the XDG base directory
// rules give them, and the data folder it reads its art and sounds from.
//
// A working folder that already holds config.ini or score.dat (a portable set-up, or the
// source tree's run/) keeps that file there: it is read from and written to the working folder.
// Each file is decided on its own.
//
// Main thread only: start-up works the places out once (FindFilePlaces, then SetFilePlaces)
// before reading either file; the rest of the program asks GamePlaces(). The finders take the
// environment as a lookup so that tests can hand them any variables.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmora::shell {

// An environment variable's value, or null when it is not set.
using EnvLookup = std::function<const char*(const char* name)>;
// The process's own environment.
const char* ProcessEnv(const char* name);

struct FilePlaces {
  std::string configFile;   // config.ini
  std::string scoreFile;    // score.dat
  std::string scoreFolder;  // the folder of score.dat, where files kept with it go
};

// A base folder by the XDG rules: the variable's value when it is an absolute path, else
// home + "/" + fallback (".config", ".local/share"). home is $HOME when that is an absolute path,
// else homeFromPasswd. Empty when neither gives an absolute home.
std::string XdgBaseFolder(const EnvLookup& env, const char* variable, const char* fallback,
                          const std::string& homeFromPasswd);

// The places for a game started in workingFolder (an absolute path). With no usable home the
// files stay in the working folder.
FilePlaces FindFilePlaces(const std::string& workingFolder, const EnvLookup& env,
                          const std::string& homeFromPasswd);

// The places of this run (start-up sets them; until then the working folder's names).
void SetFilePlaces(FilePlaces places);
const FilePlaces& GamePlaces();
// The folder of score.dat: replays and other files that belong with the ranking go there.
const std::string& ScoreFolder();

// The data folders to try, in order: the working folder's data/, data/ beside the binary, the
// installed share/velmora/data above the binary's folder, and installedData (the install
// prefix the game was built for). Duplicates are left out.
std::vector<std::string> DataFolderCandidates(const std::string& workingFolder,
                                              const std::string& binaryFolder,
                                              const std::string& installedData);
// The first candidate that is a folder, or "" when none is.
std::string FindDataFolder(const std::vector<std::string>& candidates);

// The folder of the running binary ("" when /proc does not say).
std::string BinaryFolder();

// Start-up, before either file is read: sets this run's places from the working folder and the
// process's environment, and the data folder (platform::SetDataFolder) from the candidates
// above. False, with one line on stderr naming every folder it looked in, when there is no data
// folder.
bool SetUpGamePlaces(const std::string& installedData);

}  // namespace velmora::shell
