#include "Folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vesk {

TFolder::~TFolder() {
    if (FFd >= 0) close(FFd);
}

TFolder::TFolder(TFolder&& other) noexcept : FFd(std::exchange(other.FFd, -1)), FId(other.FId) {}

TFolder& TFolder::operator=(TFolder&& other) noexcept {
    if (this != &other) {
        if (FFd >= 0) close(FFd);
        FFd = std::exchange(other.FFd, -1);
        FId = other.FId;
    }
    return *this;
}

bool TFolder::IsOpen() const {
    return FFd >= 0;
}

TFolder TFolder::Open(const std::string& path) {
    TFolder f;
    f.FFd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (f.FFd >= 0 && fstat(f.FFd, &st) == 0) f.FId = {st.st_dev, st.st_ino};
    return f;
}

TFolder TFolder::OpenChild(const std::string& name) const {
    TFolder f;
    if (FFd < 0) return f;
    f.FFd = openat(FFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (f.FFd >= 0 && fstat(f.FFd, &st) == 0) f.FId = {st.st_dev, st.st_ino};
    return f;
}

} // namespace vesk
