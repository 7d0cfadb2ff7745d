/*
 * Checks a converted text against the binary form it came from by reading both into value
 * sequences and comparing them. Verify first reads the binary form and looks for names that the
 * text syntax cannot carry, then parses the text and compares the two, turning a finding at any of
 * these steps into an EVerifyError. The helpers at the top restate the syntax of names, so they
 * must stay in step with the text reader.
 */
#include "ConversionVerifier.h"

#include "BinaryFormReader.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "FormComparer.h"
#include "TextFormReader.h"
#include "Utf8.h"

namespace vesk {

namespace {

// Bytes from 0x80 up pass undecoded, so non-ASCII letters count in names.
bool IsIdentifierByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c >= 0x80;
}

// An identifier as the text reader reads it, parts joined by dots where allowed.
bool IsIdentifier(std::string_view name, bool dotted) {
    // True at the start and after each dot, where neither a digit nor another dot may stand. With
    // dotted set, "Font.Size" passes, while "Font..Size", "Font." and "2Font" fail; an empty name
    // fails because the flag is still set at the end.
    bool partStart = true;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '.' && dotted && !partStart) {
            partStart = true;
            continue;
        }
        if (!IsIdentifierByte(c) || (partStart && c >= '0' && c <= '9')) return false;
        partStart = false;
    }
    return !partStart;
}

// Setting bit 0x20 lowers ASCII letters, so "END" and "End" match too. Only whole names count:
// "Font.End" is not a keyword here.
bool IsKeyword(std::string_view name) {
    for (const std::string_view keyword : {"object", "inherited", "inline", "end"}) {
        if (name.size() != keyword.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = (name[i] | 0x20) == keyword[i];
        if (same) return true;
    }
    return false;
}

// Such a word used as an identifier would read back as a float. The match is case-sensitive: "INF"
// and "NANs" are caught, "Inf" and "INFx" are not.
bool IsFloatWord(std::string_view name) {
    const std::string_view head = name.substr(0, 3);
    return (head == "INF" || head == "NAN") &&
           (name.size() == 3 ||
            (name.size() == 4 && std::string_view("scd").find(name[3]) != std::string_view::npos));
}

std::string Quote(std::string_view name) {
    std::string text = "\"";
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 32)
            text.append("#").append(std::to_string(static_cast<unsigned char>(c)));
        else
            text += c;
    }
    return text + "\"";
}

std::function<void(std::string&)>& TestAlteration() {
    static std::function<void(std::string&)> alteration;
    return alteration;
}

} // namespace

std::optional<std::string> TConversionVerifier::UnwritableName(const TFormValues& binary) {
    const TCodePage& codePage = TCodePage::Get(binary.CodePage);
    std::vector<std::string> objects;
    const auto where = [&] {
        std::string path;
        for (const std::string& name : objects)
            path += (path.empty() ? "" : ".") + name;
        return " in " + path;
    };
    for (const TFormItem& item : binary.Items) {
        const std::string_view name = binary.Name(item);
        switch (item.Kind) {
        case TFormItemKind::Object: {
            const std::string_view objectName = binary.Name2(item);
            if (!IsIdentifier(name, true))
                return "the class name " + Quote(name) + (objects.empty() ? "" : where()) +
                       " is not an identifier";
            if (!objectName.empty() && !IsIdentifier(objectName, true))
                return "the object name " + Quote(objectName) + (objects.empty() ? "" : where()) +
                       " is not an identifier";
            // An unnamed object stands in the path under its class name. It is pushed only after
            // its own checks, so their messages name the enclosing objects alone.
            objects.emplace_back(objectName.empty() ? name : objectName);
            break;
        }
        case TFormItemKind::ObjectEnd:
            objects.pop_back();
            break;
        case TFormItemKind::Property:
            if (!IsIdentifier(name, true) || IsKeyword(name))
                return "the property name " + Quote(name) + where() + " is not an identifier";
            break;
        case TFormItemKind::Ident:
            if (!IsIdentifier(name, true) || IsFloatWord(name))
                return "the identifier value " + Quote(name) + where() + " is not an identifier";
            break;
        case TFormItemKind::Member: {
            std::string bytes;
            // Set members are held in UTF-8 but judged as bytes of the code page, without dots;
            // ASCII names are the same in both and skip the encoding.
            const bool encoded =
                IsAscii(name) ? (bytes = name, true) : codePage.TryEncode(Utf8ToUtf16(name), bytes);
            if (!encoded || !IsIdentifier(bytes, false))
                return "the set member " + Quote(name) + where() +
                       " is not an identifier in code page " + std::to_string(codePage.Number());
            break;
        }
        default:
            break;
        }
    }
    return std::nullopt;
}

void TConversionVerifier::SetTestAlteration(std::function<void(std::string&)> alteration) {
    TestAlteration() = std::move(alteration);
}

void TConversionVerifier::Verify(TStream& binary, std::string_view text, const TCodePage& codePage,
                                 const std::string& fileName, bool byteEscapes) {
    const std::string prefix = "Cannot convert file \"" + fileName + "\": ";
    // Declared out here because text becomes a view into it and is read until the end of the
    // check.
    std::string altered;
    if (TestAlteration()) {
        altered = text;
        TestAlteration()(altered);
        text = altered;
    }
    // Binary lives through the whole check, so its strings and blocks need no copies.
    const TFormValues expected = TBinaryFormReader::Read(binary, codePage, true);
    // Done before the text is parsed, so a bad name is reported as the cause rather than as a
    // syntax error or a difference it leads to.
    if (const auto reason = UnwritableName(expected))
        throw EVerifyError(prefix + "the text form cannot hold this form: " + *reason);
    TFormValues actual;
    try {
        actual = TTextFormReader::Read(text, codePage);
    } catch (const ETextFormError& e) {
        throw EVerifyError(prefix + "the text written does not read back: " + e.Message());
    }
    // Must be set before the comparison, which gets only the two value sequences and no other word
    // of how the text was written.
    actual.ByteEscapes = byteEscapes;
    if (const auto difference = TFormComparer::Compare(expected, actual))
        throw EVerifyError(prefix + "the text written differs from the binary form at " +
                           difference->Path + ": " + difference->ValueA + " was written as " +
                           difference->ValueB);
}

} // namespace vesk
