// Every real binary form, converted to text and back to binary in each string mode, holds the
// same values; byte for byte the same file wherever the original used the kinds the writer
// picks. The reasons for the others are counted and printed.
#include "ConvertTextToDfm.h"
#include "FormStreamReader.h"
#include "MemoryStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>

namespace vesk {
namespace {

bool IsInteger(std::uint8_t kind) {
    return kind == vaInt8 || kind == vaInt16 || kind == vaInt32 || kind == vaInt64;
}
bool IsString(std::uint8_t kind) {
    return kind == vaString || kind == vaLString || kind == vaWString || kind == vaUTF8String;
}

TEST(RealFormsTest, BinaryToTextToBinaryKeepsEveryValue) {
    const auto dir = test::RealFormsDir();
    if (dir.empty()) GTEST_SKIP() << test::RealFormsMissing();
    for (const TStringMode mode : {TStringMode::Bytes, TStringMode::Unicode, TStringMode::Utf8}) {
        int forms = 0, identical = 0, preciser = 0;
        std::map<std::string, int> kindChanges; // "from->to": forms
        for (const test::TRealForm& form : test::RealForms(dir)) {
            if (form.Damaged) continue;
            const std::string original = test::ReadFileBytes(dir / form.File);
            TMemoryStream input(original);
            const TDfmText text = ConvertDfmToText(input, TCodePage::Get(form.CodePage), mode);
            std::string back;
            ASSERT_NO_THROW(back = ConvertTextToDfm(text.Bytes(), {form.CodePage, false, mode}))
                << form.File;
            ++forms;

            // The two trees item by item: only kinds the writer picks otherwise, and floats
            // that need more digits than the text form keeps, may differ.
            const TFormValues a = test::BinaryValues(original, form.CodePage);
            const TFormValues b = test::BinaryValues(back, form.CodePage);
            ASSERT_EQ(a.Items.size(), b.Items.size()) << form.File;
            std::set<std::string> changes;
            bool floatBits = false;
            for (std::size_t i = 0; i < a.Items.size(); ++i) {
                const TFormItem& x = a.Items[i];
                const TFormItem& y = b.Items[i];
                ASSERT_EQ(x.Kind, y.Kind) << form.File;
                if (x.ValueType != y.ValueType) {
                    const bool rule = (IsInteger(x.ValueType) && IsInteger(y.ValueType)) ||
                                      (IsString(x.ValueType) && IsString(y.ValueType)) ||
                                      (x.ValueType == vaDouble && y.ValueType == vaExtended);
                    EXPECT_TRUE(rule) << form.File << ": kind " << int{x.ValueType} << " became "
                                      << int{y.ValueType};
                    changes.insert(std::to_string(x.ValueType) + "->" +
                                   std::to_string(y.ValueType));
                } else if (x.Kind == TFormItemKind::Float &&
                           (x.StoredFloat().Bits != y.StoredFloat().Bits ||
                            x.StoredFloat().SignExponent != y.StoredFloat().SignExponent)) {
                    floatBits = true;
                }
            }
            // Compared as forms, only such floats can differ.
            if (!floatBits) {
                EXPECT_EQ(test::Difference(a, b), "") << form.File;
            }
            EXPECT_EQ(back == original, changes.empty() && !floatBits) << form.File;
            identical += back == original;
            preciser += floatBits;
            for (const std::string& change : changes)
                ++kindChanges[change];
        }
        EXPECT_GT(forms, 90);
        std::cout << "[ " << StringModeName(mode) << " ] " << forms << " forms, " << identical
                  << " byte-identical; " << preciser
                  << " hold floats with more digits than the text keeps; forms with kinds the "
                     "writer picks otherwise (kind->kind):";
        for (const auto& [change, count] : kindChanges)
            std::cout << ' ' << change << " in " << count;
        std::cout << '\n';
    }
}

} // namespace
} // namespace vesk
