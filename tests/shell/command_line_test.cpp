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

Parsed Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "velmora");
  Parsed p;
  p.result = ParseCommandLine(static_cast<int>(args.size()), args.data(), p.options, &p.error);
  return p;
}

TEST(CommandLine, ReadsTheDisplayChoiceForThisRun) {
  struct Case {
    std::vector<const char*> args;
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

TEST(CommandLine, AnswersHelpAndVersionBeforeAnythingAfterThem) {
  EXPECT_EQ(Parse({"--help"}).result, CommandLineResult::Help);
  EXPECT_EQ(Parse({"-h"}).result, CommandLineResult::Help);
  EXPECT_EQ(Parse({"--windowed", "--version", "--bogus"}).result, CommandLineResult::Version);
  const std::string usage = UsageText();
  for (const char* option : {"--help", "--version", "--windowed", "--fullscreen"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(VersionText().rfind("velmora ", 0), 0u);
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
  struct Case {
    std::vector<const char*> args;
    const char* named;  // what the error must mention
  };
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
  EXPECT_EQ(HandleCommandLine(2, run, options), std::nullopt);
}

}  // namespace
}  // namespace velmora::shell
