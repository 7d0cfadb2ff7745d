// Every real binary form file beside the project converts in place, and its text is
// well formed: CR LF lines, ASCII but for UTF-8 names behind a byte-order mark, and
// every object and collection item closed; read back, it holds the binary form's values.
#include "ConvertDfmToText.h"
#include "TestSupport.h"
#include "TextFormReader.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vesk {
namespace {

namespace fs = std::filesystem;

void ExpectWellFormedText(const std::string& bytes, const std::string& file) {
    const bool bom = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    const std::string text = bom ? bytes.substr(3) : bytes;
    ASSERT_FALSE(text.empty()) << file;
    EXPECT_EQ(text.substr(text.size() - 5), "end\r\n") << file;
    bool nonAscii = false;
    int opened = 0, closed = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t crlf = text.find("\r\n", start);
        ASSERT_NE(crlf, std::string::npos) << file << ": last line without CR LF";
        const std::string line = text.substr(start, crlf - start);
        ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos) << file << ": " << line;
        for (const char c : line)
            nonAscii |= static_cast<unsigned char>(c) > 127;
        const std::string body = line.substr(line.find_first_not_of(' ') == std::string::npos
                                                 ? line.size()
                                                 : line.find_first_not_of(' '));
        if (body.rfind("object ", 0) == 0 || body.rfind("inherited ", 0) == 0 ||
            body.rfind("inline ", 0) == 0 || body == "item" || body.rfind("item [", 0) == 0)
            ++opened;
        if (body == "end" || body == "end>") ++closed;
        start = crlf + 2;
    }
    EXPECT_EQ(opened, closed) << file;
    // Non-ASCII bytes appear only in names and identifiers, and only behind the mark.
    if (nonAscii) {
        EXPECT_TRUE(bom) << file;
    }
}

TEST(RealFormsTest, EveryFormConvertsInPlace) {
    const fs::path dir = test::RealFormsDir();
    if (dir.empty()) GTEST_SKIP() << test::RealFormsMissing();
    const auto forms = test::RealForms(dir);
    ASSERT_GT(forms.size(), 90u);
    test::TTempDir temp;
    int converted = 0;
    for (const test::TRealForm& form : forms) {
        const std::string binary = test::ReadFileBytes(dir / form.File);
        const fs::path copy = temp / ("form" + std::to_string(converted) + ".dfm");
        test::WriteFileBytes(copy, binary);
        if (form.Damaged) {
            EXPECT_THROW(ConvertDfmFile(copy, true, form.CodePage), EReadError);
            EXPECT_EQ(test::ReadFileBytes(copy), binary);
            continue;
        }
        ASSERT_EQ(ConvertDfmFile(copy, true, form.CodePage), dfBinary) << form.File;
        const std::string text = test::ReadFileBytes(copy);
        EXPECT_EQ(text, test::ConvertBytes(binary, form.CodePage)) << form.File;
        EXPECT_EQ(test::ReadFileBytes(fs::path(copy) += ".bak"), binary) << form.File;
        ExpectWellFormedText(text, form.File);
        // The text holds exactly what the binary held, and passes veskdfm check (real forms
        // load in the IDE, so their component names are unique too).
        EXPECT_EQ(test::Difference(test::BinaryValues(binary, form.CodePage),
                                   test::TextValues(text, form.CodePage)),
                  "")
            << form.File;
        TTextFormReader::TOptions check;
        check.UniqueComponentNames = true;
        EXPECT_NO_THROW(TTextFormReader::Read(text, TCodePage::Get(form.CodePage), "", check))
            << form.File;
        ++converted;
    }
    EXPECT_EQ(converted, static_cast<int>(forms.size()) - 1);
}

} // namespace
} // namespace vesk
