#include "FormPaths.h"

#include "FileStream.h"
#include "Leftovers.h"
#include "NamePattern.h"
#include "VeskFindFile.h"

#include <algorithm>

#ifdef _WIN32
#include "WinPath.h"

#include <windows.h>
#else
#include <cerrno>
#include <sys/stat.h>
#endif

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

// The folder the finder walks for a folder argument (ending with the separator). On Windows
// it is the extended path, so that folders deep below it stay within reach.
std::string WalkedFolder(const std::string& folder) {
#ifdef _WIN32
    std::string walked = NarrowPath(ExtendedPath(WidenPath(folder)));
    if (!walked.empty() && !EndsWithSeparator(walked)) walked += Separator;
    return walked;
#else
    return folder;
#endif
}

// Whether a path named on the command line is walked as a folder. A path whose attributes
// cannot be read, for any reason but access, is taken as a file, whose opening then says why:
// a failing disk or share must never pass for an empty folder.
bool WalkedAsFolder(const std::string& given) {
#ifdef _WIN32
    return DirectoryExists(WalkedFolder(given));
#else
    struct stat st;
    if (::stat(given.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    return errno == EACCES;
#endif
}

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
                                         std::vector<TPathError>& errors,
                                         std::vector<TPathError>& warnings) {
    const std::vector<std::string> patterns = SplitMask(mask);
    std::vector<TNamePattern> tests;
    for (const std::string& pattern : patterns)
        tests.emplace_back(pattern);
    const TLeftovers leftovers([&tests](const std::string& name) {
        return std::any_of(tests.begin(), tests.end(),
                           [&name](const TNamePattern& t) { return t.Matches(name); });
    });
    std::vector<std::string> files;
    TVeskFindFile finder;
    finder.SetRecursive(recursive);
    finder.SetFollowLinks(followLinks);
    finder.SetThreadSafe(true);
    finder.SetNamesOnly(true);
    // Found files are shown under the folder as given, not as walked.
    std::string shownRoot, walkedRoot;
    const auto shown = [&](std::string path) {
        if (path.rfind(walkedRoot, 0) == 0) path = shownRoot + path.substr(walkedRoot.size());
        return path;
    };
    finder.OnError = [&](TVeskFindFile&, std::string path, int error) {
        errors.push_back({shown(std::move(path)), SystemErrorText(error)});
    };
    // A folder's files come one after the other, before its sub-folders': they are sorted
    // together, so that forms, their backups and their temporary files are told apart.
    std::string folder;
    std::vector<std::string> names;
    const auto sortFolder = [&] {
        if (!names.empty()) leftovers.SortFolder(folder, names, files, errors, warnings);
        names.clear();
    };
    finder.OnFileFound = [&](TVeskFindFile&, std::string path, const TSearchRec& rec) {
        if (!leftovers.Wanted(rec.Name)) return;
        path = shown(std::move(path));
        if (path != folder) {
            sortFolder();
            folder = std::move(path);
        }
        names.push_back(rec.Name);
    };
    // One walk over every name that may be a form or what a conversion left beside one.
    const std::string& only = patterns.at(0);
    const std::string walked = patterns.size() > 1 ? "*" : (only.back() == '*' ? only : only + "*");
    for (const std::string& path : paths) {
        const std::string given = NativeSeparators(path);
        if (given.empty() || !WalkedAsFolder(given)) {
            if (leftovers.SortNamed(path, errors, warnings)) files.push_back(path);
            continue;
        }
        shownRoot = EndsWithSeparator(given) ? given : given + Separator;
        walkedRoot = WalkedFolder(shownRoot);
        // Files are collected before any is converted, so no folder changes while it is listed.
        finder.SetFileMasks({walkedRoot + walked});
        finder.Execute();
        sortFolder();
        folder.clear();
    }
    return files;
}

#ifdef _WIN32

std::wstring ExtendedPath(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) return path;
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (size == 0 || size >= full.size()) return path;
    full.resize(size);
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::filesystem::path PathFromUtf8(const std::string& path) {
    // Short paths stay as given, so that messages name them so. The limit leaves room for the
    // ".tmp" and ".bak" names made beside the file.
    constexpr std::size_t LongPath = MAX_PATH - 12 - 4;
    const std::wstring wide = WidenPath(path);
    const std::wstring extended = ExtendedPath(wide);
    // The prefix itself takes 4 characters.
    return extended != wide && extended.size() >= LongPath + 4 ? extended : wide;
}

#else

std::filesystem::path PathFromUtf8(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

#endif

} // namespace vesk
