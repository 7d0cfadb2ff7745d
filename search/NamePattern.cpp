#include "NamePattern.h"

#include "NameFold.h"

namespace vesk {

TNamePattern::TNamePattern(std::string_view pattern) : FText(pattern) {
    AppendFoldedName(pattern, FFolded);
    // Windows treats "*.*" as "every name", dot or not.
    FMatchesAll = pattern == "*" || pattern == "*.*";
}

bool TNamePattern::Matches(std::string_view name) const {
    if (FMatchesAll) return true;
    FScratch.clear();
    AppendFoldedName(name, FScratch);
    return MatchFolded(FScratch);
}

// Greedy match with one backtrack point: the last "*" seen. Linear in practice and never worse
// than pattern length times name length.
bool TNamePattern::MatchFolded(const std::u32string& name) const {
    const std::u32string& p = FFolded;
    std::size_t pi = 0, ni = 0;
    std::size_t starP = std::u32string::npos, starN = 0;
    while (ni < name.size()) {
        if (pi < p.size() && (p[pi] == U'?' || p[pi] == name[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == U'*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::u32string::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*')
        ++pi;
    return pi == p.size();
}

} // namespace vesk
