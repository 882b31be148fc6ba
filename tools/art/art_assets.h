// velmora-assets: writes every mesh and picture the game loads from data/.
#pragma once

#include <string>
#include <vector>

namespace velmora::tools::art {

// Writes all files into outDir (which must exist). Returns the names written, in order; a file
// that cannot be written is reported in failures and the rest are still made.
struct AssetReport {
  std::vector<std::string> written;
  std::vector<std::string> failures;
};
AssetReport GenerateAssets(const std::string& outDir);

}  // namespace velmora::tools::art
