// The game's command line: a few options for this run, none of them saved.
//
//   velmora [--windowed | --fullscreen] [--replay FILE] [--host [PORT] | --join HOST[:PORT]]
//           [--help] [--version]
//
// Main thread, once, before start-up. Each option is one row of kOptions (command_line.cpp):
// its name, the placeholder of its argument when it takes one ("--name VALUE" or
// "--name=VALUE"), its line of help, and the function that puts it into RunOptions. Adding an
// option is adding a field here and a row there; the usage text is made from the rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::shell {

// What the command line asks of this run.
struct RunOptions {
  // Set by --windowed (false) or --fullscreen (true); unset keeps config.ini's choice.
  std::optional<bool> fullscreen;
  // Set by --replay FILE: play that replay and end when it ends.
  std::string replayFile;
  // --host [PORT]: host an online match at start (0: the port of config.ini).
  std::optional<uint16_t> hostPort;
  // --join HOST[:PORT]: join the online match hosted there at start.
  std::optional<std::string> join;
};

enum class CommandLineResult {
  Run,      // start the game with the options
  Help,     // --help: print the usage on stdout, exit 0
  Version,  // --version: print the version on stdout, exit 0
  Error,    // not understood: the reason is in *error; usage on stderr, exit 2
};

CommandLineResult ParseCommandLine(int argc, const char* const* argv, RunOptions& options,
                                   std::string* error);

// "Usage: velmora [OPTION]..." and one line per option.
std::string UsageText();
// "velmora VERSION".
std::string VersionText();
// The version alone, as the replay files record it.
const char* GameVersion();

// Parses and answers --help, --version and mistakes as above. Returns the exit status when the
// program should end now, or nothing when the game should start.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, RunOptions& options);

}  // namespace velmora::shell
