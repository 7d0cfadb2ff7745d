#include "FormCharset.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "FormStreamReader.h"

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

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

} // namespace

bool IsCharsetProperty(std::string_view name) {
    return name.ends_with("Font.Charset");
}

const TFormCharset* FindCharset(std::string_view name) {
    // The Windows headers spell 129 both ways.
    if (SameIgnoringCase(name, "HANGUL_CHARSET")) return FindCharset(129);
    for (const auto& charset : Charsets) {
        if (SameIgnoringCase(name, charset.Name)) return &charset;
    }
    return nullptr;
}

const TFormCharset* FindCharset(int number) {
    for (const auto& charset : Charsets) {
        if (charset.Number == number) return &charset;
    }
    return nullptr;
}

const TFormCharset* RootFormCharset(TStream& stream) {
    const std::int64_t start = stream.Position();
    const TFormCharset* found = nullptr;
    try {
        SkipResourceHeader(stream);
        // No string is decoded here, so any code page serves the reader.
        TFormStreamReader reader(stream, TCodePage::Get(1252));
        reader.CheckSignature();
        reader.ReadObjectPrefix();
        std::string name;
        reader.ReadNameBytes(name); // class
        reader.ReadNameBytes(name); // object
        while (!reader.AtListEnd()) {
            reader.ReadNameBytes(name);
            if (name != "Font.Charset") {
                reader.SkipValue();
                continue;
            }
            const std::uint8_t kind = reader.PeekKind();
            if (kind == vaIdent) {
                reader.TakeKind();
                std::string ident;
                reader.ReadString(reader.TakeKind(), ident);
                found = FindCharset(ident);
            } else if (kind == vaInt8 || kind == vaInt16 || kind == vaInt32) {
                found = FindCharset(reader.ReadIntValue());
            }
            break;
        }
    } catch (const Exception&) {
        found = nullptr;
    }
    stream.SetPosition(start);
    return found;
}

} // namespace vesk
