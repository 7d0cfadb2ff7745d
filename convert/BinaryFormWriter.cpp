#include "BinaryFormWriter.h"

#include "CodePage.h"
#include "DecimalFloat.h"
#include "Exceptions.h"
#include "FormStreamReader.h"
#include "QuotedPieces.h"
#include "TextLexicon.h"
#include "Utf8.h"

#include <cstring>
#include <limits>
#include <vector>

namespace vesk {

namespace {

using Kind = TFormItemKind;

// Bytes of the code page as UTF-16, one unit per character, as the text writer escapes them.
void AppendDecoded(std::u16string& units, std::string_view bytes, const TCodePage& codePage) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        const TByteCharacter c = codePage.CharacterAt(b + i, bytes.size() - i);
        units += c.Unit;
        i += c.Length;
    }
}

[[noreturn]] void Refuse(const std::string& reason) {
    throw Exception("Cannot write the binary form: " + reason);
}

} // namespace

void TBinaryFormWriter::ResolveStrings(TFormValues& values, TStringMode strings) {
    TStringResolver resolver{TCodePage::Get(values.CodePage), strings == TStringMode::Bytes,
                             values.Utf8};
    for (TFormItem& item : values.Items) {
        if (item.Kind != Kind::String || item.StringForm() != TStringForm::Quoted) continue;
        // Units are wanted only where the code page lacks a character: then a second pass.
        const std::string_view quoted = values.Bytes(item);
        const bool fits = resolver.Resolve(quoted, false);
        if (!fits) resolver.Resolve(quoted, true);
        const std::size_t offset = values.Pool.size();
        if (fits) {
            item.SetStringForm(TStringForm::Bytes);
            values.Pool += resolver.Bytes;
        } else {
            item.SetStringForm(TStringForm::Utf16);
            values.Pool.append(reinterpret_cast<const char*>(resolver.Units.data()),
                               resolver.Units.size() * 2);
        }
        values.SetPooled(item, offset, values.Pool.size() - offset);
    }
}

// Escaped bytes and raw runs join Bytes as they are and reach Units decoded together, so that
// two escapes of a double-byte character make one; characters join Units and reach Bytes
// encoded. At most one side has some pending at a time.
bool TBinaryFormWriter::TStringResolver::Resolve(std::string_view quoted, bool wantUnits) {
    Bytes.clear();
    Units.clear();
    bool fits = true;
    std::size_t undecoded = 0; // bytes from here on are not yet in Units
    std::size_t unencoded = 0; // units from here on are not yet in Bytes
    const auto decodeBytes = [&] {
        if (undecoded == Bytes.size()) return;
        if (wantUnits) AppendDecoded(Units, std::string_view(Bytes).substr(undecoded), CodePage);
        undecoded = Bytes.size();
        unencoded = Units.size();
    };
    const auto encodeUnits = [&] {
        if (unencoded == Units.size()) return;
        // Once a character does not fit, the bytes are not used.
        if (fits)
            fits = CodePage.TryEncodeAppend(std::u16string_view(Units).substr(unencoded), Bytes);
        if (!wantUnits) Units.clear();
        unencoded = Units.size();
        undecoded = Bytes.size();
    };
    TQuotedPiece piece;
    for (TQuotedPieces pieces(quoted); pieces.Next(piece) && (fits || wantUnits);) {
        if (piece.Escape ? piece.Value < 256 && EscapedBytes : EscapedBytes && !Utf8) {
            encodeUnits();
            if (piece.Escape)
                Bytes += static_cast<char>(piece.Value);
            else
                AppendRun(Bytes, piece.Run);
            continue;
        }
        decodeBytes();
        if (piece.Escape) {
            Units += static_cast<char16_t>(piece.Value);
            continue;
        }
        Run.clear();
        AppendRun(Run, piece.Run);
        if (Utf8)
            Units += Utf8ToUtf16(Run);
        else
            AppendDecoded(Units, Run, CodePage);
    }
    decodeBytes();
    encodeUnits();
    return fits;
}

