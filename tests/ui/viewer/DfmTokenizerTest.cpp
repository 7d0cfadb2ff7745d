// The lexer's token classes, line by line, as the editor hands lines to it.
#include "DfmTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

// One letter per byte: . space, c comment, k keyword, n number, s string, y symbol,
// i identifier.
std::string Classes(const std::string& line, bool inComment, bool& endsInComment) {
    std::vector<std::uint8_t> classes(line.size(), 0xFF);
    // Classify fills one class for each byte and returns whether a comment is still open. An
    // editor feeds that result into the next line, so it is the only state that crosses lines.
    endsInComment = TDfmTokenizer::Classify(line.data(), line.size(), inComment, classes.data());
    std::string letters;
    // The class number is used as an index into the letters: 0 gives ".", 1 gives "c" and 6 gives
    // "i". The letters must therefore stay in the numeric order of the classes, and a renumbering
    // has to change both.
    for (const std::uint8_t c : classes)
        letters += ".cknsyi"[c];
    return letters;
}

struct TLineCase {
    const char* Name;
    // Counted in bytes, not characters: a Korean syllable takes three bytes and so needs three
    // letters in Expected.
    std::string Line;
    // The state left by the line before. With it set, words and quotes are comment text until a
    // "}", so "done } end" gives six c, a space and the keyword.
    bool InComment;
    // The less obvious results: in "12ab" the number stops at the letters (nnii), but "3e5" is one
    // number. "$" starts a number only before a hex digit, so "$x" is ii. "#13" belongs to a
    // string, while a bare "#" is an identifier.
    std::string Expected;
    // Only comments carry over. An unclosed string ends with its line, and the CR LF after it
    // counts as space.
    bool EndsInComment;
};

class TokenClasses : public ::testing::TestWithParam<TLineCase> {};

TEST_P(TokenClasses, OneClassPerByte) {
    const TLineCase& c = GetParam();
    // A letter missing from a hand-written row would otherwise look like a lexer fault, so the
    // lengths are compared before the lexer runs.
    ASSERT_EQ(c.Line.size(), c.Expected.size()) << "the case table itself is wrong";
    bool endsInComment = false;
    EXPECT_EQ(Classes(c.Line, c.InComment, endsInComment), c.Expected) << c.Line;
    EXPECT_EQ(endsInComment, c.EndsInComment);
}

// Expected strings are written by hand from the syntax's rules, aligned under the line.
const TLineCase Cases[] = {
    {"object_header", "object Form1: TForm1", false,
     /*             */ "kkkkkk.iiiiii.iiiiii", false},
    {"keywords_any_case", "OBJECT Inherited inLine END", false,
     /*                */ "kkkkkk.kkkkkkkkk.kkkkkk.kkk", false},
    {"keyword_only_whole_word", "ending objects end_ end1 endx", false,
     /*                      */ "iiiiii.iiiiiii.iiii.iiii.iiii", false},
    {"keyword_before_symbol", "end.(inline)", false,
     /*                    */ "kkkyykkkkkky", false},
    {"property_number", "  Left = 120", false,
     /*              */ "..iiii.y.nnn", false},
    {"float_with_exponent", "X = 1.5E+10", false,
     /*                  */ "i.y.nnnninn", false},
    {"digits_then_letters", "12ab 3e5", false,
     /*                  */ "nnii.nnn", false},
    {"hex_number", "Color = $00FF80 $ $x", false,
     /*         */ "iiiii.y.nnnnnnn.i.ii", false},
    {"string_with_doubled_quote", "Caption = 'It''s' x", false,
     /*                        */ "iiiiiii.y.sssssss.i", false},
    {"escapes_and_strings", "'a'#13#10'b'#", false,
     /*                  */ "ssssssssssssi", false},
    {"unclosed_string_ends_with_line", "S = 'open end\r\n", false,
     /*                             */ "i.y.sssssssss..", false},
    {"empty_string_then_symbol", "''=''''", false,
     /*                       */
     "ssysss"
     "s",
     false},
    {"symbols", "()<>=[],./", false,
     /*      */ "yyyyyyyyyy", false},
    {"other_characters_are_identifiers", "a+b-c;d:e@", false,
     /*                               */ "iiiiiiiiii", false},
    {"non_ascii_identifier",
     "\xED\x95\x9C"
     "1 = 2",
     false,
     /*                   */ "iiii.y.n", false},
    {"comment_in_one_line", "a {note} b", false,
     /*                  */ "i.cccccc.i", false},
    {"comment_opens", "x { begins", false,
     /*            */ "i.cccccccc", true},
    {"comment_runs_on", "still 'no string' end", true,
     /*              */ "ccccccccccccccccccccc", true},
    {"comment_closes", "done } end", true,
     /*             */ "cccccc.kkk", false},
    {"quote_inside_comment", "{ it's } 'x'", false,
     /*                   */ "cccccccc.sss", false},
    {"brace_inside_string", "'{' x", false,
     /*                  */ "sss.i", false},
    {"controls_are_space", "\t\x01 a\x7F", false,
     /*                 */ "...i.", false},
    {"empty_line", "", false, "", false},
    {"empty_line_in_comment", "", true, "", true},
};

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Lines, TokenClasses, ::testing::ValuesIn(Cases),
                         [](const auto& test) { return std::string(test.param.Name); });

} // namespace
} // namespace vesk
