/*
 * Finds the line in git's attribute files that makes a checkout convert a file's line ends.
 * EolConversion makes the file's path absolute, gathers the attribute files from the working
 * tree's top down to its folder, then applies their matching rules in order, so that later ones
 * override earlier ones. Attribute files and folders are cached in maps whose entries point into
 * one another; entries are added but not removed, which keeps those pointers good. The maps have
 * no lock, and a file already read is not read again.
 */
#include "GitAttributes.h"

#include "Exceptions.h"
#include "FileStream.h"

#include <memory>
#include <sstream>

namespace vesk {

namespace fs = std::filesystem;

namespace {

// An attribute file's text, or nothing: only a regular file is read (a FIFO or device of that
// name would hang or never end the walk), and one larger than git itself reads counts as none.
std::string ReadAttributeFile(const fs::path& file) {
    constexpr std::size_t Limit = 100 * 1024 * 1024;
    std::unique_ptr<TFileStream> stream;
    try {
        stream = std::make_unique<TFileStream>(file, TFileMode::fmOpenRead);
    } catch (const EFOpenError&) {
        return {};
    }
    std::string text;
    char buffer[16384];
    while (const std::size_t got = stream->Read(buffer, sizeof buffer)) {
        // Going over the limit gives up the whole text: no rule from the part already read
        // applies.
        if (text.size() + got > Limit) return {};
        text.append(buffer, got);
    }
    return text;
}

bool Exists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// A bracket expression at p ("[a-z]", "[!0-9]"); moves p past it. False when t does not match
// or the expression is not closed.
bool MatchClass(const char*& p, char t) {
    const char* q = p + 1;
    const bool negated = *q == '!' || *q == '^';
    if (negated) ++q;
    bool matched = false;
    bool first = true;
    // A ']' right after the opening or the negation is a member, not the end: "[]a]" matches ']'
    // or 'a'.
    for (; *q && (first || *q != ']'); ++q, first = false) {
        if (q[1] == '-' && q[2] && q[2] != ']') {
            if (t >= q[0] && t <= q[2]) matched = true;
            q += 2;
        } else if (*q == t) {
            matched = true;
        }
    }
    if (*q != ']') return false;
    // p stops on the ']' itself, since the loop in Wildmatch steps over it.
    p = q;
    return matched != negated && t != '/';
}

// Matches the whole of t against p, calling itself for what follows a star. start stays the
// beginning of the whole pattern, so that p[-1] is read only when a character stands before p.
bool Wildmatch(const char* start, const char* p, const char* t) {
    for (; *p; ++p, ++t) {
        switch (*p) {
        case '?':
            if (!*t || *t == '/') return false;
            break;
        case '[':
            if (!*t || !MatchClass(p, *t)) return false;
            break;
        case '*': {
            const bool atNameStart = p == start || p[-1] == '/';
            if (p[1] == '*' && atNameStart && (p[2] == '/' || p[2] == 0)) {
                if (p[2] == 0) return true; // "**" at the end: everything below
                // "**/": no folder or any number of them.
                for (const char* s = t;;) {
                    if (Wildmatch(start, p + 3, s)) return true;
                    while (*s && *s != '/')
                        ++s;
                    if (!*s++) return false;
                }
            }
            const char* q = p;
            while (*q == '*')
                ++q;
            for (const char* s = t;; ++s) {
                if (Wildmatch(start, q, s)) return true;
                if (!*s || *s == '/') return false;
            }
        }
        case '\\':
            if (p[1]) ++p;
            [[fallthrough]];
        default:
            if (*t != *p) return false;
        }
    }
    return *t == 0;
}

// The value an attribute line gives "text" or "eol", if any: "set", "unset", "unspecified" or
// the value after "=".
void Apply(const std::string& attribute, std::optional<std::string>& text,
           std::optional<std::string>& eol) {
    if (attribute == "binary" || attribute == "-text" || attribute == "-crlf") {
        text = "unset";
    } else if (attribute == "text" || attribute == "crlf") {
        text = "set";
    } else if (attribute == "!text" || attribute == "!crlf") {
        text = "unspecified";
    } else if (attribute.rfind("text=", 0) == 0) {
        // For "text=auto" this is "auto", neither "set" nor "unspecified", so EolConversion
        // returns nothing even when eol has a value.
        text = attribute.substr(5);
    } else if (attribute == "crlf=input") {
        eol = "lf";
    } else if (attribute.rfind("eol=", 0) == 0) {
        eol = attribute.substr(4);
    } else if (attribute == "-eol" || attribute == "!eol") {
        eol.reset();
    }
}

} // namespace

bool TGitAttributes::Matches(const std::string& pattern, const std::string& relativePath) {
    std::string p = pattern;
    if (p.empty() || p.back() == '/') return false; // folders only: never a file
    if (p.find('/') == std::string::npos) {
        const std::size_t slash = relativePath.rfind('/');
        const std::string name =
            slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
        return Wildmatch(p.c_str(), p.c_str(), name.c_str());
    }
    // The slash has already kept the pattern out of the name-only branch. Relative paths do not
    // begin with one, so it goes: "/a.dfm" matches "a.dfm" but not "forms/a.dfm".
    if (p[0] == '/') p.erase(0, 1);
    return Wildmatch(p.c_str(), p.c_str(), relativePath.c_str());
}

const std::vector<TGitAttributes::TRule>& TGitAttributes::RulesOf(const fs::path& file) {
    const auto found = FFiles.find(file);
    if (found != FFiles.end()) return found->second;
    // Stored before reading, so a file that cannot be opened leaves an empty list and is not tried
    // again. A map keeps its elements in place as it grows, which lets TFolder hold pointers to
    // these lists.
    std::vector<TRule>& rules = FFiles[file];
    std::istringstream in(ReadAttributeFile(file));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        TRule rule{{}, {}, number, line};
        if (!(words >> rule.Pattern) || rule.Pattern[0] == '#' || rule.Pattern[0] == '"' ||
            rule.Pattern.rfind("[attr]", 0) == 0)
            continue;
        for (std::string attribute; words >> attribute;)
            rule.Attributes.push_back(attribute);
        rules.push_back(std::move(rule));
    }
    return rules;
}

