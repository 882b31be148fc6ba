#include "platform/quit_signals.h"

#include <atomic>
#include <csignal>

namespace velmora::platform {

namespace {

// Set by the signal handler, read by the loop: the only thing a signal does.
std::atomic<bool> gSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnQuitSignal(int) { gSignalled.store(true); }

}  // namespace

void CatchQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool TakeQuitSignal() { return gSignalled.exchange(false); }

}  // namespace velmora::platform
