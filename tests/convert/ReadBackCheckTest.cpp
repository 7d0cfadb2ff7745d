#include "ReadBackCheck.h"

#include "BinaryFormReader.h"
#include "BinaryFormWriter.h"
#include "CodePage.h"
#include "FormComparer.h"
#include "MemoryStream.h"
#include "TextFormReader.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

// A form long enough for several batches: a list of 600 strings, 300 properties after it, a
// binary block and a set. Change replaces one line's value.
std::string Text(int changedLine = -1, const std::string& value = {}, bool extra = false) {
    std::string text = "object Form1: TForm1\n  object Memo1: TMemo\n    Lines.Strings = (";
    for (int i = 0; i < 600; ++i)
        text += "\n      'line " + (i == changedLine ? value : std::to_string(i)) + "'";
    text += ")\n";
    for (int i = 0; i < 300; ++i)
        text += "    Tag" + std::to_string(i) + " = " +
                (600 + i == changedLine ? value : std::to_string(i)) + "\n";
    text += "    Data = {" + std::string(200, '7') + (changedLine == 900 ? value : "") + "}\n";
    text += "    Anchors = [akLeft, " + (changedLine == 901 ? value : std::string("akTop")) + "]\n";
    if (extra) text += "    Extra = 1\n";
    return text + "  end\nend\n";
}

TFormValues Values(const std::string& text) {
    TFormValues values = TTextFormReader::Read(text, TCodePage::Get(1252));
    TBinaryFormWriter::ResolveStrings(values, TStringMode::Bytes);
    return values;
}

// Compared as it is read, a binary form gives the difference that comparing it whole gives,
// wherever it lies: in a later batch, inside a list, in a block, in a set, at either end.
TEST(ReadBackCheckTest, FindsWhatTheWholeComparisonFinds) {
    const std::string text = Text();
    const TFormValues expected = Values(text);
    const struct {
        const char* Name;
        std::string Written; // the text the binary form is made of
        const char* Path;    // of the difference; null for none
    } cases[] = {
        {"Same", text, nullptr},
        {"StringLateInTheList", Text(450, "x"), "Form1.Memo1.Lines.Strings[450]"},
        {"PropertyAfterTheList", Text(880, "-1"), "Form1.Memo1.Tag280"},
        {"Block", Text(900, "00"), "Form1.Memo1.Data"},
        {"SetMember", Text(901, "akRight"), "Form1.Memo1.Anchors"},
        {"OneMoreProperty", Text(-1, {}, true), "Form1.Memo1.Extra"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string binary = TBinaryFormWriter::Write(Values(c.Written));
        TMemoryStream whole(binary);
        const auto wanted =
            TFormComparer::Compare(expected, TBinaryFormReader::Read(whole, TCodePage::Get(1252)));
        TMemoryStream streamed(binary);
        const auto found = TReadBackCheck::Compare(expected, streamed);
        ASSERT_EQ(found.has_value(), c.Path != nullptr);
        ASSERT_EQ(wanted.has_value(), found.has_value());
        if (!found) continue;
        EXPECT_EQ(found->Path, c.Path);
        EXPECT_EQ(found->Path, wanted->Path);
        EXPECT_EQ(found->ValueA, wanted->ValueA);
        EXPECT_EQ(found->ValueB, wanted->ValueB);
    }
    // The binary form ends before the text's values do.
    const TFormValues longer = Values(Text(-1, {}, true));
    TMemoryStream shorter(TBinaryFormWriter::Write(expected));
    const auto found = TReadBackCheck::Compare(longer, shorter);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Path, "Form1.Memo1.Extra");
    EXPECT_EQ(found->ValueB, "end");
}

} // namespace
} // namespace vesk
