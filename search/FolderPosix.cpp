#include "Folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vesk {

TFolder::~TFolder() {
    if (FFd >= 0) close(FFd);
}

TFolder::TFolder(TFolder&& other) noexcept
    : FFd(std::exchange(other.FFd, -1)), FListing(std::move(other.FListing)), FId(other.FId),
      FError(other.FError) {}

TFolder& TFolder::operator=(TFolder&& other) noexcept {
    if (this != &other) {
        if (FFd >= 0) close(FFd);
        FFd = std::exchange(other.FFd, -1);
        FListing = std::move(other.FListing);
        FId = other.FId;
        FError = other.FError;
    }
    return *this;
}

bool TFolder::IsOpen() const {
    return FFd >= 0;
}

TFolder TFolder::Open(const std::string& path) {
    TFolder f;
    f.FFd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (f.FFd < 0) f.FError = errno;
    struct stat st;
    if (f.FFd >= 0 && fstat(f.FFd, &st) == 0) f.FId = {st.st_dev, st.st_ino};
    return f;
}

TFolder TFolder::OpenChild(const std::string& name, bool followLinks) const {
    TFolder f;
    if (FFd < 0) return f;
    f.FFd = openat(FFd, name.c_str(),
                   O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    // O_NOFOLLOW meets a link with ELOOP, or ENOTDIR as O_DIRECTORY is checked first.
    if (f.FFd < 0) f.FError = followLinks || (errno != ELOOP && errno != ENOTDIR) ? errno : 0;
    struct stat st;
    if (f.FFd >= 0 && fstat(f.FFd, &st) == 0) f.FId = {st.st_dev, st.st_ino};
    return f;
}

} // namespace vesk
