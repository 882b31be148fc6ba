/*
 * Runs a session as a state machine stepped by Update: phase_ decides which messages count, and
 * messages and time-outs move it on. During a match each pass first sends what this board did,
 * then handles incoming packets, then checks for silence and sends a ping that is due. The code
 * leans on ordered delivery: a top-out or TopOutSeen goes out before the final frame and Finished,
 * so the receiver has settled when those arrive. now_ is stamped once per Update and shared by the
 * steps of that pass.
 */
#include "net/session.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace velmora::net {

namespace {

// At most this many events are handled per update, so a flood cannot hold the frame.
constexpr int kEventsPerUpdate = 256;

// A change the opponent should see at once: anything but the camera turning.
bool Urgent(const rules::BoardView& view, const rules::BoardView& sent) {
  // Effects make a view urgent even when the rest equals the last one sent, since they are events
  // and not a state to compare.
  return view.effectCount > 0 || view.cells != sent.cells || view.deleteMark != sent.deleteMark ||
         !(view.piece == sent.piece) ||
         std::memcmp(view.queue, sent.queue, sizeof view.queue) != 0 || view.level != sent.level ||
         view.chainCount != sent.chainCount || view.chainDeleted != sent.chainDeleted ||
         view.pendingJama != sent.pendingJama || view.jamaFalling != sent.jamaFalling;
}

}  // namespace

