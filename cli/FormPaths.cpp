#include "FormPaths.h"

#include "FileStream.h"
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
                                         const std::string& mask, bool followLinks,
                                         std::vector<TPathError>& errors) {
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
    finder.SetFollowLinks(followLinks);
    finder.SetThreadSafe(true);
    finder.OnError = [&errors](TVeskFindFile&, std::string path, int error) {
        errors.push_back({std::move(path), SystemErrorText(error)});
    };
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
        finder.SetFileMasks({(EndsWithSeparator(path) ? path : path + Separator) + walked});
        finder.Execute();
    }
    return files;
}

} // namespace vesk
