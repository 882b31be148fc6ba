/*
 * Defines the shared online status and registers a callback restoring its defaults.
 */
#include "net/online_status.h"

#include "platform/program_state.h"

namespace velmora::net {

OnlineStatus gOnlineStatus;

namespace {
const platform::ProgramStateReset kReset([] { gOnlineStatus = OnlineStatus{}; });
}  // namespace

}  // namespace velmora::net
