/*
 * Each accessor looks up the installed Records on every call and returns a reference into it, so
 * writes change the running game's state.
 */
#include "rules/records.h"

namespace velmora::rules {

MatchState& Match() { return TheRecords().match; }
Settings& Config() { return TheRecords().settings; }
std::atomic<int32_t>& AppScreen() { return TheRecords().appScreen; }
SoundIds& Sounds() { return TheRecords().sounds; }
RankingTable& RankTable() { return TheRecords().ranking; }
int32_t& RankInIndex() { return TheRecords().rankInIndex; }

}  // namespace velmora::rules

namespace velmora::net {

// The net layer's status is stored in the rules Records, so it lives exactly as long as they do.
OnlineStatus& Online() { return rules::TheRecords().online; }

}  // namespace velmora::net
