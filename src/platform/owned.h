// How a layer reaches the records it keeps for the game that is running.
//
// Each layer keeps its share of the game in one records struct (rules::Records, menus::Records,
// ...). The game that owns them (shell::Game, made by the entry point; a test's fixture; a tool's
// match) holds each in an Owned<Records>, which installs it for as long as it lives, and the
// layer's code reaches it through Installed<Records>::Get() behind the layer's accessors
// (rules::Match(), menus::Screens(), ...). An Owned made while another of the same records is
// installed stands in front of it and puts it back when it goes, so a test or a tool can start a
// fresh game inside another.
//
// Main thread only: the records are made, installed, read and dropped on the game's thread.
#pragma once

#include <memory>
#include <optional>

namespace velmora::platform {

// Ends the program with a line on stderr: code asked for records that no game has installed.
[[noreturn]] void NoRecordsInstalled(const char* layer);

template <typename Records>
class Owned;

template <typename Records>
class Installed {
 public:
  static Records& Get() {
    if (current_ == nullptr) NoRecordsInstalled(Records::kLayer);
    return *current_;
  }
  // Makes the installed records afresh in place, as at program start, whoever owns them: for the
  // headless match harness, which plays match after match in one game and starts each as the
  // program starts.
  static void Renew() {
    Records* records = &Get();
    std::destroy_at(records);
    std::construct_at(records);
  }

 private:
  friend class Owned<Records>;
  static inline Records* current_ = nullptr;
};

template <typename Records>
class Owned {
 public:
  Owned() : previous_(Installed<Records>::current_) {
    records_.emplace();
    Installed<Records>::current_ = &*records_;
  }
  // The records go while they are still the installed ones (what they hold may reach its own
  // layer's on the way out); then the ones this stood in front of come back.
  ~Owned() {
    records_.reset();
    Installed<Records>::current_ = previous_;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Records& operator*() { return *records_; }
  Records* operator->() { return &*records_; }

 private:
  std::optional<Records> records_;
  Records* previous_;
};

// Several layers' records at once, made in the order given (lowest layer first) and dropped in
// the other: what a test, a tool or a layer's own share of the game owns (rules::OwnedGame, ...).
template <typename... Records>
class OwnedRecords;

template <>
class OwnedRecords<> {};

template <typename First, typename... Rest>
class OwnedRecords<First, Rest...> {
 public:
  First& Get() { return *first_; }

 private:
  Owned<First> first_;
  OwnedRecords<Rest...> rest_;
};

}  // namespace velmora::platform
