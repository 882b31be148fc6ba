/*
 * Turns the command line into RunOptions with a table in which one row describes one option.
 * ParseCommandLine walks the words from left to right, finds the row, works out the argument and
 * calls the row's function, which checks and stores it. HandleCommandLine turns the outcome into
 * output and an exit status, and UsageText prints from the same table.
 */
#include "shell/command_line.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "net/protocol.h"
#include "platform/log_line.h"

#ifndef VELMORA_VERSION
#define VELMORA_VERSION "0"
#endif

namespace velmora::shell {
namespace {

// Puts an option (and its argument, "" for an option without one) into the options. False, with
// *error saying why, when the argument is not acceptable.
using ApplyOption = bool (*)(RunOptions& options, std::string_view argument, std::string* error);

struct OptionRow {
  const char* name;      // with its leading "--"
  const char* argument;  // the placeholder shown in the usage, or null for an option without one
  const char* help;
  ApplyOption apply;              // null for --help and --version, which the parser answers itself
  bool argumentOptional = false;  // the next word is its argument only when it is no option
};

// Built on the first call and constant afterwards, so the row pointers FindOption returns stay
// valid while the program runs.
const std::vector<OptionRow>& Options() {
  static const std::vector<OptionRow> rows = {
      {"--windowed", nullptr, "play in a window this time",
       [](RunOptions& o, std::string_view, std::string*) {
         o.fullscreen = false;
         return true;
       }},
      {"--fullscreen", nullptr, "play full screen this time",
       [](RunOptions& o, std::string_view, std::string*) {
         o.fullscreen = true;
         return true;
       }},
      {"--replay", "FILE", "play the replay FILE and exit when it ends",
       [](RunOptions& o, std::string_view file, std::string* error) {
         if (file.empty()) {
           *error = "--replay needs a file";
           return false;
         }
         o.replayFile = file;
         return true;
       }},
      {"--host", "[PORT]", "host an online match (the port of config.ini by default)",
       [](RunOptions& o, std::string_view argument, std::string* error) {
         // Stays 0 when no port is given; a typed 0 is refused below, so 0 in hostPort can stand
         // for config.ini's port.
         unsigned port = 0;
         if (!argument.empty()) {
           auto [end, ec] =
               std::from_chars(argument.data(), argument.data() + argument.size(), port);
           // from_chars stops at the first character that is no digit, so 80x leaves end short of
           // the argument's end; 70000 parses but fails the range test, which also makes the cast
           // below lossless.
           if (ec != std::errc() || end != argument.data() + argument.size() || port < 1 ||
               port > 65535) {
             *error = "--host needs a port from 1 to 65535, not '" + std::string(argument) + "'";
             return false;
           }
         }
         o.hostPort = static_cast<uint16_t>(port);
         // Hosting and joining exclude each other: whichever option comes last wins.
         o.join.reset();
         return true;
       },
       true},
      {"--join", "HOST[:PORT]", "join the online match hosted there",
       [](RunOptions& o, std::string_view argument, std::string* error) {
         // host and port serve the check alone; the address is stored as typed.
         std::string host;
         uint16_t port = 0;
         if (!net::ParseAddress(std::string(argument), net::kDefaultPort, host, port)) {
           *error = "--join needs HOST or HOST:PORT, not '" + std::string(argument) + "'";
           return false;
         }
         o.join = std::string(argument);
         o.hostPort.reset();
         return true;
       }},
      {"--help", nullptr, "show this help and exit", nullptr},
      {"--version", nullptr, "show the version and exit", nullptr},
  };
  return rows;
}

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : Options()) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

}  // namespace

// Options take effect as they are met, so after Error, Help or Version those before the stopping
// word are already in options. *error is written for Error alone.
CommandLineResult ParseCommandLine(int argc, const char* const* argv, RunOptions& options,
                                   std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    if (word == "-h") word = "--help";
    std::string_view name = word;
    std::optional<std::string_view> inlineArgument;
    // Splits at the first equals sign, so --replay=a=b gives the name --replay and the argument
    // a=b.
    if (const size_t equals = word.find('='); word.starts_with("--") && equals != word.npos) {
      name = word.substr(0, equals);
      inlineArgument = word.substr(equals + 1);
    }
    const OptionRow* row = FindOption(name);
    if (!row) {
      *error = word.starts_with("-") ? "unknown option '" + std::string(word) + "'"
                                     : "unexpected argument '" + std::string(word) + "'";
      return CommandLineResult::Error;
    }
    std::string_view argument;
    if (row->argument) {
      // An inline value comes first, then the next word, which ++i consumes. A required argument
      // takes that word even when it starts with a dash, whereas --host --windowed leaves
      // --windowed to be parsed as an option.
      if (inlineArgument) {
        argument = *inlineArgument;
      } else if (i + 1 < argc && !(row->argumentOptional && argv[i + 1][0] == '-')) {
        argument = argv[++i];
      } else if (row->argumentOptional) {
        argument = "";
      } else {
        *error = "option '" + std::string(name) + "' needs " + row->argument;
        return CommandLineResult::Error;
      }
    } else if (inlineArgument) {
      *error = "option '" + std::string(name) + "' takes no value";
      return CommandLineResult::Error;
    }
    // These two rows have a null apply, so they must be answered before the call below. Words
    // after them are not looked at.
    if (name == "--help") return CommandLineResult::Help;
    if (name == "--version") return CommandLineResult::Version;
    if (!row->apply(options, argument, error)) return CommandLineResult::Error;
  }
  return CommandLineResult::Run;
}

std::string UsageText() {
  std::string text = "Usage: velmora [OPTION]...\nA 3D falling-block puzzle game.\n\nOptions:\n";
  for (const OptionRow& row : Options()) {
    std::string left = std::string("  ") + row.name;
    if (row.argument) left += std::string(" ") + row.argument;
    // Pads to 22 characters so the help lines up: --host [PORT] with its indent is 15 long and
    // gets 7 spaces. Longer entries get two.
    if (left.size() < 22)
      left.resize(22, ' ');
    else
      left += "  ";
    text += left + row.help + "\n";
  }
  return text;
}

const char* GameVersion() { return VELMORA_VERSION; }

std::string VersionText() { return std::string("velmora ") + GameVersion() + "\n"; }

std::optional<int> HandleCommandLine(int argc, const char* const* argv, RunOptions& options) {
  std::string error;
  switch (ParseCommandLine(argc, argv, options, &error)) {
    case CommandLineResult::Run:
      return std::nullopt;
    case CommandLineResult::Help:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case CommandLineResult::Version:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case CommandLineResult::Error:
      break;
  }
  // Passed through %s because the message can quote typed text, where a percent sign must not act
  // as a format.
  platform::LogLine("%s", error.c_str());
  std::fputs(UsageText().c_str(), stderr);
  return 2;
}

}  // namespace velmora::shell
