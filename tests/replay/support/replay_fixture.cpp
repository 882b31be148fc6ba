/*
 * Records a simulated match both as replay files and as copies of what it showed live, so that a
 * replay can be held against the live match. RecordSimMatch puts a probe between the match and the
 * recorder and fills a RecordedMatch, which LiveAt and CamerasShownWithin then search by match
 * time. ShownDifference decides which live states are kept and also names what differs in a
 * replayed one. The lookups bisect the live list, so it has to stay in time order.
 */
#include "replay/support/replay_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "rules/services.h"

namespace velmora::replay::test_support {

namespace {

namespace fs = std::filesystem;

// Passes every call on to the recorder and keeps the records whenever what they show changed.
class Probe final : public rules::MatchWatcher {
 public:
  Probe(Recorder& recorder, RecordedMatch& out) : recorder_(recorder), out_(out) {}
  void MatchStarted(const rules::MatchState& match) override { recorder_.MatchStarted(match); }
  void MatchLeft() override { recorder_.MatchLeft(); }
  void Shown(const rules::MatchState& match) override {
    recorder_.Shown(match);
    // The test for an empty list comes first because back() needs an element. With now 0 the
    // stamps must match exactly, so a state that differs in a single arrival time is still kept.
    if (!out_.live.empty() && ShownDifference(out_.live.back().match, match, 0).empty()) return;
    out_.live.push_back({platform::Now() - match.matchStartTime, match});
  }

