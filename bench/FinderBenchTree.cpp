/*
 * Builds a scratch tree of folders and files on disk when constructed and deletes it when
 * destroyed. All folders are made first, so that files can then be dropped into any of them at
 * random. The generator's fixed seed repeats the same layout for the same arguments.
 */
#include "FinderBenchTree.h"

#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace vesk::bench {

TFinderBenchTree::TFinderBenchTree(int folders, int files, int formFiles, int maxDepth,
                                   const std::string& form)
    : FFormFiles(formFiles) {
    // mkdtemp overwrites the six X's in this buffer with the name it chose, so the string must be
    // writable.
    std::string tmpl = (fs::temp_directory_path() / "vesk-bench-tree-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make the scratch folder");
    // The trailing slash matters: paths below are joined by plain concatenation.
    FRoot = tmpl + "/";

    // Folders hang off a random earlier folder that is not yet at the deepest level, so the
    // tree is both wide and deep. The root counts as one of the folders.
    std::mt19937 rng(20240305);
    // Both vectors are indexed by folder number, with the root as 0.
    std::vector<std::string> paths{FRoot};
    std::vector<int> depth{0};
    std::vector<std::size_t> canNest{0}; // folders that may still take sub-folders
    for (int i = 1; i < folders; ++i) {
        const std::size_t parent =
            canNest[std::uniform_int_distribution<std::size_t>(0, canNest.size() - 1)(rng)];
        const std::string path = paths[parent] + "Folder" + std::to_string(i) + "/";
        fs::create_directory(path);
        paths.push_back(path);
        depth.push_back(depth[parent] + 1);
        // With maxDepth 6, a folder at level 5 may take sub-folders and one at level 6 may not.
        // The root is never removed, so the list cannot run empty.
        if (depth.back() < maxDepth) canNest.push_back(static_cast<std::size_t>(i));
    }

    static const char* const otherExtensions[] = {".pas", ".dcu",   ".txt",
                                                  ".res", ".dproj", ".~dfm"};
    std::uniform_int_distribution<std::size_t> pickFolder(0, static_cast<std::size_t>(folders) - 1);
    // The number in each name keeps names unique within a folder. Forms 0, 7, 14 and so on get the
    // upper-case extension, which only a match ignoring case finds, while ".~dfm" is a near miss.
    for (int i = 0; i < files; ++i) {
        std::string name = "unit" + std::to_string(i);
        if (i < formFiles)
            name += (i % 7 == 0) ? ".DFM" : ".dfm";
        else
            name += otherExtensions[i % 6];
        const std::string path = paths[pickFolder(rng)] + name;
        const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error("cannot create " + path);
        // A few bytes so that sizes differ.
        const std::string body = i < formFiles && !form.empty()
                                     ? form
                                     : std::string(static_cast<std::size_t>(i % 17), 'x');
        if (!body.empty() && write(fd, body.data(), body.size()) < 0) {
            close(fd);
            throw std::runtime_error("cannot write " + path);
        }
        close(fd);
    }
}

TFinderBenchTree::~TFinderBenchTree() {
    // The error code keeps a failed removal from throwing out of the destructor, which would end
    // the program.
    std::error_code ec;
    fs::remove_all(FRoot, ec);
}

} // namespace vesk::bench
