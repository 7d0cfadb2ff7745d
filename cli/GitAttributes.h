// Whether git's attribute files make a checkout convert the line ends of a file.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vesk {

// The attribute line that turns end-of-line conversion on for a file.
struct TEolConversion {
    std::filesystem::path AttributesFile;
    int Line = 0;
    std::string Text; // the line as written
};

// Answers for files inside git working trees, reading each attributes file once and looking
// at each folder once: the .gitattributes files from the working tree's top down to the
// file's folder, then .git/info/attributes, later lines overriding earlier ones as git
// applies them. Patterns follow git's rules (a pattern without "/" matches the name at any
// depth, "**" spans folders, a quoted pattern is a C string); macros ("[attr]" lines and the
// built-in "binary") stand for their attributes.
class TGitAttributes {
public:
    // The line that makes git convert the file's line ends on checkout ("text", "crlf", or
    // "eol=..." while text is not unset), or nothing: also for "text=auto", under which git
    // leaves files holding a 0 byte alone, as binary forms always do, and for a file outside
    // a working tree.
    std::optional<TEolConversion> EolConversion(const std::filesystem::path& file);

    // Whether a git pattern matches a path relative to the attributes file's folder ("/"
    // between names).
    static bool Matches(const std::string& pattern, const std::string& relativePath);

private:
    struct TRule {
        std::string Pattern;
        std::vector<std::string> Attributes;
        int Line;
        std::string Text;
    };
    // What applies in a folder: the attribute files that exist, in the order they apply;
    // once prepared also their rules and the folder's path relative to each one's base.
    struct TFolder {
        bool InTree = false;
        std::filesystem::path Top;
        std::vector<std::filesystem::path> AttributeFiles;
        bool Prepared = false;
        std::vector<const std::vector<TRule>*> Rules;
        std::vector<std::string> Relative; // "/" between names; empty for the base itself
    };
    const std::vector<TRule>& RulesOf(const std::filesystem::path& attributesFile);
    void ApplyExpanded(const std::string& attribute, std::optional<std::string>& text,
                       std::optional<std::string>& eol, int depth) const;
    TFolder& FolderOf(const std::filesystem::path& folder);
    const TFolder& PreparedFolder(const std::filesystem::path& folder);
    std::filesystem::path Absolute(const std::filesystem::path& file, std::error_code& error);

    std::map<std::filesystem::path, std::vector<TRule>> FFiles;
    std::map<std::string, std::vector<std::string>> FMacros; // "[attr]" lines read so far
    std::map<std::filesystem::path, TFolder> FFolders;
    // Folders as the paths asked about give them (not yet absolute nor normal).
    std::unordered_map<std::filesystem::path::string_type, const TFolder*> FKnown;
    std::filesystem::path FCurrent; // the working folder, once asked
};

} // namespace vesk
