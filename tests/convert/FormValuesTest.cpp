#include "FormValues.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

// An object's names and child position sit together in the pool, whatever was added between
// its class name and the rest; lent bytes that grow are copied first.
TEST(FormValuesTest, ObjectsAndGrowingBytesKeepTheirParts) {
    TFormValues values;
    values.Add(TFormItemKind::Object, "TForm1");
    values.Add(TFormItemKind::Property, "Caption");
    values.SetName2(values.Items[0], "Form1");
    values.SetChildPos(values.Items[0], -7);
    values.SetName2(values.Items[0], "Main");
    TFormItem& bare = values.Add(TFormItemKind::Object);
    values.SetChildPos(bare, 12);
    const std::string text = "lent bytes";
    TFormItem& block = values.Lend(TFormItemKind::Binary, std::string_view(text).substr(0, 4));
    values.Append(block, "+more");
    values.Append(block, "!");

    EXPECT_EQ(values.Name(values.Items[0]), "TForm1");
    EXPECT_EQ(values.Name2(values.Items[0]), "Main");
    EXPECT_EQ(values.ChildPos(values.Items[0]), -7);
    EXPECT_EQ(values.Name(values.Items[1]), "Caption");
    EXPECT_EQ(values.Name(values.Items[2]), "");
    EXPECT_EQ(values.Name2(values.Items[2]), "");
    EXPECT_EQ(values.ChildPos(values.Items[2]), 12);
    EXPECT_EQ(values.Bytes(values.Items[3]), "lent+more!");
    EXPECT_EQ(text, "lent bytes");
    EXPECT_EQ(values.ChildPos(values.Items[1]), 0);
    EXPECT_EQ(values.Bytes(TFormItem{}), "");
}

} // namespace
} // namespace vesk
