// Expected values were checked against Python's codecs (cp1250, cp1251, cp1252, cp932, cp936,
// cp949, cp950) and, where those leave a byte undefined, against Windows' own tables.
#include "CodePage.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace vesk {
namespace {

// Takes ints so that values above 0x7F can be listed next to character literals without a
// narrowing error.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// A byte that is a whole character by itself, and the UTF-16 unit that it must decode to and be
// encoded from.
struct TSingleCase {
    unsigned CodePage;
    std::uint8_t Byte;
    char16_t Unit;
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter. The
// stream is set back to decimal at the end so that later numbers don't come out in hex.
void PrintTo(const TSingleCase& c, std::ostream* os) {
    *os << "code page " << c.CodePage << " byte " << int(c.Byte) << " U+" << std::hex << int(c.Unit)
        << std::dec;
}

class SingleByteTest : public testing::TestWithParam<TSingleCase> {};

TEST_P(SingleByteTest, DecodesAndEncodesBack) {
    const auto& c = GetParam();
    const auto& cp = TCodePage::Get(c.CodePage);
    // Fatal, because decoding a lead byte on its own would say nothing about the table.
    ASSERT_FALSE(cp.IsLeadByte(c.Byte));
    EXPECT_EQ(cp.DecodeSingle(c.Byte), c.Unit);
    std::string out;
    // The way back must give the same single byte, so the tables have to agree in both directions.
    EXPECT_TRUE(cp.TryEncode(std::u16string(1, c.Unit), out));
    EXPECT_EQ(out, std::string(1, static_cast<char>(c.Byte)));
}

// 932 is a double-byte code page, yet 0xB1 is a character by itself in it, and 0x5C decodes to a
// backslash.
INSTANTIATE_TEST_SUITE_P(
    CodePages, SingleByteTest,
    testing::Values(TSingleCase{1252, 0xE9, u'\u00E9'}, TSingleCase{1252, 0x80, u'\u20AC'},
                    // Windows maps the bytes that 1252 leaves undefined to C1 controls.
                    TSingleCase{1252, 0x81, u'\u0081'}, TSingleCase{1252, 0x41, u'A'},
                    TSingleCase{1250, 0x8A, u'\u0160'}, TSingleCase{1250, 0xB3, u'\u0142'},
                    TSingleCase{1251, 0xC0, u'\u0410'}, TSingleCase{1251, 0xFF, u'\u044F'},
                    TSingleCase{932, 0xB1, u'\uFF71'}, TSingleCase{932, 0x5C, u'\\'},
                    // ASCII controls stay themselves, and the bytes outside the JIS
                    // ranges decode as Windows decodes them.
                    TSingleCase{932, 0x1A, u'\u001A'}, TSingleCase{932, 0x1C, u'\u001C'},
                    TSingleCase{932, 0x7F, u'\u007F'}, TSingleCase{932, 0x80, u'\u0080'},
                    TSingleCase{932, 0xA0, u'\uF8F0'}, TSingleCase{932, 0xFF, u'\uF8F3'},
                    TSingleCase{936, 0x80, u'\u20AC'}, TSingleCase{949, 0x41, u'A'},
                    TSingleCase{950, 0x7E, u'~'}));

TEST(CodePageTest, LeadBytesFollowEachDoubleByteCodePage) {
    // The expected rule is a plain function, which a lambda without captures converts to. The
    // single-byte code pages answer false for each byte.
    struct TCase {
        unsigned CodePage;
        bool (*IsLead)(int);
    };
    const TCase cases[] = {
        {932, [](int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }},
        {936, [](int b) { return b >= 0x81 && b <= 0xFE; }},
        {949, [](int b) { return b >= 0x81 && b <= 0xFE; }},
        {950, [](int b) { return b >= 0x81 && b <= 0xFE; }},
        {1250, [](int) { return false; }},
        {1251, [](int) { return false; }},
        {1252, [](int) { return false; }},
    };
    for (const auto& c : cases) {
        const auto& cp = TCodePage::Get(c.CodePage);
        EXPECT_EQ(cp.Number(), c.CodePage);
        // 0x81 is a lead byte in the four double-byte code pages listed and in none of the others,
        // so it also tells which kind the code page is.
        EXPECT_EQ(cp.IsDoubleByte(), c.IsLead(0x81)) << c.CodePage;
        // Counts in an int, since an 8-bit counter would wrap at 255 and never end the loop.
        for (int b = 0; b < 256; ++b)
            EXPECT_EQ(cp.IsLeadByte(static_cast<std::uint8_t>(b)), c.IsLead(b))
                << "code page " << c.CodePage << " byte " << b;
    }
}

TEST(CodePageTest, DecodesPairs) {
    struct TCase {
        unsigned CodePage;
        std::uint8_t Lead, Trail;
        char16_t Unit; // 0: the two bytes form no character
    };
    // A trail byte may lie in the ASCII range: in 932 the pair 82 60 is U+FF21. The failing pairs
    // use 0x20 or 0x7F, which cannot trail the lead bytes given here.
    const TCase cases[] = {
        {949, 0xB0, 0xA1, u'\uAC00'}, {932, 0x82, 0xA0, u'\u3042'}, {932, 0x82, 0x60, u'\uFF21'},
        {936, 0xC4, 0xE3, u'\u4F60'}, {950, 0xA4, 0xA4, u'\u4E2D'}, {949, 0xB0, 0x20, 0},
        {932, 0x81, 0x20, 0},         {936, 0x81, 0x7F, 0},         {950, 0xA4, 0x7F, 0},
        {1252, 0xC4, 0xE3, 0}, // no pairs in a single-byte code page
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TCodePage::Get(c.CodePage).DecodePair(c.Lead, c.Trail), c.Unit)
            << "code page " << c.CodePage << " pair " << int(c.Lead) << " " << int(c.Trail);
    }
}

TEST(CodePageTest, TextRoundTrips) {
    struct TCase {
        unsigned CodePage;
        std::string Bytes;
        std::u16string Text;
    };
    // The 932 case mixes pairs, an ASCII letter, a one-byte katakana and two control codes, so a
    // decoder that lost its place would garble the rest. The empty string must work as well.
    const TCase cases[] = {
        {1252, Bytes({'c', 'a', 'f', 0xE9, ' ', 0x80}), u"caf\u00E9 \u20AC"},
        {1250, Bytes({0xAF, 0xF3, 0xB3, 0xE6}), u"\u017B\u00F3\u0142\u0107"},
        {1251, Bytes({0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}),
         u"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {932, Bytes({0x93, 0xFA, 0x96, 0x7B, 'a', 0xB1, 0x83, 0x65, 0x1A, 0x7F}),
         u"\u65E5\u672Ca\uFF71\u30C6\u001A\u007F"},
        {936, Bytes({0xC4, 0xE3, 0xBA, 0xC3, '!'}), u"\u4F60\u597D!"},
        {949, Bytes({0xC7, 0xD1, 0xB1, 0xB9, 0xBE, 0xEE}), u"\uD55C\uAD6D\uC5B4"},
        {950, Bytes({'x', 0xA4, 0xA4, 0xA4, 0xE5}), u"x\u4E2D\u6587"},
        {949, "", u""},
    };
    for (const auto& c : cases) {
        const auto& cp = TCodePage::Get(c.CodePage);
        EXPECT_EQ(cp.Decode(c.Bytes), c.Text) << c.CodePage;
        // Old content must be replaced, not added to. For the empty text this also shows that the
        // output is cleared.
        std::string out = "stale";
        EXPECT_TRUE(cp.TryEncode(c.Text, out)) << c.CodePage;
        EXPECT_EQ(out, c.Bytes) << c.CodePage;
        // For text that fits the code page, Encode and TryEncode must give the same bytes.
        EXPECT_EQ(cp.Encode(c.Text), c.Bytes) << c.CodePage;
    }
}

TEST(CodePageTest, DecodeReplacesBadPairsAndReadsTheTrailAgain) {
    // Just the lead byte is replaced, and the byte after it is read again as a character of its
    // own. So B0 20 gives U+FFFD and a space, not one U+FFFD for both, and B0 A1 further on still
    // decodes as a pair.
    const auto& cp = TCodePage::Get(949);
    // A lead byte before a byte that cannot trail it, and a lead byte at the end.
    EXPECT_EQ(cp.Decode(Bytes({0xB0, ' ', 'A', 0xB0, 0xA1, 0xB0})), u"\uFFFD A\uAC00\uFFFD");
    EXPECT_EQ(TCodePage::Get(932).Decode(Bytes({0x81, 0x7F, 0x82, 0xA0})), u"\uFFFD\u007F\u3042");
}

TEST(CodePageTest, TryEncodeMarksWhatTheCodePageCannotHold) {
    struct TCase {
        unsigned CodePage;
        std::u16string Text;
        std::string Bytes;
    };
    // No similar letter is put in place of a missing one: U+00E9 in 1251 gives "?", not "e". The
    // characters around it are still encoded.
    const TCase cases[] = {
        {1252, u"a\u4E2Db", "a?b"},
        {1251, u"\u00E9", "?"},
        {1252, u"\u03A9", "?"},
        {949, u"\U0001F600!", "?!"}, // a supplementary character is one '?'
        {949, {char16_t(0xD83D), u'x', char16_t(0xDE00)}, "?x?"}, // lone surrogates
        {932, u"\u3042\u0E01", Bytes({0x82, 0xA0, '?'})},         // Thai in Japanese
    };
    // A false result does not mean an empty output. TryEncode fills it with the marked text, the
    // same bytes that Encode returns without reporting the loss.
    for (const auto& c : cases) {
        std::string out;
        EXPECT_FALSE(TCodePage::Get(c.CodePage).TryEncode(c.Text, out)) << c.CodePage;
        EXPECT_EQ(out, c.Bytes) << c.CodePage;
        EXPECT_EQ(TCodePage::Get(c.CodePage).Encode(c.Text), c.Bytes) << c.CodePage;
    }
}

TEST(CodePageTest, UnknownAndUnicodeCodePagesThrowSayingWhy) {
    const std::pair<unsigned, const char*> cases[] = {
        {12345, "no 8-bit or double-byte Windows code page has this number"},
        {1200, "it is a Unicode encoding"},
        {1201, "it is a Unicode encoding"},
        {12000, "it is a Unicode encoding"},
        {65000, "it is a Unicode encoding"},
        {65001, "it is a Unicode encoding"},
    };
    for (const auto& [number, reason] : cases) {
        // Caught by hand instead of with EXPECT_THROW, because the text of the message is checked
        // too.
        try {
            TCodePage::Get(number);
            ADD_FAILURE() << number << ": no exception";
        } catch (const Exception& e) {
            // Searching from position 0 tests for a prefix, so the message may go on after the
            // reason.
            EXPECT_EQ(e.Message().rfind("Code page " + std::to_string(number) +
                                            " is not supported: " + reason,
                                        0),
                      0u)
                << e.Message();
        }
    }
    EXPECT_THROW(TCodePage::Get(12345), Exception); // a failure is not cached
}

TEST(CodePageTest, GetSharesOneInstanceAcrossThreads) {
    // Each thread writes to its own element and the vectors are never resized meanwhile, so no
    // lock is needed.
    std::vector<const TCodePage*> seen(4);
    std::vector<std::string> encoded(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            // Keeps the address that Get returned, to be compared after the threads are done.
            seen[i] = &TCodePage::Get(936);
            encoded[i] = seen[i]->Encode(u"\u4F60");
        });
    }
    // The results may be read only once every thread has finished writing.
    for (auto& t : threads)
        t.join();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], &TCodePage::Get(936));
        EXPECT_EQ(encoded[i], Bytes({0xC4, 0xE3}));
    }
}

