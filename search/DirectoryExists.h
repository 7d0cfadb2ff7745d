// Whether a path names an existing folder: the folder test of the finder and the windows.
#pragma once
#include <string>

namespace vesk {

// Whether path names an existing folder, links followed. A path fails only when it is empty or
// when the platform says it does not exist or cannot name anything; any other failure to read
// its attributes (access denied, for one) counts as an existing folder.
bool DirectoryExists(const std::string& path);

} // namespace vesk
