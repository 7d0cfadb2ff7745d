// The binary value grammar as production reads it: the value reader (TBinaryFormReader) over
// one property's value, and the walk's skip of a wrong value.
#include "FormWalker.h"
#include "BinaryFormReader.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "FormBuilder.h"
#include "MemoryStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using test::Hex;
using test::TFormBuilder;

// The value items of a root whose one property P holds the value bytes, with the stream's end
// right after them unless the form is closed.
TFormValues ReadValue(const std::string& valueBytes, bool close = true) {
    TFormBuilder form = TFormBuilder::WithHeader();
    form.Object("TForm1", "Form1").Prop("P").Raw(valueBytes);
    if (close) form.End().End();
    TMemoryStream stream(form.Bytes());
    return TBinaryFormReader::Read(stream, TCodePage::Get(1252));
}

const TFormItem& Value(const TFormValues& values) {
    return values.Items.at(2); // after the object and the property
}

std::string ReadError(const std::string& valueBytes, bool close = true) {
    try {
        ReadValue(valueBytes, close);
    } catch (const EReadError& e) {
        return e.Message();
    }
    return "no error";
}

std::u16string Units(const TFormValues& values) {
    std::u16string text;
    for (const TStringUnit& u : values.StringUnits(Value(values)))
        text += u.Value;
    return text;
}

TEST(FormWalkerTest, ObjectPrefix) {
    const auto header = [](const std::string& prefix) {
        TMemoryStream stream(
            TFormBuilder::WithHeader().Raw(Hex(prefix)).Object("TForm1", "Form1").End().End());
        return TBinaryFormReader::Read(stream, TCodePage::Get(1252));
    };
    TFormValues values = header("F3 02 05");
    EXPECT_EQ(values.Items[0].Flags(), ffInherited | ffChildPos);
    EXPECT_EQ(values.ChildPos(values.Items[0]), 5);
    values = header("F0");
    EXPECT_EQ(values.Items[0].Flags(), 0);
    EXPECT_EQ(values.ChildPos(values.Items[0]), 0);
    EXPECT_EQ(values.Name(values.Items[0]), "TForm1"); // the class name's length comes next
    values = header("");
    EXPECT_EQ(values.Items[0].Flags(), 0);
    EXPECT_EQ(values.Name(values.Items[0]), "TForm1"); // nothing consumed without a prefix
}

TEST(FormWalkerTest, IntegersAreSignExtended) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"02 FF", -1},
        {"03 FF FF", -1},
        {"03 E8 03", 1000},
        {"04 00 00 00 80", INT32_MIN},
        {"13 FF FF FF FF FF FF FF 7F", INT64_MAX},
    };
    for (const auto& [bytes, expected] : cases) {
        const TFormValues values = ReadValue(Hex(bytes));
        EXPECT_EQ(Value(values).Kind, TFormItemKind::Integer) << bytes;
        EXPECT_EQ(Value(values).Int, expected) << bytes;
    }
    // A typed kind with the top bit set is refused.
    EXPECT_EQ(ReadError(Hex("82 05")), "Invalid property value");
}

TEST(FormWalkerTest, NamesAndUtf8StringsDecodeStrictly) {
    const auto objectName = [](const std::string& bytes) {
        TMemoryStream stream(TFormBuilder::WithHeader().Name("TForm1").Raw(bytes).End().End());
        const TFormValues values = TBinaryFormReader::Read(stream, TCodePage::Get(1252));
        return std::string(values.Name2(values.Items[0]));
    };
    EXPECT_EQ(objectName(Hex("05") + "Form1"), "Form1");
    EXPECT_EQ(objectName(Hex("02 C3 A4")), "\xC3\xA4");
    EXPECT_EQ(objectName(Hex("02 C3 28")), "");
    EXPECT_EQ(objectName(Hex("02 C0 80")), ""); // overlong form
    EXPECT_EQ(Units(ReadValue(Hex("14 02000000 C3 A4"))), u"\u00E4");
    EXPECT_EQ(Units(ReadValue(Hex("14 02000000 FF FE"))), u"");
    // Identifiers are repaired instead.
    const TFormValues ident = ReadValue(Hex("07 03 61 FF 62"));
    EXPECT_EQ(ident.Name(Value(ident)), "a\xEF\xBF\xBD"
                                        "b");
}

