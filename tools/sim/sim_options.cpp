/*
 * Turns the command line into a SimCommand, holding either a list of local matches or the options
 * of an online one. ParseSimCommand walks the arguments once, and the small parsers return an
 * empty optional for text they refuse, which becomes the error message. Seeds, levels and game
 * level are only collected during the walk and expanded afterwards, so they apply wherever they
 * stand on the line. Help or the first error returns at once, with the match list still empty.
 */
#include "sim/sim_options.h"

#include <charconv>
#include <cstring>
#include <optional>

#include "net/enet/enet_transport.h"
#include "net/protocol.h"
#include "rules/game_state.h"

namespace velmora::tools {

// A const at namespace scope is private to its file by default; the extern declaration in the
// header is what lets main link to this one.
const char kSimUsage[] =
    "usage: velmora-sim [--seed N | --seeds A-B] [--level L | --levels A-B] [--game-level G]\n"
    "       velmora-sim --all [--game-level G]\n"
    "Plays computer-against-computer matches on the simulated clock, one line per match.\n"
    "  --seed N, --seeds A-B   random seeds (default 1)\n"
    "  --level L, --levels A-B computer player level 1..5 (default 3)\n"
    "  --game-level G          0..4 or EASY, NORMAL, HARD, VERYHARD, MANIA (default NORMAL)\n"
    "  --all                   seeds 1-20 at levels 1-5\n"
    "  --record DIR            write a replay of each match into DIR\n"
    "       velmora-sim --net-host PORT | --net-join HOST:PORT [--speed N] [--matches N]\n"
    "Plays an online match over ENet against another velmora-sim, one line per match.\n"
    "  --net-host PORT         host on 127.0.0.1:PORT\n"
    "  --net-join HOST:PORT    join the host there\n"
    "  --speed N               the match clock runs N times real time, 1..64 (default 1)\n"
    "  --matches N             host: matches in a row (default 1)\n"
    "  --net-bad N             send N malformed messages when the match starts (tests)\n";

namespace {

// Both ends are included; a single value has first equal to last.
struct Range {
  uint32_t first = 0;
  uint32_t last = 0;
};

// Accepts plain decimal digits filling the whole text. "12x" fails because parsing stops before
// the end, "-1" because an unsigned value takes no sign, and 4294967296 because it overflows.
std::optional<uint32_t> Number(std::string_view text) {
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "N" or "A-B" with A <= B.
std::optional<Range> ParseRange(std::string_view text, bool allowRange) {
  // Without allowRange the dash stays in the text and Number refuses it, so "--seed 1-5" is an
  // error. With it, "3-7" splits into 3 and 7, while "3-" and "7-3" are refused.
  size_t dash = allowRange ? text.find('-') : std::string_view::npos;
  if (dash == std::string_view::npos) {
    auto n = Number(text);
    if (!n) return std::nullopt;
    return Range{*n, *n};
  }
  auto a = Number(text.substr(0, dash));
  auto b = Number(text.substr(dash + 1));
  if (!a || !b || *a > *b) return std::nullopt;
  return Range{*a, *b};
}

// Tries the names first, then a number. Only the input is put into capitals, so the labels
// themselves must be in capitals to match.
std::optional<int32_t> ParseGameLevel(std::string_view text) {
  for (int i = 0; i < rules::kGameLevelCount; ++i) {
    const char* label = rules::kGameLevelLabels[i];
    if (text.size() != std::strlen(label)) continue;
    bool same = true;
    for (size_t k = 0; k < text.size(); ++k) {
      char c = text[k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      same = same && c == label[k];
    }
    if (same) return i;
  }
  auto n = Number(text);
  // Keeps the result a valid index into kGameLevelLabels.
  if (!n || *n >= static_cast<uint32_t>(rules::kGameLevelCount)) return std::nullopt;
  return static_cast<int32_t>(*n);
}

}  // namespace

SimCommand ParseSimCommand(const std::vector<std::string>& args) {
  SimCommand command;
  // With no arguments these defaults give one match: seed 1, level 3, game level 1.
  Range seeds{1, 1};
  Range levels{3, 3};
  int32_t gameLevel = 1;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      command.help = true;
      return command;
    }
    if (arg == "--all") {
      // Overwrites both ranges, and later options overwrite them again: "--all --level 2" plays
      // seeds 1-20 at level 2 only, while "--level 2 --all" plays levels 1-5.
      seeds = {1, 20};
      levels = {1, 5};
      continue;
    }
    // This list and the branches below must agree. The last branch takes whatever is left as a
    // game level, so an option added here without its own branch would be parsed as one.
    bool takesValue = arg == "--seed" || arg == "--seeds" || arg == "--level" ||
                      arg == "--levels" || arg == "--game-level" || arg == "--net-host" ||
                      arg == "--net-join" || arg == "--speed" || arg == "--matches" ||
                      arg == "--net-bad" || arg == "--record";
    if (!takesValue) {
      command.error = "unknown argument: " + arg;
      return command;
    }
    if (i + 1 == args.size()) {
      command.error = arg + " needs a value";
      return command;
    }
    // The next argument is taken as the value even if it looks like an option: "--seed --all"
    // reports "--all" as a bad seed.
    const std::string& value = args[++i];
    bool ok = true;
    if (arg == "--record") {
      ok = !value.empty();
      command.recordFolder = value;
    } else if (arg == "--net-host") {
      auto n = Number(value);
      // The range check comes before the cast, so the port fits in 16 bits; port 0 is refused.
      ok = n && *n >= 1 && *n <= 65535;
      command.net = true;
      command.netOptions.host = true;
      if (ok) command.netOptions.port = static_cast<uint16_t>(*n);
    } else if (arg == "--net-join") {
      command.net = true;
      command.netOptions.host = false;
      ok = net::ParseAddress(value, net::kDefaultPort, command.netOptions.address,
                              command.netOptions.port);
    } else if (arg == "--net-bad") {
      auto n = Number(value);
      ok = n && *n < 1000;
      if (ok) command.netOptions.badMessages = static_cast<int32_t>(*n);
    } else if (arg == "--speed" || arg == "--matches") {
      auto n = Number(value);
      ok = n && *n >= 1 && *n <= (arg == "--speed" ? net::kMaxSpeed : 1000u);
      if (ok && arg == "--speed") command.netOptions.speed = *n;
      if (ok && arg == "--matches") command.netOptions.matches = static_cast<int32_t>(*n);
    } else if (arg == "--seed" || arg == "--seeds") {
      auto r = ParseRange(value, arg == "--seeds");
      ok = r.has_value();
      if (ok) seeds = *r;
    } else if (arg == "--level" || arg == "--levels") {
      auto r = ParseRange(value, arg == "--levels");
      // ParseRange has made sure that first <= last, so checking the two ends covers every level
      // between.
      ok = r && r->first >= 1 && r->last <= 5;
      if (ok) levels = *r;
    } else {
      auto g = ParseGameLevel(value);
      ok = g.has_value();
      if (ok) gameLevel = *g;
    }
    if (!ok) {
      command.error = "bad value for " + arg + ": " + value;
      return command;
    }
  }
  // An online match uses only the start of each range: "--seeds 5-9" gives seed 5. These lines
  // also replace the defaults of NetOptions, so an online player without --level gets level 3.
  command.netOptions.seed = seeds.first;
  command.netOptions.level = static_cast<int32_t>(levels.first);
  command.netOptions.gameLevel = gameLevel;
  // The counter is 64 bits wide because a 32-bit one would wrap to 0 after 4294967295 and never
  // pass a range ending there. Seeds 1-2 at levels 3-4 give (1,3), (1,4), (2,3), (2,4).
  for (uint64_t seed = seeds.first; seed <= seeds.last; ++seed) {
    for (uint32_t level = levels.first; level <= levels.last; ++level) {
      tools::SimOptions options;
      options.seed = static_cast<uint32_t>(seed);
      options.level = static_cast<int32_t>(level);
      options.gameLevel = gameLevel;
      command.matches.push_back(options);
    }
  }
  return command;
}

}  // namespace velmora::tools
