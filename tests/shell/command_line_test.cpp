/*
 * Feeds argument lists to the command-line parser and checks the result code, the options for this
 * run and the error text. Parse puts a program name in front of a row's words, starts from fresh
 * options and hands back all three, so no row sees what an earlier one set. The last test goes
 * through HandleCommandLine, which prints the text and turns the result into an exit status, or
 * into nothing when the game should go on to run.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::shell {
namespace {

struct Parsed {
  CommandLineResult result;
  RunOptions options;
  std::string error;
};

// Takes args by value because it inserts argv[0] into the list; a row holds only the words after
// the program name.
Parsed Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "velmora");
  Parsed p;
  p.result = ParseCommandLine(static_cast<int>(args.size()), args.data(), p.options, &p.error);
  return p;
}

TEST(CommandLine, ReadsTheDisplayChoiceForThisRun) {
  struct Case {
    std::vector<const char*> args;
    // Empty means the command line said nothing about the display, which is not the same as false
    // from --windowed.
    std::optional<bool> fullscreen;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"--windowed"}, false},
      {{"--fullscreen"}, true},
      {{"--fullscreen", "--windowed"}, false},  // the last one counts
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.result, CommandLineResult::Run);
    EXPECT_EQ(p.options.fullscreen, c.fullscreen) << c.args.size();
  }
}

// --host takes a port when one follows (0: config.ini's), --join an address; the last counts.
TEST(CommandLine, ReadsAnOnlineMatchToStart) {
  struct Case {
    std::vector<const char*> args;
    std::optional<uint16_t> hostPort;
    std::optional<std::string> join;
  };
  // A bare --host gives 0 rather than an empty value, so it can be told from not hosting. In the
  // fourth row the word after --host is an option, so it is not taken for a port. In the last two
  // rows the later option also clears what the earlier one had set.
  const Case cases[] = {
      {{"--host"}, 0, std::nullopt},
      {{"--host", "3000"}, 3000, std::nullopt},
      {{"--host=65535"}, 65535, std::nullopt},
      {{"--host", "--windowed"}, 0, std::nullopt},
      {{"--join", "198.51.100.20"}, std::nullopt, "198.51.100.20"},
      {{"--join=game-box.lan:3000"}, std::nullopt, "game-box.lan:3000"},
      {{"--host", "--join", "a"}, std::nullopt, "a"},
      {{"--join", "a", "--host", "9"}, 9, std::nullopt},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    // back() needs at least one argument, which every row of this table has.
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(p.result, CommandLineResult::Run) << p.error;
    EXPECT_EQ(p.options.hostPort, c.hostPort);
    EXPECT_EQ(p.options.join, c.join);
  }
  // A typed port must lie in 1 to 65535: 0 would look the same as a bare --host, and 70000 does
  // not fit in uint16_t. The first row spells out its type because the list's element type is
  // deduced from it.
  for (std::vector<const char*> bad : {std::vector<const char*>{"--host", "0"},
                                       {"--host", "70000"},
                                       {"--host", "12x"},
                                       {"--join"},
                                       {"--join", "a b"},
                                       {"--join", "host:0"},
                                       {"--join", "host:"},
                                       {"--join", "/etc/passwd"}}) {
    EXPECT_EQ(Parse(bad).result, CommandLineResult::Error) << bad.back();
  }
}

TEST(CommandLine, AnswersHelpAndVersionBeforeAnythingAfterThem) {
  EXPECT_EQ(Parse({"--help"}).result, CommandLineResult::Help);
  EXPECT_EQ(Parse({"-h"}).result, CommandLineResult::Help);
  // The unknown --bogus would be an error by itself, so getting Version shows that reading ends at
  // --version.
  EXPECT_EQ(Parse({"--windowed", "--version", "--bogus"}).result, CommandLineResult::Version);
  const std::string usage = UsageText();
  for (const char* option :
       {"--help", "--version", "--windowed", "--fullscreen", "--host", "--join"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // With position 0, rfind can match only at the very start, so this tests a prefix.
  EXPECT_EQ(VersionText().rfind("velmora ", 0), 0u);
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
  struct Case {
    std::vector<const char*> args;
    const char* named;  // what the error must mention
  };
  // A known name with a value it does not take, a shortened name and another letter case are all
  // refused.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},           {{"-x"}, "-x"},
      {{"--windowed", "extra"}, "extra"}, {{"--windowed=1"}, "--windowed"},
      {{"--window"}, "--window"},         {{"--WINDOWED"}, "--WINDOWED"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.result, CommandLineResult::Error) << c.named;
    EXPECT_NE(p.error.find(c.named), std::string::npos) << p.error;
  }
}

TEST(CommandLine, PrintsUsageOnStderrAndExitsTwoOnAMistake) {
  RunOptions options;
  const char* args[] = {"velmora", "--nope"};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(HandleCommandLine(2, args, options), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(err.find("--nope"), std::string::npos);
  EXPECT_NE(err.find(UsageText()), std::string::npos);

  const char* help[] = {"velmora", "--help"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(HandleCommandLine(2, help, options), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), UsageText());

  const char* run[] = {"velmora", "--fullscreen"};
  // An ordinary run has no exit status, so the caller gets nullopt and carries on.
  EXPECT_EQ(HandleCommandLine(2, run, options), std::nullopt);
}

}  // namespace
}  // namespace velmora::shell
