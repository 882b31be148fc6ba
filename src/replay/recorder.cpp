#include "replay/recorder.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/user_folders.h"
#include "rules/game_state.h"

namespace velmora::replay {

namespace {

namespace fs = std::filesystem;

constexpr const char* kExtension = ".vmr";
constexpr const char* kKeptExtension = ".kept.vmr";

bool EndsWith(const std::string& s, const char* tail) {
  const std::string_view t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

const char* ModeWord(Mode mode) {
  switch (mode) {
    case Mode::Single:
      return "single";
    case Mode::VersusPlayer:
      return "versus";
    case Mode::VersusComputer:
      return "computer";
    case Mode::Online:
      return "online";
  }
  // Reached only by a value outside the four modes, so that a file name still gets a word.
  return "match";
}

// Whether two boards show the same in the scene: the fields the board frames carry, compared
// as they are (the camera left out when withCamera is false).
bool SameDrawn(const rules::PlayerState& a, const rules::PlayerState& b, bool withCamera) {
  auto samePiece = [](const rules::Piece& x, const rules::Piece& y) {
    for (int i = 0; i < 2; ++i) {
      if (x.block[i].x != y.block[i].x || x.block[i].height != y.block[i].height ||
          x.block[i].z != y.block[i].z || x.landed[i] != y.landed[i] ||
          x.colour[i] != y.colour[i]) {
        return false;
      }
    }
    return true;
  };
  for (int q = 0; q < rules::kNextQueueLength; ++q) {
    if (a.queue[q].colour[0] != b.queue[q].colour[0] ||
        a.queue[q].colour[1] != b.queue[q].colour[1]) {
      return false;
    }
  }
  const auto sameVec = [](const platform::Vec3& x, const platform::Vec3& y) {
    return x.x == y.x && x.y == y.y && x.z == y.z;
  };
  // Shown asks twice, with and without the camera, to tell a turn of the camera alone from any
  // other change.
  return a.board.cells == b.board.cells && a.arriveTime == b.arriveTime &&
         a.deleteMark == b.deleteMark && samePiece(a.piece, b.piece) && a.level == b.level &&
         a.levelUpTime == b.levelUpTime && a.chainCount == b.chainCount &&
         a.chainDeleted == b.chainDeleted && a.lastDeleteTime == b.lastDeleteTime &&
         a.pendingJama == b.pendingJama && a.jamaFalling == b.jamaFalling &&
         (!withCamera ||
          (sameVec(a.camera.eye, b.camera.eye) && sameVec(a.camera.target, b.camera.target)));
}

Mode ModeOf(const rules::MatchState& m) {
  // Online is tested first, so versus and opponent do not matter for an online match.
  if (m.online != 0) return Mode::Online;
  if (m.versus == 0) return Mode::Single;
  return m.opponent > 0 ? Mode::VersusComputer : Mode::VersusPlayer;
}

}  // namespace

std::string ReplayFileName(const Header& header, bool kept) {
  const std::time_t date = static_cast<std::time_t>(header.date);
  std::tm local{};
  localtime_r(&date, &local);
  char stamp[32];
  // The fields run from year to second, padded with zeros, so sorting names as text, as WriteFile
  // does, puts an earlier stamp first.
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  return std::string(stamp) + "_" + ModeWord(header.mode) + (kept ? kKeptExtension : kExtension);
}

bool IsKeptName(const std::string& name) { return EndsWith(name, kKeptExtension); }

std::string WithKeptMark(const std::string& name, bool kept) {
  const bool isKept = IsKeptName(name);
  // A kept name also ends in kExtension, so this test passes both kinds and returns any other file
  // name unchanged. The stem below must then lose the longer ending: "a.kept.vmr" becomes "a.vmr",
  // not "a.kept.vmr".
  if (isKept == kept || !EndsWith(name, kExtension)) return name;
  const std::string stem =
      name.substr(0, name.size() - std::string_view(isKept ? kKeptExtension : kExtension).size());
  return stem + (kept ? kKeptExtension : kExtension);
}

Recorder::Recorder(RecorderOptions options) : options_(std::move(options)) {
  writer_ = std::thread([this] { WriterLoop(); });
}

// The last recording is queued before stop_ is set, and WriterLoop returns only once the queue is
// empty, so join waits for that file too. The lock must be released before join, because the
// writer needs it to go on.
Recorder::~Recorder() {
  {
    std::lock_guard lock(mutex_);
    if (active_) FinishLocked(lastTime_, nullptr);
    stop_ = true;
  }
  wake_.notify_one();
  writer_.join();
}

void Recorder::Push(const Item& item) {
  const bool wasEmpty = items_.empty();
  items_.push_back(item);
  // One wake is enough for a whole batch, since the writer takes the entire queue at once. Items
  // added while it is busy are found by its wait condition without a wake.
  if (wasEmpty) wake_.notify_one();
}

void Recorder::MatchStarted(const rules::MatchState& match) {
  std::lock_guard lock(mutex_);
  if (active_) FinishLocked(lastTime_, nullptr);
  active_ = true;
  start_ = match.matchStartTime;
  serial_ = match.serial;
  lastTime_ = 0;
  header_ = Header{};
  header_.gameVersion = options_.gameVersion;
  header_.mode = ModeOf(match);
  header_.gameLevel = match.gameLevel;
  header_.computerLevel = match.versus != 0 && match.online == 0 ? match.opponent : 0;
  header_.jamaRate[0] = match.players[0].jamaRate;
  header_.jamaRate[1] = match.players[1].jamaRate;
  header_.startClock = match.matchStartTime;
  header_.date = options_.date ? options_.date()
                               : std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
  // Only single mode shows the high score, and only the main thread starts a single match (the
  // demo, started on other threads, is always versus), which is where the ranking may be read.
  hiscore_ = 0;
  if (match.versus == 0 && options_.hiscore) hiscore_ = options_.hiscore(match.gameLevel);
  hasInfo_ = false;
  hasBoard_[0] = hasBoard_[1] = false;
  cameraWaiting_[0] = cameraWaiting_[1] = false;
  Item begin{ItemKind::Begin};
  begin.header = header_;
  Push(begin);
}

void Recorder::Shown(const rules::MatchState& match) {
  std::lock_guard lock(mutex_);
  if (!active_ || match.serial != serial_) return;
  if (match.demoStart != 0 && !options_.recordDemos) {
    // The attract demo: what was gathered since its start is thrown away.
    active_ = false;
    Push(Item{ItemKind::Drop});
    return;
  }
  const uint32_t now = platform::Now();
  const uint32_t t = std::max(lastTime_, now - start_);
  // The moment's sounds come before its boards, as they were played before it was shown.
  if (match.events.count > 0) {
    lastTime_ = t;
    RecordSounds(match.events, t);
  }
  const int32_t markers[2] = {rules::Config().players[0].Marker, rules::Config().players[1].Marker};
  const MatchInfo info = InfoOf(match, hiscore_, markers);
  if (!hasInfo_ || !(info == info_)) {
    info_ = info;
    hasInfo_ = true;
    lastTime_ = t;
    Item item{ItemKind::Match, t};
    item.info = info;
    Push(item);
  }
  for (int b = 0; b < 2; ++b) {
    const rules::PlayerState& player = match.players[b];
    // A board whose drawn records are as they were when it was queued last shows the same view
    // (the decoder ages its times). A turn of the camera alone waits for the frame policy; any
    // other change is queued at once, with the camera as it is then.
    if (hasBoard_[b] && SameDrawn(player, queuedRecords_[b], true)) continue;
    const bool cameraAlone = hasBoard_[b] && SameDrawn(player, queuedRecords_[b], false);
    const rules::BoardChange change =
        cameraAlone ? rules::BoardChange::CameraOnly : rules::BoardChange::Drawn;
    if (!rules::WorthAFrame(change, now - queued_[b].time)) {
      waitingRecords_[b] = player;
      waitingTime_[b] = now;
      cameraWaiting_[b] = true;
      continue;
    }
    last_[b] = rules::CaptureView(player, now);
    queuedRecords_[b] = player;
    PushBoard(b, t);
  }
  if (match.over != 0) FinishLocked(match.overTime - start_ + kRecordAfterOver, &match);
}

void Recorder::PushBoard(int board, uint32_t t) {
  lastTime_ = t;
  queued_[board] = last_[board];
  hasBoard_[board] = true;
  cameraWaiting_[board] = false;
  // Views travel beside the items, exactly one for each Board item and in the same order, because
  // the writer pairs them by counting.
  views_.push_back(last_[board]);
  Item item{ItemKind::Board, t, static_cast<uint32_t>(board)};
  Push(item);
}

void Recorder::MatchLeft() {
  std::lock_guard lock(mutex_);
  // After a match that was over, active_ is already false and nothing is queued twice.
  if (active_) FinishLocked(std::max(lastTime_, platform::Now() - start_), nullptr);
}

void Recorder::FinishLocked(uint32_t length, const rules::MatchState* match) {
  // A camera turn still held back would be lost here, so it is queued now. Its time may have been
  // passed by a sound: held at 500 with lastTime_ at 510, it goes in at 510.
  for (int b = 0; b < 2; ++b) {
    if (!cameraWaiting_[b]) continue;
    queuedRecords_[b] = waitingRecords_[b];
    last_[b] = rules::CaptureView(waitingRecords_[b], waitingTime_[b]);
    PushBoard(b, std::max(lastTime_, waitingTime_[b] - start_));
  }
  active_ = false;
  Item finish{ItemKind::Finish, length};
  finish.header = header_;
  finish.header.length = std::max(length, lastTime_);
  // Without a match, as when it was left, score and winner stay as MatchStarted's fresh header had
  // them.
  if (match) {
    finish.header.score = match->score;
    finish.header.winner = match->winner;
  }
  Push(finish);
}

// The effects, music and tempo changes among the events, at time t of the recording; a sound the
// game never loaded is left out.
void Recorder::RecordSounds(const rules::EventList& events, uint32_t t) {
  for (const rules::Event& e : events) {
    if (e.kind == rules::EventKind::Sound) {
      const uint32_t slot = rules::SlotOfSound(e.value);
      if (slot == 0 && !(e.value < 0 && e.asMusic != 0)) continue;
      Item sound{ItemKind::Sound, t, slot};
      sound.asMusic = e.asMusic != 0;
      Push(sound);
    } else if (e.kind == rules::EventKind::Tempo) {
      Push(Item{ItemKind::Tempo, t, std::bit_cast<uint32_t>(e.tempo)});
    }
  }
}

void Recorder::Flush() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the writer empties it before it starts encoding, and busy_
  // covers that batch until its files are done.
  idle_.wait(lock, [this] { return items_.empty() && !busy_; });
}

std::vector<std::string> Recorder::Written() {
  std::lock_guard lock(mutex_);
  return written_;
}

void Recorder::WriterLoop() {
  std::vector<Item> items;
  std::vector<rules::BoardView> views;
  StreamWriter stream;
  Header header;
  bool recording = false;
  // The state of the stream being written: the match values and each board's latest frame.
  MatchInfo info;
  rules::BoardView latest[2];
  bool hasLatest[2] = {false, false};
  uint32_t sequence[2] = {0, 0};
  uint32_t lastKey = 0;
  bool keyed = false;
  std::vector<uint8_t> frame;
  auto writeBoard = [&](uint32_t t, int b, const rules::BoardView& view, bool keyframe) {
    frame.clear();
    rules::EncodeFrame(keyframe || !hasLatest[b] ? nullptr : &latest[b], view, ++sequence[b],
                       frame);
    stream.Board(t, b, frame);
    latest[b] = view;
    hasLatest[b] = true;
  };
  std::unique_lock lock(mutex_);
  for (;;) {
    idle_.notify_all();
    wake_.wait(lock, [this] { return stop_ || !items_.empty(); });
    if (items_.empty() && stop_) return;
    items.swap(items_);
    views.swap(views_);
    busy_ = true;
    lock.unlock();
    size_t nextView = 0;
    for (const Item& item : items) {
      switch (item.kind) {
        case ItemKind::Begin:
          stream = StreamWriter{};
          header = item.header;
          recording = true;
          info = MatchInfo{};
          hasLatest[0] = hasLatest[1] = false;
          keyed = false;
          break;
        case ItemKind::Match:
          info = item.info;
          if (recording && keyed) stream.Match(item.time, info);
          break;
        case ItemKind::Board: {
          const rules::BoardView& view = views[nextView++];
          const int b = static_cast<int>(item.value);
          if (!recording) break;
          if (!keyed || rules::KeyFrameDue(item.time - lastKey)) {
            // A seek point: the match values and a keyframe of each board, this one's new view.
            stream.Key(item.time);
            stream.Match(item.time, info);
            writeBoard(item.time, b, view, true);
            if (hasLatest[1 - b]) writeBoard(item.time, 1 - b, latest[1 - b], true);
            lastKey = item.time;
            keyed = true;
          } else {
            writeBoard(item.time, b, view, false);
          }
          break;
        }
        case ItemKind::Sound:
          if (recording) stream.Sound(item.time, item.value, item.asMusic);
          break;
        case ItemKind::Tempo:
          if (recording) stream.Tempo(item.time, std::bit_cast<float>(item.value));
          break;
        case ItemKind::Finish:
          if (recording && keyed) WriteFile(item.header, stream.Bytes());
          recording = false;
          break;
        case ItemKind::Drop:
          recording = false;
          break;
      }
    }
    items.clear();
    views.clear();
    lock.lock();
    busy_ = false;
  }
}

// Runs on the writer thread without mutex_, which is taken only to add to written_. A failure on
// the way returns early, before the path is listed or old files are removed.
void Recorder::WriteFile(const Header& header, const std::string& stream) {
  std::string bytes;
  if (!EncodeReplayFile(header, stream, bytes)) {
    std::fprintf(stderr, "velmora: cannot compress the replay\n");
    return;
  }
  // Two matches started in the same second get names told apart by a number.
  const std::string name = ReplayFileName(header, false);
  // The folder, and on a first run the user's data folder above it, is made for the user only,
  // as the XDG rules ask; a folder that cannot be made is told in one line.
  if (!platform::MakeFolderFor((fs::path(options_.folder) / name).string())) return;
  std::error_code error;
  std::string path = (fs::path(options_.folder) / name).string();
  // A taken "x_versus.vmr" leads to "x_versus-2.vmr", then "-3". The kept form counts as taken
  // too, so a replay marked as kept still holds its name. If the check itself fails, exists gives
  // false and the loop ends.
  for (int n = 2; fs::exists(path, error) || fs::exists(WithKeptMark(path, true), error); ++n) {
    const std::string stem = name.substr(0, name.size() - std::string_view(kExtension).size());
    path = (fs::path(options_.folder) / (stem + "-" + std::to_string(n) + kExtension)).string();
  }
  if (!platform::WriteFileAtomically(path, bytes)) return;
  {
    std::lock_guard lock(mutex_);
    written_.push_back(path);
  }
  // The oldest files beyond the newest few are removed; kept ones are neither counted nor removed.
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(options_.folder, error)) {
    const std::string file = entry.path().filename().string();
    // Kept names end in kExtension as well, so the second test is what protects them from removal.
    if (EndsWith(file, kExtension) && !IsKeptName(file)) names.push_back(file);
  }
  if (names.size() <= options_.keepNewest) return;
  std::sort(names.begin(), names.end());
  // With 53 names and keepNewest at 50, indexes 0 to 2 are removed, the first in name order. A
  // file that cannot be removed is passed over.
  for (size_t i = 0; i + options_.keepNewest < names.size(); ++i) {
    fs::remove(fs::path(options_.folder) / names[i], error);
  }
}

}  // namespace velmora::replay