std::string TBinaryFormWriter::Write(const TFormValues& values) {
    std::string className;
    for (const TFormItem& item : values.Items) {
        if (item.Kind != Kind::Object) continue;
        className = values.Name(item);
        break;
    }
    // Resource names are upper case. The reader looks at most 252 bytes into the name, so a
    // longer one (never a real class name) is cut there; nothing reads it.
    for (char& c : className)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    className.resize(std::min<std::size_t>(className.size(), 252));
    TBinaryFormWriter writer(values);
    // Room for the most a stream of these items can take, made at once: a growing buffer would
    // hold its old and its new copy together for a moment. Pages never written cost nothing.
    std::size_t most = 16 + className.size() + 4;
    for (const TFormItem& item : values.Items)
        most += values.Bytes(item).size() + values.Name2(item).size() + 16;
    writer.FOut.reserve(most);
    writer.FOut.append("\xFF\x0A\x00", 3);
    writer.FOut += className;
    writer.FOut.append("\x00\x30\x10", 3);
    const std::size_t sizeAt = writer.FOut.size();
    writer.FOut.append(4, '\0'); // the stream's size, known at its end
    writer.FOut.append("TPF0", 4);
    writer.WriteItems();
    const auto size = static_cast<std::uint32_t>(writer.FOut.size() - sizeAt - 4);
    for (int i = 0; i < 4; ++i)
        writer.FOut[sizeAt + static_cast<std::size_t>(i)] =
            static_cast<char>(size >> (8 * i) & 0xFF);
    return std::move(writer.FOut);
}

void TBinaryFormWriter::Int(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        Byte(static_cast<unsigned>(value >> (8 * i) & 0xFF));
}

void TBinaryFormWriter::Integer(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    if (value >= -128 && value <= 127) {
        Byte(vaInt8);
        Int(bits, 1);
    } else if (value >= -32768 && value <= 32767) {
        Byte(vaInt16);
        Int(bits, 2);
    } else if (value >= std::numeric_limits<std::int32_t>::min() &&
               value <= std::numeric_limits<std::int32_t>::max()) {
        Byte(vaInt32);
        Int(bits, 4);
    } else {
        Byte(vaInt64);
        Int(bits, 8);
    }
}

void TBinaryFormWriter::Name(std::string_view bytes, const char* what) {
    if (bytes.size() > 255)
        Refuse(std::string(what) + " '" + std::string(bytes.substr(0, 40)) +
               "...' is longer than 255 bytes");
    Byte(static_cast<unsigned>(bytes.size()));
    FOut += bytes;
}

// The object tree: an object's properties end with a 0 byte before its first child (or its
// end), its children with another.
void TBinaryFormWriter::WriteItems() {
    std::vector<bool> inProperties; // per open object
    const auto& items = FValues.Items;
    for (std::size_t i = 0; i < items.size();) {
        const TFormItem& item = items[i];
        switch (item.Kind) {
        case Kind::Object:
            if (!inProperties.empty() && inProperties.back()) {
                Byte(0);
                inProperties.back() = false;
            }
            // A class name of 240 bytes or more has a length byte that reads as the prefix of
            // filer flags, so it gets a prefix (without flags) of its own.
            if (item.Flags() != 0 || FValues.Name(item).size() >= 0xF0) {
                Byte(0xF0 | item.Flags());
                if (item.Flags() & ffChildPos) Integer(FValues.ChildPos(item));
            }
            Name(FValues.Name(item), "the class name");
            Name(FValues.Name2(item), "the object name");
            inProperties.push_back(true);
            ++i;
            break;
        case Kind::ObjectEnd:
            if (inProperties.empty()) Refuse("an object ends that did not begin");
            if (inProperties.back()) Byte(0);
            Byte(0);
            inProperties.pop_back();
            ++i;
            break;
        case Kind::Property:
            Name(FValues.Name(item), "the property name");
            ++i;
            WriteValue(i);
            break;
        default:
            Refuse("a value outside a property");
        }
    }
    if (!inProperties.empty()) Refuse("an object does not end");
}

