// Writes binary form streams byte by byte, for the benchmark corpus and the fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Appends the items of a binary form stream: framing header, signature, object records and
// typed values. Names and identifiers are UTF-8; 8-bit strings are bytes already encoded in
// the form's code page. Lists are closed by the caller with EndList.
class TFormStreamBuilder {
public:
    // Kinds and flags as stored; kept here so the builder does not depend on the converter.
    enum : std::uint8_t {
        kNull = 0,
        kList,
        kInt8,
        kInt16,
        kInt32,
        kExtended,
        kString,
        kIdent,
        kFalse,
        kTrue,
        kBinary,
        kSet,
        kLString,
        kNil,
        kCollection,
        kSingle,
        kCurrency,
        kDate,
        kWString,
        kInt64,
        kUTF8String,
        kDouble
    };
    enum : std::uint8_t { fInherited = 1, fChildPos = 2, fInline = 4 };

    // Starts with the 16-bit resource header (form A) and the signature.
    explicit TFormStreamBuilder(std::string_view resourceName);

    // Object record header: optional prefix with flags (and child position), class, name.
    void BeginObject(std::string_view className, std::string_view objectName,
                     std::uint8_t flags = 0, std::int32_t childPos = 0);
    // Ends a property list, child list, value list, collection item or collection.
    void EndList() { Byte(0); }

    // Property name; a value call must follow.
    void Name(std::string_view utf8);

    // Values.
    void Int(std::int32_t v); // smallest of Int8, Int16, Int32
    void Int64(std::int64_t v);
    void Ident(std::string_view utf8);
    void Bool(bool v) { Byte(v ? kTrue : kFalse); }
    void String(std::string_view codePageBytes); // String when it fits 255 bytes, else LString
    void LString(std::string_view codePageBytes);
    void WString(std::u16string_view units);
    void Utf8String(std::string_view utf8);
    void Set(const std::vector<std::string_view>& members);
    void Binary(std::string_view bytes);
    void Double(double v);
    void Extended(double v); // the double widened exactly to 80 bits
    void Single(float v);
    void Currency(std::int64_t amountTimes10000);
    void Date(double v);
    void BeginList() { Byte(kList); }
    void BeginCollection() { Byte(kCollection); }
    // A collection item: optional index, the list marker; properties and EndList follow.
    void BeginItem() { Byte(kList); }
    void BeginItem(std::int32_t index) {
        Int(index);
        Byte(kList);
    }

    // Property shorthands.
    void IntProp(std::string_view name, std::int32_t v) {
        Name(name);
        Int(v);
    }
    void IdentProp(std::string_view name, std::string_view v) {
        Name(name);
        Ident(v);
    }
    void BoolProp(std::string_view name, bool v) {
        Name(name);
        Bool(v);
    }
    void StringProp(std::string_view name, std::string_view v) {
        Name(name);
        String(v);
    }
    void SetProp(std::string_view name, const std::vector<std::string_view>& v) {
        Name(name);
        Set(v);
    }

    // Writes the data size into the framing header and hands the bytes over.
    std::string Finish();
    std::size_t Size() const { return FBytes.size(); }

    void Byte(std::uint8_t b) { FBytes.push_back(static_cast<char>(b)); }
    void Raw(std::string_view bytes) { FBytes.append(bytes); }
    void Le(std::uint64_t v, int bytes);

private:
    void ShortBytes(std::string_view bytes); // length byte and up to 255 bytes

    std::string FBytes;
    std::size_t FSizeAt = 0;
    std::size_t FDataStart = 0;
};

} // namespace vesk
