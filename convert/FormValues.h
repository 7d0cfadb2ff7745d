// The value sequence of a form: one flat representation of an object tree that the binary
// reader and the text reader both produce, so that two forms of any format can be compared
// value by value and a tree read from text can be written out again.
//
// Order of the items, as in the binary stream:
//   Object                    header of an object
//     Property, <value>       zero or more properties
//     Object ... ObjectEnd    zero or more children
//   ObjectEnd
// A <value> is one item (Ident, Integer, Float, String, Binary) or a bracketed group:
//   List <value>... ListEnd
//   Set Member... SetEnd
//   Collection (Item (Property <value>)... ItemEnd)... CollectionEnd
#pragma once

#include "FloatText.h"
#include "FormStreamReader.h"
#include "TextLexicon.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

class TCodePage;

enum class TFormItemKind : std::uint8_t {
    Object,    // Flags(), ChildPos; Name() the class name, Name2() the object name (may be empty)
    ObjectEnd, // after an object's properties and children
    Property,  // Name() the property name as stored ("Font.Name"); its value follows
    Ident,     // Name() the identifier, "Null", "False", "True" and "nil" included
    Integer,   // Int
    Float,     // FloatKind(); StoredFloat() from a binary source, Bytes() the literal from a text
    String,    // StringForm(); Bytes() as that form holds them
    Binary,    // Bytes() the block's bytes
    Set,
    Member, // Name() a set member
    SetEnd,
    List,
    ListEnd,
    Collection,
    Item, // HasIndex(), Index()
    ItemEnd,
    CollectionEnd,
};

// How a string item's bytes are held in the pool.
enum class TStringForm : std::uint8_t {
    Bytes,  // an 8-bit string's bytes, in the form's code page (binary kinds 6 and 12)
    Utf16,  // UTF-16 code units in the machine's byte order (binary kinds 18 and 20)
    Quoted, // from a text form: its quoted runs and "#" escapes as written, without the blanks,
            // "+" and line breaks between them; runs that met at a "+" merged into one, every
            // escape in decimal: 'it'#39's' + 'x' + #$41 is held as 'it'#39's'x'#65
};

enum class TFormOrigin : std::uint8_t { Binary, Text };

// Names, identifiers and set members are UTF-8 in every item, whatever the source held. Some
// fields mean different things by kind: read and set them through the accessors.
struct TFormItem {
    TFormItemKind Kind = TFormItemKind::ObjectEnd;
    // Binary source: the kind byte the value was read from (TValueType, top bit cleared); text
    // source: 0. Tells Extended from Double, Int8 from Int64, vaString from vaLString.
    std::uint8_t ValueType = 0;
    // Object: filer flags (ffInherited, ffChildPos, ffInline). Float: TFloatKind. String:
    // TStringForm. Item: 1 when it has an index.
    std::uint8_t Sub = 0;
    // Extended float from a binary source: the sign and exponent; Int holds the significand.
    std::uint16_t Exponent = 0;
    // Object: the child position.
    std::int32_t ChildPos = 0;
    // Integer: the value. Item: its index. Float from a binary source: Double and Date the
    // bits of the binary64, Single the bits of the binary32, Currency the stored integer
    // (amount times 10000), Extended the significand.
    std::int64_t Int = 0;
    std::size_t Offset = 0, Length = 0; // Name(): the item's bytes in the pool
    // From a binary stream that lends its memory: a string's or binary block's bytes are not
    // copied; Name() is then the Length bytes here, valid while that stream lives.
    const char* Lent = nullptr;
    std::size_t Offset2 = 0, Length2 = 0; // Name2(): an object's name

    std::uint8_t Flags() const { return Sub; }
    void SetFlags(std::uint8_t flags) { Sub = flags; }
    TFloatKind FloatKind() const { return static_cast<TFloatKind>(Sub); }
    void SetFloatKind(TFloatKind kind) { Sub = static_cast<std::uint8_t>(kind); }
    TStringForm StringForm() const { return static_cast<TStringForm>(Sub); }
    void SetStringForm(TStringForm form) { Sub = static_cast<std::uint8_t>(form); }
    bool HasIndex() const { return Sub != 0; }
    std::int64_t Index() const { return Int; }
    void SetIndex(std::int64_t index) {
        Sub = 1;
        Int = index;
    }
    // A Float item from a binary source, as stored.
    TBinaryFloat StoredFloat() const {
        return {static_cast<TValueType>(ValueType), static_cast<std::uint64_t>(Int), Exponent};
    }
    void SetStoredFloat(const TBinaryFloat& value) {
        Int = static_cast<std::int64_t>(value.Bits);
        Exponent = value.SignExponent;
    }
};

// One UTF-16 unit of a string value; Escape tells a "#" escape from a character in quotes.
struct TStringUnit {
    char16_t Value;
    bool Escape;
    bool operator==(const TStringUnit&) const = default;
};

class TFormValues {
public:
    TFormOrigin Origin = TFormOrigin::Binary;
    // Text source: the text began with the UTF-8 byte-order mark, so quoted runs are UTF-8;
    // otherwise they are bytes in the code page.
    bool Utf8 = false;
    // The code page of 8-bit strings (binary) or of quoted runs and set members (text).
    unsigned CodePage = 1252;
    // Text source: a "#" escape below 256 in a string that stands against an 8-bit string is a
    // byte of the code page, as the writer's bytes mode writes it; when clear it is a UTF-16
    // code unit, as Unicode IDEs and the writer's other modes write it.
    bool ByteEscapes = true;

    std::vector<TFormItem> Items;
    std::string Pool;

    std::string_view Name(const TFormItem& item) const { return Bytes(item); }
    // The payload of a string, binary block or float literal.
    std::string_view Bytes(const TFormItem& item) const {
        if (item.Lent) return {item.Lent, item.Length};
        return std::string_view(Pool).substr(item.Offset, item.Length);
    }
    std::string_view Name2(const TFormItem& item) const {
        return std::string_view(Pool).substr(item.Offset2, item.Length2);
    }

    // Builders for the readers.
    TFormItem& Add(TFormItemKind kind) {
        Items.emplace_back().Kind = kind;
        return Items.back();
    }
    TFormItem& Add(TFormItemKind kind, std::string_view bytes) {
        TFormItem& item = Add(kind);
        item.Offset = Pool.size();
        item.Length = bytes.size();
        Pool.append(bytes);
        return item;
    }
    void SetName2(TFormItem& item, std::string_view bytes) {
        item.Offset2 = Pool.size();
        item.Length2 = bytes.size();
        Pool.append(bytes);
    }

    // A Float item from a binary source as an extended value (exact for every kind).
    static TExtended BinaryFloat(const TFormItem& item) { return item.StoredFloat().Value(); }
    // The units of a string item: 8-bit strings decoded through the code page, Quoted strings
    // by run and escape (every unit of a run has Escape false).
    std::vector<TStringUnit> StringUnits(const TFormItem& item) const;
};

// The UTF-16 units that a Quoted string holds; quoted runs are UTF-8 when utf8 is set, else
// bytes in codePage. The string must be as the text reader stored it.
std::vector<TStringUnit> DecodeQuotedString(std::string_view quoted, bool utf8,
                                            const TCodePage& codePage);

} // namespace vesk
