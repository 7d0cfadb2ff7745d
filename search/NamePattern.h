#pragma once
// A wildcard pattern for file names: "*" any run of characters (none included), "?" any one
// character, everything else itself, compared case-insensitively over the whole name.
#include <string>
#include <string_view>

namespace vesk {

class TNamePattern {
public:
    explicit TNamePattern(std::string_view pattern);

    bool Matches(std::string_view name) const;
    const std::string& Text() const { return FText; }

private:
    bool MatchFolded(const std::u32string& name) const;

    std::string FText;
    std::u32string FFolded;
    bool FMatchesAll = false;
    mutable std::u32string FScratch; // reused for each name to avoid an allocation per entry
};

} // namespace vesk
