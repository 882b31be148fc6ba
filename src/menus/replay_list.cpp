// The REPLAY screen's list of recorded matches.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "menus/menu_keys.h"
#include "menus/menu_screens.h"
#include "menus/menu_text.h"
#include "menus/records.h"
#include "menus/replay_records.h"
#include "menus/replay_screens.h"
#include "menus/screens.h"
#include "platform/atomic_file.h"
#include "platform/keys.h"
#include "render/resources.h"
#include "replay/recorder.h"
#include "rules/game_state.h"
#include "rules/services.h"

namespace velmora::menus {

namespace {

namespace fs = std::filesystem;
namespace vk = platform::vk;

constexpr int32_t kKeyK = 'K';
constexpr int kVisibleRows = 10;
constexpr int kRowTop = 120;
constexpr int kRowHeight = 56;

Records::Replays& Replays() { return TheRecords().replays; }

// Whole seconds only, the rest is dropped, and minutes do not roll over into hours: 125999 ms
// gives 2:05 and 3725000 ms gives 62:05.
std::string Clock(uint32_t ms) {
  const uint32_t s = ms / 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%u:%02u", s / 60, s % 60);
  return text;
}

// A single game shows its score padded with zeros to ten digits, so 12345 becomes 0000012345. In
// the other modes a negative winner means nobody won, 0 is the first player and any other value
// the second.
std::string Result(const replay::Header& h) {
  if (h.mode == replay::Mode::Single) {
    char score[16];
    std::snprintf(score, sizeof score, "%010u", h.score);
    return score;
  }
  if (h.winner < 0) return "NO WINNER";
  return h.winner == 0 ? "1P WIN" : "2P WIN";
}

std::string ModeText(const replay::Header& h) {
  switch (h.mode) {
    case replay::Mode::Single:
      return "SINGLE";
    case replay::Mode::VersusPlayer:
      return "VS 2P";
    case replay::Mode::VersusComputer:
      return "VS CP " + std::to_string(h.computerLevel);
    case replay::Mode::Online:
      return "ONLINE";
  }
  // Reached only when the mode holds a value outside the four cases.
  return "";
}

void PlayCursor() { rules::Sound().Play(rules::Sounds().cursor, 0); }
void PlayEnter() { rules::Sound().Play(rules::Sounds().enter, 0); }
void PlayCancel() { rules::Sound().Play(rules::Sounds().cancel, 0); }

// An entry keeps its bare file name and the folder is joined on at each use, so after a rename
// only the name has to change.
std::string PathOf(const ReplayEntry& e) { return (fs::path(Replays().folder) / e.name).string(); }

// Keeps the cursor inside the list and its row on screen.
void SettleCursor(int32_t& cursor) {
  // An empty list gives last = -1. The max keeps the upper bound of clamp from falling below the
  // lower one, which would be undefined, and leaves the cursor at 0, where there is no entry:
  // callers must check for an empty list before indexing with it.
  const int last = static_cast<int>(Replays().entries.size()) - 1;
  cursor = std::clamp(cursor, 0, std::max(last, 0));
  if (cursor < Replays().firstRow) Replays().firstRow = cursor;
  // Scrolls just far enough to make the cursor's row the bottom one: with firstRow 0 and the
  // cursor at 10, firstRow becomes 1 and rows 1 to 10 show.
  if (cursor >= Replays().firstRow + kVisibleRows) Replays().firstRow = cursor - kVisibleRows + 1;
}

void ToggleKept(ReplayEntry& e) {
  const std::string renamed = replay::WithKeptMark(e.name, !e.kept);
  std::error_code error;
  // The file is renamed first and the entry changed only after that succeeds, so on failure the
  // list still names the file that is on disk.
  fs::rename(fs::path(Replays().folder) / e.name, fs::path(Replays().folder) / renamed, error);
  if (error) {
    std::fprintf(stderr, "velmora: cannot rename %s: %s\n", PathOf(e).c_str(),
                 error.message().c_str());
    PlayCancel();
    return;
  }
  e.name = renamed;
  e.kept = !e.kept;
  PlayEnter();
}

void DeleteChosen(int32_t& cursor) {
  std::error_code error;
  // A file that is already gone is not an error to fs::remove, so its row is dropped from the list
  // all the same.
  fs::remove(PathOf(Replays().entries[cursor]), error);
  if (error) {
    std::fprintf(stderr, "velmora: cannot remove %s: %s\n",
                 PathOf(Replays().entries[cursor]).c_str(), error.message().c_str());
    PlayCancel();
    return;
  }
  PlayEnter();
  Replays().entries.erase(Replays().entries.begin() + cursor);
  // The erase leaves the cursor on the entry that followed. Deleting the last of five leaves it at
  // 4, past the end, and this brings it back to 3.
  SettleCursor(cursor);
}

void Watch(int32_t cursor) {
  const ReplayEntry& e = Replays().entries[cursor];
  std::string why;
  // An unreadable entry is refused before StartWatching is called.
  if (!e.readable || !StartWatching(PathOf(e), false, &why)) {
    PlayCancel();
    return;
  }
  PlayEnter();
}

}  // namespace

// The folder goes back to its default too, so a caller that wants another one must call
// SetReplayFolder again afterwards.
void ResetReplayScreens() {
  DropPlayback();
  Replays() = Records::Replays{};
}

void SetReplayFolder(const std::string& folder) { Replays().folder = folder; }
const std::string& ReplayFolder() { return Replays().folder; }
// A reference to the live list: loading or deleting changes it in place, so references to single
// entries must not be held across those calls.
const std::vector<ReplayEntry>& ReplayEntries() { return Replays().entries; }
bool ConfirmingDelete() { return Replays().confirming; }

void LoadReplayList(int32_t& cursor) {
  Replays().entries.clear();
  Replays().confirming = false;
  std::error_code error;
  // With the error code passed in, a folder that does not exist yields an empty list instead of an
  // exception.
  for (const fs::directory_entry& file : fs::directory_iterator(Replays().folder, error)) {
    const std::string name = file.path().filename().string();
    // The size test comes first because size() - 4 is unsigned and would wrap for a shorter name.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".vmr") != 0) continue;
    ReplayEntry e;
    e.name = name;
    e.kept = replay::IsKeptName(name);
    std::string bytes;
    replay::ReadError why;
    if (platform::ReadWholeFile(file.path().string(), platform::FileKind::kReplay, bytes,
                                &why.what) != platform::ReadResult::kRead) {
      if (why.what.empty()) why.what = "cannot be read";
    } else if (replay::DecodeReplayHeader(bytes, e.header, &why)) {
      e.readable = true;
    }
    // A file that cannot be read or decoded still gets its row, with the reason in it, so the
    // player can see it and delete it.
    if (!e.readable) {
      e.why = why.what;
      std::fprintf(stderr, "velmora: replay %s is unreadable: %s\n", name.c_str(),
                   why.what.c_str());
    }
    Replays().entries.push_back(std::move(e));
  }
  // Newest first: by the date recorded inside, then by name; unreadable files, whose date is
  // unknown, by name after them.
  std::sort(Replays().entries.begin(), Replays().entries.end(),
            [](const ReplayEntry& a, const ReplayEntry& b) {
              // Past this test both entries are readable or both are not, so checking a alone is
              // enough below. Equal dates fall through to the names, which also run in descending
              // order.
              if (a.readable != b.readable) return a.readable;
              if (a.readable && a.header.date != b.header.date)
                return a.header.date > b.header.date;
              return a.name > b.name;
            });
  // Scrolling starts again from the top before the cursor is settled, so a cursor restored to 12
  // in a long list puts firstRow at 3.
  Replays().firstRow = 0;
  SettleCursor(cursor);
}

std::string ReplayLine(const ReplayEntry& e) {
  if (!e.readable) return e.name + "  UNREADABLE (" + e.why + ")";
  const std::time_t date = static_cast<std::time_t>(e.header.date);
  std::tm local{};
  localtime_r(&date, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
  // The level comes from the file, so it is clamped to keep the label index in range whatever the
  // header holds.
  const int32_t level = std::clamp(e.header.gameLevel, 0, rules::kGameLevelCount - 1);
  return std::string(when) + "  " + ModeText(e.header) + "  " + rules::kGameLevelLabels[level] +
         "  " + Result(e.header) + "  " + Clock(e.header.length);
}

void ReplayListKey(int32_t key, int32_t& cursor) {
  // While the question is up every other key is swallowed. The cursor therefore cannot move, and
  // Return deletes the entry that was asked about.
  if (Replays().confirming) {
    if (key == vk::Return) {
      // Cleared before the attempt, so the question goes away even when the deletion fails.
      Replays().confirming = false;
      DeleteChosen(cursor);
    } else if (key == vk::Escape) {
      Replays().confirming = false;
      PlayCancel();
    }
    return;
  }
  // It is -1 for an empty list, which makes Up and Down return early and Return, K and Delete do
  // nothing. The cursor stops at both ends without wrapping.
  const int last = static_cast<int>(Replays().entries.size()) - 1;
  switch (key) {
    case vk::Up:
    case vk::Down: {
      const int next = cursor + (key == vk::Up ? -1 : 1);
      if (next < 0 || next > last) return;
      cursor = next;
      SettleCursor(cursor);
      PlayCursor();
      break;
    }
    case vk::Return:
      if (last >= 0) Watch(cursor);
      break;
    case kKeyK:
      if (last >= 0) ToggleKept(Replays().entries[cursor]);
      break;
    case vk::Delete:
      if (last >= 0) {
        Replays().confirming = true;
        PlayCursor();
      }
      break;
    case vk::Escape:
      PlayCancel();
      BackToTitle();
      break;
    default:
      break;
  }
}

void DrawReplayList(int32_t cursor) {
  DrawMenuText(render::kLargeFont, "REPLAY", {0, 0, 1024, 110}, kAlignCentre, Style::Bright);
  if (Replays().entries.empty()) {
    DrawMenuText(render::kSmallFont, "NO REPLAYS YET", {0, 300, 1024, 400}, kAlignCentre,
                 Style::Bright);
  }
  const int end =
      std::min<int>(static_cast<int>(Replays().entries.size()), Replays().firstRow + kVisibleRows);
  for (int i = Replays().firstRow; i < end; ++i) {
    // Rows are placed relative to the first one shown: the tenth starts at 120 + 56 * 9 = 624 and
    // ends at 680, just above the help line at 690.
    const int top = kRowTop + kRowHeight * (i - Replays().firstRow);
    const ReplayEntry& e = Replays().entries[i];
    const Style style = i == cursor ? Style::Bright : Style::Dim;
    DrawMenuText(render::kSmallFont, e.kept ? "*" : "", {64, top, 100, top + kRowHeight},
                 kAlignLeft, style);
    DrawMenuText(render::kSmallFont, ReplayLine(e), {100, top, 1024, top + kRowHeight}, kAlignLeft,
                 style);
    if (i == cursor) DrawCursorIcon(cursor, 0, top, 1024, top + kRowHeight, 24);
  }
  const char* help = Replays().confirming ? "DELETE THIS REPLAY?   ENTER YES   ESC NO"
                                          : "ENTER WATCH   K KEEP   DEL DELETE   ESC BACK";
  DrawMenuText(render::kSmallFont, help, {0, 690, 1024, 760}, kAlignCentre,
               Replays().confirming ? Style::Bright : Style::Dim);
}

namespace {

// The list is read from the folder each time the screen is put up; watching a replay stands on
// it, and leaving the replay finds the cursor where it was.
class ReplayListScreen final : public MenuScreen {
 public:
  // The base stores the position first, then loading clamps it, since the folder may now hold
  // fewer replays than when that position was taken.
  explicit ReplayListScreen(int32_t at) : MenuScreen(at) { LoadReplayList(cursor); }
  rules::AppScreenValue Id() const override { return rules::ReplayList; }

 protected:
  void DrawPage() override { DrawReplayList(cursor); }
  void Key(int32_t key, bool /*fromJoystick*/) override { ReplayListKey(key, cursor); }
};

}  // namespace

std::unique_ptr<Screen> MakeReplayListScreen(int32_t cursor) {
  return std::make_unique<ReplayListScreen>(cursor);
}

}  // namespace velmora::menus
