// The game's one way of telling the player about a problem: one line on stderr, "velmora: "
// followed by the message, for a start-up that cannot go on as well as for a file, device or
// resource the game leaves out and plays on without.
//
// Any thread may call it: the line is formatted first and written with one call, so lines from
// two threads never interleave. The message is printf-formatted and carries no newline of its own.
#pragma once

namespace velmora::platform {

inline constexpr char kLogPrefix[] = "velmora: ";

void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace velmora::platform
