/*
 * Walks a binary form by recursive descent and appends what it meets to one flat sequence, where
 * nesting shows only as opening and closing items. Read passes the resource header and the
 * signature before ReadObject starts; objects read properties, properties read values, and lists
 * and collections recurse. Nothing seeks back, so each value has to be consumed exactly for the
 * next to be found. FBytes is scratch space that nested calls overwrite, while FObjectName and
 * FPropertyName remember the place for an error message.
 */
#include "BinaryFormReader.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "Utf8.h"

#include <algorithm>
#include <bit>

namespace vesk {

TFormValues TBinaryFormReader::Read(TStream& input, const TCodePage& codePage, bool borrow) {
    SkipResourceHeader(input);
    TFormStreamReader reader(input, codePage);
    reader.CheckSignature();
    TFormValues values;
    values.Origin = TFormOrigin::Binary;
    values.CodePage = codePage.Number();
    TBinaryFormReader(reader, values, borrow).ReadObject(0);
    return values;
}

TBinaryFormReader::TBinaryFormReader(TFormStreamReader& reader, TFormValues& values,
                                     bool borrow)
    : FReader(reader), FValues(values), FBorrow(borrow) {}

void TBinaryFormReader::ReadObject(int depth) {
    // Depth is passed by value, so siblings start from the same count. Objects, lists and
    // collections all add to it: a list in a property of the root object is at depth 2. The limit
    // bounds the recursion on deeply nested input.
    if (++depth > MaxNestingDepth) RaiseNestingTooDeep();
    const TObjectPrefix prefix = FReader.ReadObjectPrefix();
    FReader.ReadNameBytes(FBytes);
    TFormItem& item = FValues.Add(TFormItemKind::Object, FBytes);
    item.Sub = prefix.Flags;
    item.ChildPos = prefix.ChildPos;
    // Messages use the second name, or this first one when the second is empty. Properties precede
    // the child objects, so a child that overwrites the name cannot spoil its parent's messages.
    FObjectName = FBytes;
    FReader.ReadNameBytes(FBytes);
    FValues.SetName2(FValues.Items.back(), FBytes);
    if (!FBytes.empty()) FObjectName = FBytes;

    // Two runs follow the names, properties and then child objects, each closed by its own zero
    // byte.
    while (!FReader.AtListEnd())
        ReadProperty(depth);
    FReader.ExpectKind(0);
    while (!FReader.AtListEnd())
        ReadObject(depth);
    FReader.ExpectKind(0);
    FValues.Add(TFormItemKind::ObjectEnd);
}

void TBinaryFormReader::ReadProperty(int depth) {
    FReader.ReadNameBytes(FPropertyName);
    FValues.Add(TFormItemKind::Property, FPropertyName);
    ReadValue(depth);
}

void TBinaryFormReader::ReadValue(int depth) {
    // The high bit is masked only to choose the case: 0x86 lands in the case for 0x06, where
    // takeExactly rejects it because 0x86 differs from 0x06. Cases that take the kind without
    // comparing accept such a byte.
    const std::uint8_t k = FReader.PeekKind() & 0x7F;
    // Typed reads compare the whole kind byte: a high bit fails them.
    const auto takeExactly = [&] {
        if (FReader.TakeKind() != k) throw EReadError("Invalid property value");
    };
    // A length of -1 becomes 0 and gives an empty value; cast directly, it would be a huge size_t.
    const auto length = [&] { return static_cast<std::size_t>(std::max(0, FReader.ReadInt32())); };
    switch (k) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
        FReader.TakeKind();
        FValues
            .Add(TFormItemKind::Ident, k == vaNull    ? "Null"
                                       : k == vaFalse ? "False"
                                       : k == vaTrue  ? "True"
                                                      : "nil")
            .ValueType = k;
        return;
    case vaIdent:
        FReader.TakeKind();
        // ReadString appends, so old content must go first. The second TakeKind below fetches the
        // identifier's length, not a kind.
        FBytes.clear();
        FReader.ReadString(FReader.TakeKind(), FBytes);
        FValues.Add(TFormItemKind::Ident, IsAscii(FBytes) ? FBytes : RepairUtf8(FBytes)).ValueType =
            k;
        return;
    case vaList:
        FReader.TakeKind();
        if (++depth > MaxNestingDepth) RaiseNestingTooDeep();
        FValues.Add(TFormItemKind::List).ValueType = k;
        while (!FReader.AtListEnd())
            ReadValue(depth);
        FReader.ExpectKind(0);
        FValues.Add(TFormItemKind::ListEnd);
        return;
    case vaInt8:
    case vaInt16:
    case vaInt32: {
        // ReadIntValue takes the kind byte itself, so it must still be unread here.
        const std::int32_t value = FReader.ReadIntValue();
        TFormItem& item = FValues.Add(TFormItemKind::Integer);
        item.ValueType = k;
        item.Int = value;
        return;
    }
    case vaInt64: {
        const std::int64_t value = FReader.ReadInt64Value();
        TFormItem& item = FValues.Add(TFormItemKind::Integer);
        item.ValueType = k;
        item.Int = value;
        return;
    }
    case vaExtended:
    case vaDouble: {
        // A double keeps its raw 64 bits in Int, while an extended has its mantissa there and sign
        // and exponent in Exponent: 1.0 is 0x3FF0000000000000 in the first form,
        // 0x8000000000000000 with 0x3FFF in the second.
        TFormItem item;
        item.Kind = TFormItemKind::Float;
        item.ValueType = k;
        item.Sub = static_cast<std::uint8_t>(TFloatKind::Fixed);
        if (FReader.PeekKind() == vaDouble) {
            FReader.TakeKind();
            item.Int = static_cast<std::int64_t>(FReader.ReadUInt64());
        } else {
            const TExtended value = FReader.ReadFloatValue();
            item.Int = static_cast<std::int64_t>(value.Mantissa);
            item.Exponent = value.SignExponent;
        }
        FValues.Items.push_back(item);
        return;
    }
    case vaSingle:
    case vaCurrency:
    case vaDate: {
        TFormItem& item = FValues.Add(TFormItemKind::Float);
        item.ValueType = k;
        if (k == vaSingle) {
            item.Sub = static_cast<std::uint8_t>(TFloatKind::Single);
            // Going through an unsigned type keeps the upper half of Int zero, also for negative
            // values: -1.0 is stored as 0xBF800000.
            item.Int = std::bit_cast<std::uint32_t>(FReader.ReadSingleValue());
        } else if (k == vaCurrency) {
            item.Sub = static_cast<std::uint8_t>(TFloatKind::Currency);
            item.Int = FReader.ReadCurrencyValue();
        } else {
            item.Sub = static_cast<std::uint8_t>(TFloatKind::Date);
            item.Int = std::bit_cast<std::int64_t>(FReader.ReadDateValue());
        }
        return;
    }
    case vaString:
    case vaLString: {
        takeExactly();
        const std::size_t n = k == vaString ? FReader.TakeKind() : length();
        TFormItem& item = FValues.Add(TFormItemKind::String);
        item.ValueType = k;
        item.Sub = static_cast<std::uint8_t>(TStringForm::Bytes);
        ReadPayload(n);
        return;
    }
    case vaWString:
    case vaUTF8String: {
        takeExactly();
        FBytes.clear();
        const std::size_t n = length();
        // The length of a vaWString counts UTF-16 units, so 3 means 6 bytes. They are joined low
        // byte first below: 00 AC gives 0xAC00.
        FReader.ReadString(k == vaWString ? 2 * n : n, FBytes);
        std::u16string units;
        if (k == vaWString) {
            units.resize(FBytes.size() / 2);
            const auto* b = reinterpret_cast<const unsigned char*>(FBytes.data());
            for (std::size_t i = 0; i < units.size(); ++i)
                units[i] = static_cast<char16_t>(b[2 * i] | b[2 * i + 1] << 8);
        } else {
            // One malformed sequence empties the whole string; no error is raised.
            units = DecodeUtf8Strict(FBytes).value_or(std::u16string());
        }
        // The units are passed as raw memory, in the machine's byte order, so the length given is
        // in bytes.
        TFormItem& item = FValues.Add(
            TFormItemKind::String,
            std::string_view(reinterpret_cast<const char*>(units.data()), units.size() * 2));
        item.ValueType = k;
        item.Sub = static_cast<std::uint8_t>(TStringForm::Utf16);
        return;
    }
    case vaBinary: {
        FReader.TakeKind();
        const std::size_t n = length();
        FValues.Add(TFormItemKind::Binary).ValueType = k;
        ReadPayload(n);
        return;
    }
    case vaSet:
        FReader.TakeKind();
        FValues.Add(TFormItemKind::Set).ValueType = k;
        for (;;) {
            FReader.ReadNameBytes(FBytes);
            // An empty name ends the set and gets no item.
            if (FBytes.empty()) break;
            FValues.Add(TFormItemKind::Member, FBytes);
        }
        FValues.Add(TFormItemKind::SetEnd);
        return;
    case vaCollection:
        ReadCollection(depth);
        return;
    default:
        throw EReadError("Error reading " + FObjectName + "." + FPropertyName + ": " +
                         std::to_string(k));
    }
}

