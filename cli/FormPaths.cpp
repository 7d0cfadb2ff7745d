#include "FormPaths.h"

#include "NamePattern.h"
#include "VeskFindFile.h"

#include <algorithm>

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
constexpr char Separator = '\\';
#else
constexpr char Separator = '/';
#endif

} // namespace

std::vector<std::string> SplitMask(const std::string& mask) {
    std::vector<std::string> patterns;
    std::size_t start = 0;
    while (start <= mask.size()) {
        std::size_t end = mask.find(';', start);
        if (end == std::string::npos) end = mask.size();
        const std::size_t first = mask.find_first_not_of(' ', start);
        if (first < end) {
            const std::size_t last = mask.find_last_not_of(' ', end - 1);
            patterns.push_back(mask.substr(first, last + 1 - first));
        }
        start = end + 1;
    }
    return patterns;
}

std::vector<std::string> ExpandFormPaths(const std::vector<std::string>& paths, bool recursive,
                                         const std::string& mask) {
    const std::vector<std::string> patterns = SplitMask(mask);
    // Several patterns: one walk over every name, each tested against the patterns.
    std::vector<TNamePattern> tests;
    if (patterns.size() > 1) {
        for (const std::string& pattern : patterns)
            tests.emplace_back(pattern);
    }
    std::vector<std::string> files;
    TVeskFindFile finder;
    finder.SetRecursive(recursive);
    finder.SetThreadSafe(true);
    finder.OnFileFound = [&](TVeskFindFile&, std::string folder, const TSearchRec& rec) {
        if (tests.empty() || std::any_of(tests.begin(), tests.end(), [&](const TNamePattern& t) {
                return t.Matches(rec.Name);
            }))
            files.push_back(folder + rec.Name);
    };
    const std::string walked = tests.empty() ? patterns.at(0) : "*";
    for (const std::string& path : paths) {
        if (!DirectoryExists(path)) {
            files.push_back(path);
            continue;
        }
        // Files are collected before any is converted, so no folder changes while it is listed.
        const std::string folder = NativeSeparators(path);
        finder.SetFileMasks({(EndsWithSeparator(folder) ? folder : folder + Separator) + walked});
        finder.Execute();
    }
    return files;
}

std::filesystem::path PathFromUtf8(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

} // namespace vesk
