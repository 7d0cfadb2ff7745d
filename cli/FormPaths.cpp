#include "FormPaths.h"

#include "VeskFindFile.h"

namespace vesk {

namespace {

bool EndsWithSeparator(const std::string& path) {
#ifdef _WIN32
    return path.back() == '\\' || path.back() == '/' || path.back() == ':';
#else
    return path.back() == '/';
#endif
}

#ifdef _WIN32
constexpr const char* FormMask = "\\*.dfm";
#else
constexpr const char* FormMask = "/*.dfm";
#endif

} // namespace

std::vector<std::string> ExpandFormPaths(const std::vector<std::string>& paths, bool recursive) {
    std::vector<std::string> files;
    TVeskFindFile finder;
    finder.SetRecursive(recursive);
    finder.SetThreadSafe(true);
    finder.OnFileFound = [&files](TVeskFindFile&, std::string folder, const TSearchRec& rec) {
        files.push_back(folder + rec.Name);
    };
    for (const std::string& path : paths) {
        if (!DirectoryExists(path)) {
            files.push_back(path);
            continue;
        }
        // Files are collected before any is converted, so no folder changes while it is listed.
        finder.SetFileMasks({EndsWithSeparator(path) ? path + (FormMask + 1) : path + FormMask});
        finder.Execute();
    }
    return files;
}

} // namespace vesk