TEST(CodePageTest, LocaleNamesMapToAnsiCodePages) {
    struct TCase {
        const char* Locale;
        unsigned CodePage;
    };
    // The language decides, and for Chinese the territory too: zh_TW gives 950, while zh_MO is not
    // listed and falls back to 1252. The encoding after the dot has no effect, nor does "@latin".
    // The whole language code is compared, so kok_IN is not taken for ko.
    const TCase cases[] = {
        {"ja_JP.UTF-8", 932},
        {"ja", 932},
        {"zh_CN.UTF-8", 936},
        {"zh_SG", 936},
        {"zh_TW", 950},
        {"zh_HK.Big5", 950},
        {"ko_KR.UTF-8", 949},
        {"th_TH", 874},
        {"cs_CZ", 1250},
        {"pl_PL.UTF-8", 1250},
        {"bs_BA", 1250},
        {"ru_RU.UTF-8", 1251},
        {"uk_UA", 1251},
        {"sr_RS@latin", 1251},
        {"el_GR", 1253},
        {"tr_TR", 1254},
        {"az_AZ", 1254},
        {"he_IL", 1255},
        {"fa_IR", 1256},
        {"ur_PK", 1256},
        {"lt_LT", 1257},
        {"vi_VN", 1258},
        {"de_DE.UTF-8", 1252},
        {"en_US", 1252},
        {"C", 1252},
        {"POSIX", 1252},
        {"", 1252},
        {"C.UTF-8", 1252},
        // Chinese outside the listed territories, and look-alike language codes.
        {"zh_MO", 1252},
        {"kok_IN", 1252},
        {"jav_ID", 1252},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePageForLocale(c.Locale), c.CodePage) << c.Locale;
}

