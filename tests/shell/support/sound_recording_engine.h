// An audio engine that plays nothing and writes down every call, one line each, so that tests
// can see which sound the game started when. Files "exist" when the test lists them.
#pragma once

#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio_engine.h"

namespace velmora::testing {

class RecordingEngine final : public platform::AudioEngine {
 public:
  // Shared with the test, which keeps reading it after the player owns the engine.
  struct Log {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::map<std::string, int64_t> files;  // path -> segment length in music time
    platform::OpenResult openResult = platform::OpenResult::kOk;

    std::vector<std::string> Take() {
      std::lock_guard lock(mutex);
      return std::exchange(calls, {});
    }
  };

  explicit RecordingEngine(Log& log) : log_(log) {}

  platform::OpenResult Open() override {
    Write("open");
    return log_.openResult;
  }
  platform::SegmentHandle LoadSegment(const std::string& path) override {
    std::lock_guard lock(log_.mutex);
    log_.calls.push_back("load " + path);
    auto it = log_.files.find(path);
    if (it == log_.files.end()) return -1;
    lengths_.push_back(it->second);
    return static_cast<platform::SegmentHandle>(lengths_.size() - 1);
  }
  int64_t SegmentLength(platform::SegmentHandle s) const override {
    return s >= 0 && s < static_cast<int>(lengths_.size()) ? lengths_[s] : 0;
  }
  void SetRepeats(platform::SegmentHandle s, platform::Repeats r) override {
    Write("repeats " + std::to_string(s) + (r == platform::Repeats::kOnce ? " once" : " forever"));
  }
  void SetLoop(platform::SegmentHandle s, const platform::SegmentLoop& l) override {
    Write("loop " + std::to_string(s) + " start " + std::to_string(l.startPoint) + " from " +
          std::to_string(l.loopStart) + " to " + std::to_string(l.loopEnd));
  }
  void PlayPrimary(platform::SegmentHandle s) override { Write("music " + std::to_string(s)); }
  void PlaySecondary(platform::SegmentHandle s) override { Write("effect " + std::to_string(s)); }
  void StopPrimary() override { Write("stop"); }
  void SetMasterTempo(float factor) override {
    std::ostringstream text;
    text << "tempo " << factor;
    Write(text.str());
  }
  void SetGains(float music, float effects) override {
    std::ostringstream text;
    text << "gains " << music << " " << effects;
    Write(text.str());
  }
  void Close() override { Write("close"); }

 private:
  void Write(std::string line) {
    std::lock_guard lock(log_.mutex);
    log_.calls.push_back(std::move(line));
  }
  Log& log_;
  std::vector<int64_t> lengths_;
};

}  // namespace velmora::testing