void TBinaryFormWriter::WriteValue(std::size_t& i, bool inList) {
    const auto& items = FValues.Items;
    if (i >= items.size()) Refuse("a property without a value");
    const TFormItem& item = items[i++];
    switch (item.Kind) {
    case Kind::Ident: {
        const std::string_view name = FValues.Name(item);
        // The keywords of the text form, in any case as Pascal reads them. In a list the 0
        // byte of Null would end the list; there it stays an identifier.
        const TValueType keyword = ValueKeywordKind(name);
        if (keyword != vaIdent && !(keyword == vaNull && inList)) {
            Byte(keyword);
        } else {
            Byte(vaIdent);
            Name(name, "the identifier");
        }
        break;
    }
    case Kind::Integer:
        Integer(item.Int);
        break;
    case Kind::Float:
        Float(item);
        break;
    case Kind::String:
        String(item);
        break;
    case Kind::Binary: {
        const std::string_view bytes = FValues.Bytes(item);
        if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            Refuse("a binary block larger than 2 GiB");
        Byte(vaBinary);
        Int(bytes.size(), 4);
        FOut += bytes;
        break;
    }
    case Kind::Set:
        Byte(vaSet);
        for (; i < items.size() && items[i].Kind == Kind::Member; ++i)
            Name(FValues.Name(items[i]), "the set member");
        if (i == items.size() || items[i++].Kind != Kind::SetEnd) Refuse("a set does not end");
        Byte(0);
        break;
    case Kind::List:
        Byte(vaList);
        while (i < items.size() && items[i].Kind != Kind::ListEnd)
            WriteValue(i, true);
        if (i++ == items.size()) Refuse("a list does not end");
        Byte(0);
        break;
    case Kind::Collection:
        Byte(vaCollection);
        for (; i < items.size() && items[i].Kind == Kind::Item; ++i) {
            if (items[i].HasIndex()) Integer(items[i].Index());
            Byte(vaList);
            for (++i; i < items.size() && items[i].Kind == Kind::Property;) {
                Name(FValues.Name(items[i]), "the property name");
                WriteValue(++i);
            }
            if (i == items.size() || items[i].Kind != Kind::ItemEnd) Refuse("an item does not end");
            Byte(0);
        }
        if (i == items.size() || items[i++].Kind != Kind::CollectionEnd)
            Refuse("a collection does not end");
        Byte(0);
        break;
    default:
        Refuse("an unexpected item in a value");
    }
}

void TBinaryFormWriter::Float(const TFormItem& item) {
    static constexpr struct {
        TFloatType Type;
        std::uint8_t ValueType;
        int Bytes;
        const char* What;
    } Kinds[] = {{TFloatType::Extended, vaExtended, 8, "float value"},
                 {TFloatType::Single, vaSingle, 4, "single value"},
                 {TFloatType::Currency, vaCurrency, 8, "currency value"},
                 {TFloatType::Double, vaDate, 8, "date value"}};
    const auto& kind = Kinds[static_cast<int>(item.FloatKind())];
    const std::string_view text = FValues.Bytes(item);
    const std::optional<TStoredFloat> stored = RoundDecimal(text, kind.Type);
    if (!stored) Refuse(std::string(kind.What) + " '" + std::string(text) + "' out of range");
    Byte(kind.ValueType);
    Int(stored->Bits, kind.Bytes);
    if (kind.Type == TFloatType::Extended) Int(stored->SignExponent, 2);
}

void TBinaryFormWriter::String(const TFormItem& item) {
    const std::string_view bytes = FValues.Bytes(item);
    if (item.StringForm() == TStringForm::Utf16) {
        Byte(vaWString);
        Int(bytes.size() / 2, 4);
        for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
            char16_t unit;
            std::memcpy(&unit, bytes.data() + k, 2);
            Int(unit, 2);
        }
    } else if (item.StringForm() == TStringForm::Bytes) {
        if (bytes.size() <= 255) {
            Byte(vaString);
            Byte(static_cast<unsigned>(bytes.size()));
        } else {
            Byte(vaLString);
            Int(bytes.size(), 4);
        }
        FOut += bytes;
    } else {
        Refuse("a string not resolved to bytes or UTF-16");
    }
}

} // namespace vesk