fs::path TGitAttributes::Absolute(const fs::path& file, std::error_code& error) {
    if (file.is_absolute()) return file;
    // On Windows "C:a.dfm" and "\a.dfm" are not absolute, and the first depends on the current
    // folder of its drive, so the system resolves them.
    if (file.has_root_name() || file.has_root_directory()) return fs::absolute(file, error);
    if (FCurrent.empty()) FCurrent = fs::current_path(error);
    return FCurrent / file;
}

// Calls itself up to the nearest folder holding .git, or to the root, and caches each folder on
// the way, so that a sibling needs only its own checks. Only paths are collected here;
// PreparedFolder reads the files, for folders that are asked about.
TGitAttributes::TFolder& TGitAttributes::FolderOf(const fs::path& folder) {
    if (const auto found = FFolders.find(folder); found != FFolders.end()) return found->second;
    // The working tree's top holds .git; below it each folder adds its own attributes, and
    // info/attributes applies after all of them.
    TFolder here;
    const fs::path own = folder / ".gitattributes";
    if (Exists(folder / ".git")) {
        here.InTree = true;
        here.Top = folder;
        if (Exists(own)) here.AttributeFiles.push_back(own);
        const fs::path info = folder / ".git" / "info" / "attributes";
        if (Exists(info)) here.AttributeFiles.push_back(info);
    } else if (folder != folder.parent_path()) {
        const TFolder& parent = FolderOf(folder.parent_path());
        here.InTree = parent.InTree;
        here.Top = parent.Top;
        here.AttributeFiles = parent.AttributeFiles;
        if (here.InTree && Exists(own)) {
            const auto last = here.AttributeFiles.end();
            // info/attributes is the one file with another name and must stay last:
            // top/.gitattributes, info/attributes becomes top/.gitattributes, sub/.gitattributes,
            // info/attributes.
            const bool info = !here.AttributeFiles.empty() &&
                              here.AttributeFiles.back().filename() != ".gitattributes";
            here.AttributeFiles.insert(info ? last - 1 : last, own);
        }
    }
    return FFolders.emplace(folder, std::move(here)).first->second;
}

const TGitAttributes::TFolder& TGitAttributes::PreparedFolder(const fs::path& folder) {
    TFolder& here = FolderOf(folder);
    if (here.Prepared) return here;
    for (const fs::path& attributes : here.AttributeFiles) {
        // Patterns of info/attributes are relative to the top, like the top's .gitattributes.
        const fs::path base =
            attributes.filename() == ".gitattributes" ? attributes.parent_path() : here.Top;
        const std::u8string relative = folder.lexically_relative(base).generic_u8string();
        here.Relative.emplace_back(relative.begin(), relative.end());
        // With base /w, folder /w/a/b gives "a/b"; /w itself gives ".", which would turn the path
        // to match into "./name".
        if (here.Relative.back() == ".") here.Relative.back().clear();
        here.Rules.push_back(&RulesOf(attributes));
    }
    here.Prepared = true;
    return here;
}

std::optional<TEolConversion> TGitAttributes::EolConversion(const fs::path& file) {
    // A walk asks about many files of each folder: the folder as given is looked up first.
    const fs::path given = file.parent_path();
    auto known = FKnown.find(given.native());
    if (known == FKnown.end()) {
        std::error_code error;
        const fs::path absolute = Absolute(file, error).lexically_normal();
        if (error) return std::nullopt;
        known = FKnown.emplace(given.native(), &PreparedFolder(absolute.parent_path())).first;
    }
    const TFolder& folder = *known->second;
    if (!folder.InTree) return std::nullopt;
    const std::u8string name8 = file.filename().u8string();
    const std::string name(name8.begin(), name8.end());

    std::optional<std::string> text, eol;
    std::optional<TEolConversion> textLine, eolLine;
    for (std::size_t k = 0; k < folder.AttributeFiles.size(); ++k) {
        const std::string relative =
            folder.Relative[k].empty() ? name : folder.Relative[k] + '/' + name;
        for (const TRule& rule : *folder.Rules[k]) {
            if (!Matches(rule.Pattern, relative)) continue;
            for (const std::string& attribute : rule.Attributes) {
                const auto oldText = text;
                const auto oldEol = eol;
                Apply(attribute, text, eol);
                const TEolConversion here{folder.AttributeFiles[k], rule.Line, rule.Text};
                if (text != oldText) textLine = here;
                if (eol != oldEol) eolLine = here;
            }
        }
    }
    // text decides before eol: "-text eol=crlf" leaves text "unset" and gives nothing, while
    // "eol=crlf" alone gives its own line.
    if (text == "set") return textLine;
    if (eol && (!text || text == "unspecified")) return eolLine;
    return std::nullopt;
}

} // namespace vesk