uint32_t SessionClockMs() {
  using namespace std::chrono;
  // The cast drops the high bits, so the stamp wraps after about 49.7 days. Unsigned differences
  // survive that: now 5 less last 4294967290 gives 11 ms.
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Session::Session(Transport& transport, GameSide& game, bool host)
    : transport_(transport), game_(game), host_(host) {}

void Session::Update(uint32_t nowMs) {
  now_ = nowMs;
  if (!started_) {
    started_ = true;
    // Without these first stamps the intervals would count from zero, and a guest could time out
    // on its first pass.
    lastReceived_ = lastPing_ = lastFrame_ = lastKeyframe_ = nowMs;
  }
  if (phase_ == Phase::Ended) return;
  // This board's events go first: a top-out that happened before the opponent's top-out is
  // handled here is sent as one, so both sides settle on the same two times.
  if (phase_ == Phase::Playing) SendLocal();

  Transport::Event event;
  for (int n = 0; n < kEventsPerUpdate && phase_ != Phase::Ended && transport_.Poll(event); ++n) {
    switch (event.type) {
      case Transport::EventType::Connected:
        // Handle may already have said hello if a message overtook this event; the phase check
        // keeps a second Hello from being sent.
        if (phase_ == Phase::Connecting) SayHello();
        break;
      case Transport::EventType::Received:
        lastReceived_ = now_;
        stats_.bytesReceived += event.bytes.size();
        Handle(event.bytes);
        break;
      case Transport::EventType::Disconnected:
        if (phase_ == Phase::Connecting && host_) break;  // a guest that gave up; wait on
        // A Leave during a match keeps the session in Over, so the disconnect that follows must
        // still be told apart from a lost line.
        End(opponentLeft_                 ? "OPPONENT LEFT"
            : phase_ == Phase::Connecting ? "NO ANSWER FROM THE HOST"
                                          : kConnectionLost);
        break;
    }
  }
  if (phase_ == Phase::Ended) return;
  if (phase_ == Phase::Connecting) {
    // Nothing has arrived yet, so a guest's wait counts from its first Update. A host waits for a
    // guest without limit.
    if (!host_ && now_ - lastReceived_ > kTimeoutMs) End("NO ANSWER FROM THE HOST");
    return;
  }
  if (now_ - lastReceived_ > kTimeoutMs) return End(kConnectionLost);
  if (now_ - lastPing_ >= kPingIntervalMs) {
    lastPing_ = now_;
    Message ping{.type = MessageType::Ping};
    ping.stamp = now_;
    Send(ping);
  }
}

void Session::HostStart(const MatchSettings& settings) {
  if (!host_ || (phase_ != Phase::Lobby && phase_ != Phase::Over) || opponentLeft_) return;
  Message start{.type = MessageType::Start};
  // match_ + 1 is the number HandleStart expects; a guest refuses a repeated or skipped start.
  start.match = match_ + 1;
  start.gameLevel = settings.gameLevel;
  start.hostJamaRate = settings.hostJamaRate;
  start.guestJamaRate = settings.guestJamaRate;
  start.speed = settings.speed;
  Send(start);
  match_ = start.match;
  BeginMatch(settings);
}

void Session::WantRematch() {
  if (phase_ != Phase::Over || opponentLeft_ || ready_) return;
  ready_ = true;
  Send(Message{.type = MessageType::Ready});
  // The host starts the rematch on whichever wish comes second: here when the guest's came first,
  // in Handle when its own did. A guest just waits for Start.
  if (host_ && peerReady_) HostStart(settings_);
}

void Session::Leave() {
  if (phase_ == Phase::Ended) return;
  if (phase_ == Phase::Playing) game_.Freeze();
  if (phase_ != Phase::Connecting) Send(Message{.type = MessageType::Leave});
  End("YOU LEFT");
}

void Session::SayHello() {
  phase_ = Phase::Handshake;
  // A host may have waited minutes for its guest; without this restart the silence check later in
  // the same Update could end the session at once.
  lastReceived_ = now_;
  Message hello{.type = MessageType::Hello};
  hello.protocol = kProtocolVersion;
  hello.version = GameVersion();
  Send(hello);
}

void Session::Send(const Message& message) {
  std::vector<uint8_t> bytes;
  EncodeMessage(message, bytes);
  stats_.bytesSent += bytes.size();
  transport_.Send(bytes);
}

void Session::SendView(const rules::BoardView& view, bool keyframe) {
  Message board{.type = MessageType::Board};
  // The first frame of a match has no earlier one to build on, and lastSent_ may still hold the
  // previous match's view.
  keyframe = keyframe || !haveSent_;
  rules::EncodeFrame(keyframe ? nullptr : &lastSent_, view, ++frameSequence_, board.frame);
  Send(board);
  lastSent_ = view;
  haveSent_ = true;
  lastFrame_ = now_;
  if (keyframe) lastKeyframe_ = now_;
  ++stats_.framesSent;
}

void Session::SendLocal() {
  LocalEvents events;
  game_.Poll(events, true);
  if (events.view) {
    const rules::BoardView& view = *events.view;
    const bool keyframe = rules::KeyFrameDue(now_ - lastKeyframe_);
    const bool turned = std::memcmp(view.camera, lastSent_.camera, sizeof view.camera) != 0;
    const rules::BoardChange change = Urgent(view, lastSent_) ? rules::BoardChange::Drawn
                                      : turned                ? rules::BoardChange::CameraOnly
                                                              : rules::BoardChange::None;
    // A view held back leaves lastSent_ alone, so its differences are still found on a later pass.
    if (!haveSent_ || keyframe || rules::WorthAFrame(change, now_ - lastFrame_)) {
      SendView(view, keyframe);
    }
  }
  for (int32_t amount : events.jama) {
    Message jama{.type = MessageType::Jama};
    jama.batch = ++jamaOut_;
    jama.amount = amount;
    Send(jama);
    ++stats_.jamaBatchesSent;
    stats_.jamaBlocksSent += amount;
  }
  if (events.topOut && !myTopOut_) {
    myTopOut_ = events.topOut;
    Message top{.type = MessageType::TopOut};
    top.matchMs = *myTopOut_;
    Send(top);
  }
}

void Session::Handle(const std::vector<uint8_t>& bytes) {
  Message m;
  if (!DecodeMessage(bytes, m)) return Bad();
  // The peer's first message can come before this side's own connected event.
  if (phase_ == Phase::Connecting) SayHello();
  const bool inMatch = phase_ == Phase::Playing;
  switch (m.type) {
    case MessageType::Hello:
      return HandleHello(m);
    case MessageType::Start:
      return HandleStart(m);
    case MessageType::Board:
      // Frames count after the end too, because the opponent's final board arrives once this side
      // may already be in Over.
      if (!inMatch && phase_ != Phase::Over) return;
      if (rules::ApplyFrame(m.frame, remote_) != rules::WireError::None) return Bad();
      game_.ShowRemote(remote_.view);
      return;
    case MessageType::Jama:
      if (!inMatch && phase_ != Phase::Over) return;
      // With jamaIn_ at 4 only batch 5 passes; 4 or 6 is refused and jamaIn_ stays 4.
      if (m.batch != jamaIn_ + 1) return Bad();  // repeated or skipped: never counted twice
      jamaIn_ = m.batch;
      ++stats_.jamaBatchesReceived;
      stats_.jamaBlocksReceived += m.amount;
      if (inMatch && !myTopOut_) game_.AddJama(m.amount);
      return;
    case MessageType::TopOut:
      if (!inMatch || peerTopOut_) return Bad();
      return HandleTopOut(m.matchMs);
    case MessageType::TopOutSeen:
      if (!inMatch || !myTopOut_) return Bad();
      return Settle(1);
    case MessageType::Finished:
      // The sender's deciding message came earlier on the same line, so this side is already in
      // Over.
      if (phase_ == Phase::Over) peerFinished_ = true;
      return;
    case MessageType::Ready:
      if (phase_ != Phase::Over) return;
      peerReady_ = true;
      if (host_ && ready_) HostStart(settings_);
      return;
    case MessageType::Leave:
      opponentLeft_ = true;
      if (inMatch) {
        Settle(0);
        // A peer that left sends no Finished, so it is marked here to let BothFinished become
        // true.
        peerFinished_ = true;
        return;
      }
      return End("OPPONENT LEFT");
    case MessageType::Ping: {
      Message pong{.type = MessageType::Pong};
      pong.stamp = m.stamp;
      return Send(pong);
    }
    case MessageType::Pong:
      // The stamp is this side's own clock come back, so the two clocks need not agree. A stamp
      // ahead of now_ wraps to a huge difference and is ignored.
      if (now_ - m.stamp <= kTimeoutMs) rttMs_ = now_ - m.stamp;
      return;
  }
}

void Session::HandleHello(const Message& m) {
  if (phase_ != Phase::Handshake) return Bad();
  if (m.protocol != kProtocolVersion || m.version != GameVersion()) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "VERSION MISMATCH: THIS GAME %s (PROTOCOL %u), OTHER GAME %s (PROTOCOL %u)",
                  GameVersion(), kProtocolVersion, m.version.c_str(), m.protocol);
    return End(text);
  }
  phase_ = Phase::Lobby;
}

