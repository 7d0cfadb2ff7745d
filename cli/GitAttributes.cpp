/*
 * Finds the attribute line that makes git convert a file's line ends. EolConversion climbs from
 * the file's folder to the one holding .git, then goes through the attributes files from the top
 * down. RulesOf parses each file once and keeps the result in FFiles, Matches selects the rules
 * for the path through Wildmatch, and Apply folds their attributes into two running values, text
 * and eol. The verdict is drawn only after the last file, since a later line can override an
 * earlier one.
 */
#include "GitAttributes.h"

#include <fstream>
#include <sstream>

namespace vesk {

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path) {
    std::error_code ignored;
    // The status of a link itself is taken, so a dangling link counts as existing; a path that
    // cannot be examined counts as missing.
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
    // A "]" right after the opening is an ordinary member, so "[]a]" matches "]" or "a".
    for (; *q && (first || *q != ']'); ++q, first = false) {
        if (q[1] == '-' && q[2] && q[2] != ']') {
            if (t >= q[0] && t <= q[2]) matched = true;
            q += 2;
        } else if (*q == t) {
            matched = true;
        }
    }
    if (*q != ']') return false;
    // Leaves p on the closing bracket; the caller's loop steps over it.
    p = q;
    return matched != negated && t != '/';
}

// Matches t against p as a whole. The start of the pattern is passed along through the recursion
// so that p[-1] is read only when a character precedes p.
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
            // Any other run of asterisks acts as one and stays within a name: the rest is tried at
            // each position up to and including the next "/" or the end. This case always returns,
            // so it never runs on into the next one.
            while (*q == '*')
                ++q;
            for (const char* s = t;; ++s) {
                if (Wildmatch(start, q, s)) return true;
                if (!*s || *s == '/') return false;
            }
        }
        case '\\':
            // The character after a backslash is compared literally; a backslash ending the
            // pattern stands for itself.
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
        // "text=auto" is stored as "auto", which EolConversion takes neither as set nor as
        // unspecified, so it yields no conversion.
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
    // Without a "/", only the last name counts: "*.dfm" is tested against "a.dfm" for "sub/a.dfm".
    if (p.find('/') == std::string::npos) {
        const std::size_t slash = relativePath.rfind('/');
        const std::string name =
            slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
        return Wildmatch(p.c_str(), p.c_str(), name.c_str());
    }
    if (p[0] == '/') p.erase(0, 1);
    return Wildmatch(p.c_str(), p.c_str(), relativePath.c_str());
}

const std::vector<TGitAttributes::TRule>& TGitAttributes::RulesOf(const fs::path& file) {
    const auto found = FFiles.find(file);
    if (found != FFiles.end()) return found->second;
    // The entry is made before reading, so a file that cannot be opened is remembered as having no
    // rules. References into the map stay valid when later entries are added.
    std::vector<TRule>& rules = FFiles[file];
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        TRule rule{{}, {}, number, line};
        // Blank lines, comments, quoted patterns and macro definitions give no rule, but number
        // still counts them.
        if (!(words >> rule.Pattern) || rule.Pattern[0] == '#' || rule.Pattern[0] == '"' ||
            rule.Pattern.rfind("[attr]", 0) == 0)
            continue;
        for (std::string attribute; words >> attribute;)
            rule.Attributes.push_back(attribute);
        rules.push_back(std::move(rule));
    }
    return rules;
}

std::optional<TEolConversion> TGitAttributes::EolConversion(const fs::path& file) {
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error).lexically_normal();
    if (error) return std::nullopt;
    // The folders from the file's own up to the working tree's top.
    std::vector<fs::path> folders;
    fs::path top;
    for (fs::path folder = absolute.parent_path();; folder = folder.parent_path()) {
        folders.push_back(folder);
        if (Exists(folder / ".git")) {
            top = folder;
            break;
        }
        // A root folder is its own parent: the climb ends with no working tree found.
        if (folder == folder.parent_path()) return std::nullopt;
    }
    std::vector<fs::path> attributeFiles;
    // Reversed so that the top's file comes first and deeper folders override it.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        attributeFiles.push_back(*it / ".gitattributes");
    attributeFiles.push_back(top / ".git" / "info" / "attributes");

    std::optional<std::string> text, eol;
    std::optional<TEolConversion> textLine, eolLine;
    for (const fs::path& attributes : attributeFiles) {
        if (!Exists(attributes)) continue;
        // Patterns of info/attributes are relative to the top, like the top's .gitattributes.
        const fs::path base =
            attributes.filename() == ".gitattributes" ? attributes.parent_path() : top;
        const std::u8string relative8 = absolute.lexically_relative(base).generic_u8string();
        const std::string relative(relative8.begin(), relative8.end());
        for (const TRule& rule : RulesOf(attributes)) {
            if (!Matches(rule.Pattern, relative)) continue;
            for (const std::string& attribute : rule.Attributes) {
                const auto oldText = text;
                const auto oldEol = eol;
                Apply(attribute, text, eol);
                const TEolConversion here{attributes, rule.Line, rule.Text};
                // The line is recorded only when the value changes, so a later line repeating
                // "text" leaves the earlier one as the answer.
                if (text != oldText) textLine = here;
                if (eol != oldEol) eolLine = here;
            }
        }
    }
    if (text == "set") return textLine;
    // A standing eol value counts only while text has no value of its own: "-text eol=crlf" gives
    // nothing.
    if (eol && (!text || text == "unspecified")) return eolLine;
    return std::nullopt;
}

} // namespace vesk