// The last item's bytes: borrowed from a source that lends its memory when allowed, else
// copied to the pool.
void TBinaryFormReader::ReadPayload(std::size_t n) {
    TFormItem& item = FValues.Items.back();
    item.Length = n;
    // A null pointer, from the flag or from BorrowLent, leads to the copy below.
    if (const unsigned char* lent = FBorrow ? FReader.BorrowLent(n) : nullptr) {
        item.Lent = reinterpret_cast<const char*>(lent);
        return;
    }
    // The offset is taken before the append: with 10 bytes in the pool and n = 4, the item starts
    // at 10 and the pool ends at 14.
    item.Offset = FValues.Pool.size();
    FReader.ReadString(n, FValues.Pool);
}

void TBinaryFormReader::ReadCollection(int depth) {
    FReader.TakeKind();
    if (++depth > MaxNestingDepth) RaiseNestingTooDeep();
    FValues.Add(TFormItemKind::Collection).ValueType = vaCollection;
    while (!FReader.AtListEnd()) {
        const std::uint8_t next = FReader.PeekKind();
        TFormItem item;
        item.Kind = TFormItemKind::Item;
        if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
            item.ValueType = next;
            // Sub records that an integer stood before the item's list, which keeps an explicit 0
            // apart from no number. The list that follows holds properties, not plain values.
            item.Sub = 1;
            item.Int = FReader.ReadIntValue();
        }
        FValues.Items.push_back(item);
        FReader.ExpectKind(vaList);
        while (!FReader.AtListEnd())
            ReadProperty(depth);
        FReader.ExpectKind(0);
        FValues.Add(TFormItemKind::ItemEnd);
    }
    FReader.ExpectKind(0);
    FValues.Add(TFormItemKind::CollectionEnd);
}

} // namespace vesk
