/*
 * One stat call decides, so a link to a folder counts and a regular file does not.
 */
#include "DirectoryExists.h"

#include <cerrno>
#include <sys/stat.h>

namespace vesk {

bool DirectoryExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG;
    return S_ISDIR(st.st_mode);
}

} // namespace vesk
