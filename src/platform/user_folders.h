// The user's folders as the system knows them: the home folder of the user database, and making
// the folders a file of the game goes into. The file places of the shell are worked out from these.
#pragma once

#include <string>

namespace velmora::platform {

// The home folder the user database gives for this user ("" when it has none).
std::string PasswdHome();

// Makes the folder that file is in, and any missing folders above it, readable by the user only
// (mode 0700, as the XDG rules ask for the folders they name). True when the folder exists
// afterwards; otherwise one line on stderr names it.
bool MakeFolderFor(const std::string& file);

}  // namespace velmora::platform