void Session::HandleStart(const Message& m) {
  if (host_ || (phase_ != Phase::Lobby && phase_ != Phase::Over) || m.match != match_ + 1) {
    return Bad();
  }
  match_ = m.match;
  BeginMatch(MatchSettings{m.gameLevel, m.hostJamaRate, m.guestJamaRate, m.speed});
}

void Session::HandleTopOut(uint32_t peerMs) {
  peerTopOut_ = peerMs;
  if (!myTopOut_) {
    // Freeze also hands over a top-out that happened after SendLocal's poll in this pass, which
    // would otherwise be mistaken for a board still playing.
    const std::optional<uint32_t> mine = game_.Freeze();
    if (!mine) {
      Send(Message{.type = MessageType::TopOutSeen});
      return Settle(0);
    }
    // This board topped out too before it heard of the other's: both times count.
    myTopOut_ = mine;
    Message top{.type = MessageType::TopOut};
    top.matchMs = *mine;
    Send(top);
  }
  // With mine at 61000 and the peer's at 60500 this side wins (0); the peer compares the same
  // numbers swapped and gets 1.
  if (*myTopOut_ != *peerTopOut_) return Settle(*myTopOut_ < *peerTopOut_ ? 1 : 0);
  Settle(host_ ? 0 : 1);
}

// Batch and frame numbers restart on both machines, so each must pass through here before the
// other's first frame or batch; Start being sent first ensures that for the guest. The bad message
// count restarts too, while match_ carries on.
void Session::BeginMatch(const MatchSettings& settings) {
  settings_ = settings;
  jamaOut_ = jamaIn_ = 0;
  myTopOut_.reset();
  peerTopOut_.reset();
  winner_ = -1;
  finishedSent_ = peerFinished_ = false;
  ready_ = peerReady_ = false;
  remote_ = rules::BoardStream{};
  haveSent_ = false;
  frameSequence_ = 0;
  stats_ = SessionStats{};
  phase_ = Phase::Playing;
  game_.StartMatch(settings, host_);
}

void Session::Settle(int32_t winner) {
  winner_ = winner;
  game_.EndMatch(winner);
  // The board is final now: its last view, then the word that nothing more follows.
  LocalEvents events;
  // Polled after EndMatch so that the view is the final board, and sent as a keyframe so that it
  // needs no earlier frame.
  game_.Poll(events, true);
  if (events.view) SendView(*events.view, true);
  Send(Message{.type = MessageType::Finished});
  finishedSent_ = true;
  phase_ = Phase::Over;
}

void Session::Bad() {
  ++stats_.badMessages;
  if (stats_.badMessages >= kBadMessageLimit) End("THE OTHER GAME SENT BAD DATA");
}

// The first reason stands: later calls return at once, and the transport is closed a single time.
// Closing with a flush lets a Leave just queued still go out.
void Session::End(const std::string& reason) {
  if (phase_ == Phase::Ended) return;
  if (phase_ == Phase::Playing) game_.Freeze();
  phase_ = Phase::Ended;
  endReason_ = reason;
  // A silent line is not waited on.
  transport_.Close(reason != std::string(kConnectionLost));
}

}  // namespace velmora::net