#ifndef _WIN32
// Sets the locale variables for one test and puts them back afterwards.
class LocaleEnvTest : public testing::Test {
protected:
    // Saved before the test changes anything. The values are copied, as a later setenv may
    // invalidate what getenv returned.
    void SetUp() override {
        for (const char* name : Names) {
            const char* value = std::getenv(name);
            // Unset and empty are kept apart, so that TearDown can remove a variable that wasn't
            // there instead of leaving it empty.
            FSaved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // FSaved has one entry for each name in the same order, so one index serves both.
        for (std::size_t i = 0; i < FSaved.size(); ++i)
            Set(Names[i], FSaved[i] ? FSaved[i]->c_str() : nullptr);
    }
    // A null value removes the variable. The 1 tells setenv to overwrite an existing value.
    static void Set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Listed in the order in which they take precedence.
    static constexpr const char* Names[] = {"LC_ALL", "LC_CTYPE", "LANG"};

private:
    std::vector<std::optional<std::string>> FSaved;
};

TEST_F(LocaleEnvTest, SystemCodePageTakesTheFirstSetVariable) {
    // An empty LC_ALL counts as not set, so LC_CTYPE decides here and gives 949, although LANG
    // names Russian.
    Set("LC_ALL", "");
    Set("LC_CTYPE", "ko_KR.UTF-8");
    Set("LANG", "ru_RU.UTF-8");
    EXPECT_EQ(SystemCodePage(), 949u);
    Set("LC_ALL", "ja_JP.UTF-8");
    EXPECT_EQ(SystemCodePage(), 932u);
    // With the two stronger variables gone, LANG is used at last.
    Set("LC_ALL", nullptr);
    Set("LC_CTYPE", nullptr);
    EXPECT_EQ(SystemCodePage(), 1251u);
    Set("LANG", nullptr);
    // With none of the three set the answer is 1252, the same as for an empty locale name.
    EXPECT_EQ(SystemCodePage(), 1252u);
}
#endif

} // namespace
} // namespace vesk
