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

// Windows takes '/' for '\\' too, the finder only its own separator.
std::string NativeSeparators(std::string path) {
#ifdef _WIN32
    for (char& c : path)
        if (c == '/') c = '\\';
#endif
    return path;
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
        const std::string folder = NativeSeparators(path);
        finder.SetFileMasks(
            {EndsWithSeparator(folder) ? folder + (FormMask + 1) : folder + FormMask});
        finder.Execute();
    }
    return files;
}

std::filesystem::path PathFromUtf8(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

} // namespace vesk
