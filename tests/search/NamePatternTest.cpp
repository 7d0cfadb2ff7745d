// Wildcard patterns and the case-insensitive order of names.
#include "NamePattern.h"
#include "NameFold.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

struct PatternCase {
    const char* Pattern;
    const char* Name;
    bool Matches;
};

TEST(NamePattern, MatchesWholeNameIgnoringCase) {
    const PatternCase cases[] = {
        {"*.dfm", "a.dfm", true},
        {"*.dfm", "A.DFM", true},
        {"*.dfm", ".dfm", true},
        {"*.dfm", "a.dfm.bak", false},
        {"*.dfm", "a.dfmx", false},
        {"*.dfm", "adfm", false},
        {"?.dfm", "a.dfm", true},
        {"?.dfm", "ab.dfm", false},
        {"?.dfm", ".dfm", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "abcb", false},
        {"*a*a*", "banana", true},
        {"*.*", "README", true},
        {"*", "", true},
        {"", "a", false},
        {"*.DFM", "form.dFm", true},
        // Non-ASCII letters fold too, and "?" takes a whole character.
        {"\xC3\xA9*", "\xC3\x89t\xC3\xA9.dfm", true}, // é* / Été.dfm
        {"?.dfm", "\xC3\xA9.dfm", true},              // é is one character
        {"\xD0\xB6.dfm", "\xD0\x96.DFM", true},       // ж / Ж (Cyrillic)
    };
    for (const auto& c : cases)
        EXPECT_EQ(TNamePattern(c.Pattern).Matches(c.Name), c.Matches)
            << c.Pattern << " vs " << c.Name;
}

TEST(NameFold, OrdersLikeAnUpperCasingFileSystem) {
    EXPECT_LT(CompareNamesIgnoreCase("a.dfm", "B.dfm"), 0);
    EXPECT_LT(CompareNamesIgnoreCase("Z", "_"), 0); // compared upper-cased, not lower-cased
    EXPECT_LT(CompareNamesIgnoreCase("ab", "ABC"), 0);
    // Names equal but for case still have a fixed order.
    EXPECT_NE(CompareNamesIgnoreCase("A", "a"), 0);
    EXPECT_EQ(CompareNamesIgnoreCase("A", "a"), -CompareNamesIgnoreCase("a", "A"));
    EXPECT_EQ(CompareNamesIgnoreCase("same", "same"), 0);
    // Undecodable bytes still compare consistently.
    EXPECT_LT(CompareNamesIgnoreCase("a\xFF", "a\xFF"
                                              "b"),
              0);
}

} // namespace
} // namespace vesk