TEST(FormWalkerTest, TextValuesOfEveryKind) {
    EXPECT_EQ(Units(ReadValue(Hex("06 02 E9 41"))), u"\u00E9A");
    EXPECT_EQ(Units(ReadValue(Hex("0C 01000000 80"))), u"\u20AC");
    EXPECT_EQ(Units(ReadValue(Hex("12 02000000 3DD8 00DE"))), u"\U0001F600");
    EXPECT_EQ(Units(ReadValue(Hex("12 01000000 00DC"))), std::u16string(1, u'\xDC00'));
    // Kind 7 is an identifier, not a string.
    EXPECT_EQ(Value(ReadValue(Hex("07 01 41"))).Kind, TFormItemKind::Ident);
}

TEST(FormWalkerTest, IdentifierKindsJudgedByLowSevenBits) {
    const std::pair<const char*, const char*> cases[] = {
        {"00", "Null"}, {"88", "False"}, {"09", "True"}, {"8D", "nil"}, {"87 02 4F 4B", "OK"},
    };
    for (const auto& [bytes, expected] : cases) {
        const TFormValues values = ReadValue(Hex(bytes));
        EXPECT_EQ(Value(values).Kind, TFormItemKind::Ident) << bytes;
        EXPECT_EQ(values.Name(Value(values)), expected) << bytes;
    }
    // Kind 6 is a string, not an identifier.
    EXPECT_EQ(Value(ReadValue(Hex("06 00"))).Kind, TFormItemKind::String);
}

TEST(FormWalkerTest, ShortStreamsFailWithReadError) {
    for (const char* bytes : {"", "03 FF", "06 05 41 42", "0C FF FF FF 7F 41", "05 00 00 00",
                              "0A FF FF FF 7F 00", "01 02 05"})
        EXPECT_EQ(ReadError(Hex(bytes), false), "Stream read error") << bytes;
}

// A collection item whose list marker is another value: that value is skipped whole before
// the error, by the same grammar (so a kind with the top bit set follows its low seven bits).
TEST(FormWalkerTest, ExpectKindSkipsTheWrongValueBeforeItFails) {
    const auto walk = [](const std::string& bytes) {
        TMemoryStream stream(bytes);
        TFormStreamReader reader(stream);
        TFormVisitor visitor;
        TFormWalker<TFormVisitor> walker(reader, visitor);
        std::string error = "no error";
        try {
            walker.ExpectKind(1);
        } catch (const EReadError& e) {
            error = e.Message();
        }
        return std::pair{error, reader.TakeKind()};
    };
    // The wrong value is skipped whole: the byte after it comes next.
    EXPECT_EQ(walk(Hex("06 02 41 42 09")),
              std::pair(std::string("Invalid property value"), std::uint8_t{9}));
    EXPECT_EQ(walk(Hex("87 02 41 42 09")),
              std::pair(std::string("Invalid property value"), std::uint8_t{9}));
    EXPECT_EQ(walk(Hex("81 02 05 00 09")),
              std::pair(std::string("Invalid property value"), std::uint8_t{9}));
    // When the stream ends inside that value the error is the read error, also in a value
    // the reader reads itself.
    for (const char* bytes : {"06 05 41", "0A FF FF FF 7F 00", "81 02 05"})
        EXPECT_EQ(ReadError(Hex("0E") + Hex(bytes), false), "Stream read error") << bytes;
    EXPECT_EQ(ReadError(Hex("0E 06 02 41 42 00")), "Invalid property value");
}

} // namespace
} // namespace vesk
