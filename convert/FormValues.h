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
    Object,    // Flags(), ChildPos(); Name() the class name, Name2() the object name (or empty)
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
// fields mean different things by kind: read and set them through the accessors. An item takes
// 16 bytes, since a large form holds millions of them: its bytes are held in the pool of its
// TFormValues or lent from the memory it was read from, and an object's child position and
// object name sit in the pool beside its class name.
class TFormItem {
public:
    TFormItemKind Kind = TFormItemKind::ObjectEnd;
    // Binary source: the kind byte the value was read from (TValueType, top bit cleared); text
    // source: 0. Tells Extended from Double, Int8 from Int64, vaString from vaLString.
    std::uint8_t ValueType = 0;
    // Object: filer flags (ffInherited, ffChildPos, ffInline). Float: TFloatKind. String:
    // TStringForm. Item: 1 when it has an index.
    std::uint8_t Sub = 0;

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
        return {static_cast<TValueType>(ValueType), static_cast<std::uint64_t>(Int),
                static_cast<std::uint16_t>(FLength)};
    }
    void SetStoredFloat(const TBinaryFloat& value) {
        Held = THeld::None;
        Int = static_cast<std::int64_t>(value.Bits);
        FLength = value.SignExponent;
    }

private:
    friend class TFormValues;
    enum class THeld : std::uint8_t { None, Pool, Lent };

    THeld Held = THeld::None;
    // The bytes' length; an Extended float from a binary source: its sign and exponent.
    std::uint32_t FLength = 0;

public:
    // Integer: the value. Item: its index. Float from a binary source: Double and Date the
    // bits of the binary64, Single the bits of the binary32, Currency the stored integer
    // (amount times 10000), Extended the significand. An item with bytes keeps their place in
    // the pool or their address here.
    std::int64_t Int = 0;
};
static_assert(sizeof(TFormItem) == 16);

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
        switch (item.Held) {
        case TFormItem::THeld::Pool:
            return {Pool.data() + OffsetOf(item) +
                        (item.Kind == TFormItemKind::Object ? ObjectHeader : 0),
                    item.FLength};
        case TFormItem::THeld::Lent:
            return {reinterpret_cast<const char*>(static_cast<std::uintptr_t>(item.Int)),
                    item.FLength};
        case TFormItem::THeld::None:
            break;
        }
        return {};
    }
    std::string_view Name2(const TFormItem& item) const {
        if (item.Kind != TFormItemKind::Object || item.Held != TFormItem::THeld::Pool) return {};
        return ObjectPart(item, ObjectHeader + item.FLength, ObjectField(item, 4));
    }
    // The bytes are not in the pool but where the item was read from.
    static bool IsLent(const TFormItem& item) { return item.Held == TFormItem::THeld::Lent; }
    std::int32_t ChildPos(const TFormItem& item) const {
        return static_cast<std::int32_t>(ObjectField(item, 0));
    }

    // Builders for the readers.
    TFormItem& Add(TFormItemKind kind) {
        Items.emplace_back().Kind = kind;
        return Items.back();
    }
    // An item with a copy of Bytes in the pool; an object's class name.
    TFormItem& Add(TFormItemKind kind, std::string_view bytes);
    // An item whose bytes stay where they are: they must outlive these values.
    TFormItem& Lend(TFormItemKind kind, std::string_view bytes);
    void SetLent(TFormItem& item, std::string_view bytes);
    // Bytes already in the pool from Offset.
    void SetPooled(TFormItem& item, std::size_t offset, std::size_t length);
    // Appends to the item's bytes, which become the pool's last.
    void Append(TFormItem& item, std::string_view bytes);
    // An object's name, after its class name; best right after Add.
    void SetName2(TFormItem& item, std::string_view bytes);
    void SetChildPos(TFormItem& item, std::int32_t position);

    // A Float item from a binary source as an extended value (exact for every kind).
    static TExtended BinaryFloat(const TFormItem& item) { return item.StoredFloat().Value(); }
    // The units of a string item: 8-bit strings decoded through the code page, Quoted strings
    // by run and escape (every unit of a run has Escape false).
    std::vector<TStringUnit> StringUnits(const TFormItem& item) const;

private:
    // An object's bytes in the pool: its child position and the length of its object name
    // (four bytes each), its class name, its object name.
    static constexpr std::size_t ObjectHeader = 8;
    std::string_view ObjectPart(const TFormItem& item, std::size_t from, std::size_t length) const {
        return {Pool.data() + OffsetOf(item) + from, length};
    }
    static std::size_t OffsetOf(const TFormItem& item) {
        return static_cast<std::size_t>(item.Int);
    }
    std::uint32_t ObjectField(const TFormItem& item, std::size_t at) const;
    void HoldObject(TFormItem& item);
    static std::uint32_t CheckedLength(std::size_t length);
};

// The UTF-16 units that a Quoted string holds; quoted runs are UTF-8 when utf8 is set, else
// bytes in codePage. The string must be as the text reader stored it.
std::vector<TStringUnit> DecodeQuotedString(std::string_view quoted, bool utf8,
                                            const TCodePage& codePage);

} // namespace vesk
