#include "TempTree.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vesk::test {

TempTree::TempTree() {
    std::string tmpl = (fs::temp_directory_path() / "vesk-finder-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    FRoot = tmpl + "/";
}

TempTree::~TempTree() {
    std::error_code ec;
    // Give back permissions a test may have taken away, so the folder can be removed.
    for (auto it = fs::recursive_directory_iterator(FRoot, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(FRoot, ec);
}

void TempTree::File(const std::string& rel, const std::string& content) const {
    const fs::path p = FRoot + rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

void TempTree::Folder(const std::string& rel) const {
    fs::create_directories(FRoot + rel);
}

void TempTree::Link(const std::string& rel, const std::string& target) const {
    const fs::path p = FRoot + rel;
    fs::create_directories(p.parent_path());
    fs::create_symlink(target, p);
}

void TempTree::Fifo(const std::string& rel) const {
    const fs::path p = FRoot + rel;
    fs::create_directories(p.parent_path());
    if (mkfifo(p.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
}

} // namespace vesk::test