 private:
  Recorder& recorder_;
  RecordedMatch& out_;
};

bool SameCamera(const rules::Camera& a, const rules::Camera& b) {
  return a.eye.x == b.eye.x && a.eye.y == b.eye.y && a.eye.z == b.eye.z &&
         a.target.x == b.target.x && a.target.y == b.target.y && a.target.z == b.target.z;
}

// The folders made for this process's tests, removed when it ends.
struct MadeFolders {
  std::vector<fs::path> folders;
  // The error_code overload keeps a failed removal from throwing, which in a destructor would end
  // the process.
  ~MadeFolders() {
    std::error_code ignored;
    for (const fs::path& f : folders) fs::remove_all(f, ignored);
  }
};
MadeFolders gMadeFolders;

}  // namespace

std::string FreshFolder(const std::string& name) {
  // Named by the process too: other runs of the suites may share the temporary directory.
  const fs::path folder = fs::path(::testing::TempDir()) /
                          ("velmora-replay-" + name + "-" + std::to_string(::getpid()));
  // A second call with the same name in one process empties the folder the first call returned.
  fs::remove_all(folder);
  fs::create_directories(folder);
  gMadeFolders.folders.push_back(folder);
  return folder.string();
}

RecordedMatch RecordSimMatch(const tools::SimOptions& options, const std::string& folder) {
  RecordedMatch m;
  {
    RecorderOptions ro;
    ro.folder = folder;
    ro.gameVersion = "test";
    ro.recordDemos = true;
    ro.date = [] { return int64_t{1766000000}; };
    // The recorder is declared before the probe that refers to it, and the probe is unregistered
    // before either is destroyed. The block closes before the return, so the recorder is gone by
    // the time a test opens the files.
    Recorder recorder(ro);
    Probe probe(recorder, m);
    rules::AddWatcher(&probe);
    m.result = tools::RunSimMatch(options);
    rules::RemoveWatcher(&probe);
    recorder.Flush();
    m.files = recorder.Written();
  }
  return m;
}

// The list must not be empty, and the returned reference points into m. With moments at 0, 100 and
// 250, t = 249 gives the one at 100; a t before the first moment gives the first.
const rules::MatchState& LiveAt(const RecordedMatch& m, uint32_t t) {
  auto it = std::upper_bound(m.live.begin(), m.live.end(), t,
                             [](uint32_t time, const LiveMoment& l) { return time < l.time; });
  return (it == m.live.begin() ? it : it - 1)->match;
}

bool CamerasShownWithin(const RecordedMatch& m, uint32_t t, uint32_t window,
                        const rules::MatchState& replayed) {
  // The moments shown during [t - window, t]: from the last one at or before t - window.
  const uint32_t from = t > window ? t - window : 0;
  // The moment before the window's start was still showing when the window opened, so the search
  // steps back to it. With moments at 0, 100 and 250, t = 240 and window = 100, from is 140 and
  // the loop looks at the moment at 100.
  auto it = std::upper_bound(m.live.begin(), m.live.end(), from,
                             [](uint32_t time, const LiveMoment& l) { return time < l.time; });
  if (it != m.live.begin()) --it;
  // The two boards' cameras may be found at different moments of the window.
  bool found[2] = {false, false};
  for (; it != m.live.end() && it->time <= t; ++it) {
    for (int p = 0; p < 2; ++p) {
      found[p] = found[p] || SameCamera(it->match.players[p].camera, replayed.players[p].camera);
    }
  }
  return found[0] && found[1];
}

std::string ShownDifference(const rules::MatchState& a, const rules::MatchState& b, uint32_t now,
                            bool withCameras) {
  std::ostringstream why;
  auto check = [&](bool same, const char* what, int p) {
    // The stream's position is 0 until something is written, so later mismatches don't add to the
    // first.
    if (!same && why.tellp() == 0) why << what << " of board " << p;
  };
  // Two times look the same when equal, or when both lie further back than the window.
  auto sameTime = [now](uint32_t x, uint32_t y, uint32_t window) {
    // With now 5000 and window 1000, times 3000 and 3900 count as the same, but 3900 and 4100 do
    // not, since the second is just 900 ms old.
    return x == y || (now != 0 && now - x >= window && now - y >= window);
  };
  for (int p = 0; p < 2; ++p) {
    const rules::PlayerState& x = a.players[p];
    const rules::PlayerState& y = b.players[p];
    check(x.board.cells == y.board.cells, "cells", p);
    check(x.deleteMark == y.deleteMark, "deletion marks", p);
    bool arrivals = true;
    for (int i = 0; i < rules::kBoardWidth; ++i)
      for (int h = 0; h < rules::kBoardHeight; ++h)
        for (int k = 0; k < rules::kBoardDepth; ++k)
          arrivals = arrivals && sameTime(x.arriveTime[i][h][k], y.arriveTime[i][h][k], 1000);
    check(arrivals, "arrival times", p);
    for (int i = 0; i < 2; ++i) {
      check(x.piece.block[i].x == y.piece.block[i].x &&
                x.piece.block[i].height == y.piece.block[i].height &&
                x.piece.block[i].z == y.piece.block[i].z &&
                x.piece.colour[i] == y.piece.colour[i] && x.piece.landed[i] == y.piece.landed[i],
            "falling pair", p);
      for (int q = 0; q < rules::kNextQueueLength; ++q) {
        check(x.queue[q].colour[i] == y.queue[q].colour[i], "next queue", p);
      }
    }
    check(x.level == y.level && sameTime(x.levelUpTime, y.levelUpTime, 2000), "level", p);
    check(x.chainCount == y.chainCount && x.chainDeleted == y.chainDeleted &&
              sameTime(x.lastDeleteTime, y.lastDeleteTime, 2000),
          "chain texts", p);
    check(x.pendingJama == y.pendingJama && x.jamaFalling == y.jamaFalling, "jama", p);
    check(!withCameras || SameCamera(x.camera, y.camera), "camera", p);
  }
  check(a.versus == b.versus && a.gameLevel == b.gameLevel && a.score == b.score, "match values",
        0);
  // The end time is compared only when the match is over; before that a difference in it is
  // ignored.
  check(a.over == b.over && (a.over == 0 || a.overTime == b.overTime) && a.winner == b.winner,
        "match end", 0);
  check(a.paused == b.paused && a.matchStartTime == b.matchStartTime, "pause or start", 0);
  check(
      a.cameraUp.x == b.cameraUp.x && a.cameraUp.y == b.cameraUp.y && a.cameraUp.z == b.cameraUp.z,
      "camera up", 0);
  return why.str();
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  platform::ReadWholeFile(path, platform::FileKind::kReplay, bytes);
  return bytes;
}

}  // namespace velmora::replay::test_support
