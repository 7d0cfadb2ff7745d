/*
 * Maps font character sets to Windows code pages and finds the one that a form's root object
 * names. Both lookups scan one fixed table and hand out pointers into it, so a result stays valid
 * for the whole run and is never freed. The root's value comes either from an already parsed item
 * sequence or from a binary stream, where a visitor picks it out as the walker reads one property
 * after another. Both ways end in the same lookups, by identifier or by number: SHIFTJIS_CHARSET
 * and 128 both give code page 932.
 */
#include "FormCharset.h"

#include "Exceptions.h"
#include "FormValues.h"
#include "FormWalker.h"
#include "TextLexicon.h"

#include <string>

namespace vesk {

namespace {

constexpr TFormCharset Charsets[] = {
    {"ANSI_CHARSET", 0, 1252},         {"SHIFTJIS_CHARSET", 128, 932},
    {"HANGEUL_CHARSET", 129, 949},     {"GB2312_CHARSET", 134, 936},
    {"CHINESEBIG5_CHARSET", 136, 950}, {"GREEK_CHARSET", 161, 1253},
    {"TURKISH_CHARSET", 162, 1254},    {"VIETNAMESE_CHARSET", 163, 1258},
    {"HEBREW_CHARSET", 177, 1255},     {"ARABIC_CHARSET", 178, 1256},
    {"BALTIC_CHARSET", 186, 1257},     {"RUSSIAN_CHARSET", 204, 1251},
    {"THAI_CHARSET", 222, 874},        {"EASTEUROPE_CHARSET", 238, 1250},
};

// The value of the root's own Font.Charset, as the walk reads it; ends with that property.
struct TRootCharsetVisitor : TFormVisitor {
    bool InCharset = false;
    int Nested = 0; // inside a list or collection of the property's value
    bool Done = false;
    const TFormCharset* Found = nullptr;

    // The name must match in full, so the root's TitleFont.Charset is passed over.
    void BeginProperty(std::string_view name, int depth) {
        InCharset = Nested == 0 && depth == 1 && name == "Font.Charset";
    }
    // Once set, Done stays set and ends the caller's loop, so the properties after it are not
    // read.
    void EndProperty() { Done = Done || InCharset; }
    void BeginList() { ++Nested; }
    void EndList() { --Nested; }
    void BeginCollection() { ++Nested; }
    void EndCollection() { --Nested; }
    void Ident(TValueType kind, std::string_view text) {
        if (InCharset && Nested == 0 && kind == vaIdent) Found = FindCharset(text);
    }
    void Integer(TValueType kind, std::int64_t value) {
        // A 64-bit value is left out, as the cast to int could turn it into another number.
        if (InCharset && Nested == 0 && kind != vaInt64)
            Found = FindCharset(static_cast<int>(value));
    }
};

} // namespace

bool IsCharsetProperty(std::string_view name) {
    return name.ends_with("Font.Charset");
}

const TFormCharset* FindCharset(std::string_view name) {
    // The Windows headers spell 129 both ways.
    if (SameAsciiWord(name, "HANGUL_CHARSET")) return FindCharset(129);
    for (const auto& charset : Charsets) {
        if (SameAsciiWord(name, charset.Name)) return &charset;
    }
    return nullptr;
}

const TFormCharset* FindCharset(int number) {
    for (const auto& charset : Charsets) {
        if (charset.Number == number) return &charset;
    }
    return nullptr;
}

const TFormCharset* RootFormCharset(const TFormValues& values) {
    int depth = 0;
    // Stopping one short of the end keeps Items[i + 1], the property's value, in range.
    for (std::size_t i = 0; i + 1 < values.Items.size(); ++i) {
        const TFormItem& item = values.Items[i];
        // A second object means that the root's own properties are over.
        if (item.Kind == TFormItemKind::Object && ++depth > 1) return nullptr;
        if (item.Kind != TFormItemKind::Property || values.Name(item) != "Font.Charset") continue;
        const TFormItem& value = values.Items[i + 1];
        if (value.Kind == TFormItemKind::Ident) return FindCharset(values.Name(value));
        if (value.Kind == TFormItemKind::Integer) return FindCharset(static_cast<int>(value.Int));
        return nullptr;
    }
    return nullptr;
}

const TFormCharset* RootFormCharset(TStream& stream) {
    const std::int64_t start = stream.Position();
    TRootCharsetVisitor visitor;
    try {
        SkipResourceHeader(stream);
        TFormStreamReader reader(stream);
        TFormWalker<TRootCharsetVisitor> walk(reader, visitor);
        reader.CheckSignature();
        walk.BeginHeader();
        while (!visitor.Done && !reader.AtListEnd())
            walk.WalkProperty();
    } catch (const Exception&) {
        // A charset found before the failure is dropped too.
        visitor.Found = nullptr;
    }
    // Reached after a caught failure as well, so the caller can read the form from where it stood.
    stream.SetPosition(start);
    return visitor.Found;
}

} // namespace vesk
