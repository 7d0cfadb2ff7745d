// The one walk over a binary form stream's object tree: the order of its items, the value
// switch, the rule of the kind byte's top bit, the decoding of every value and the errors they
// raise. The text writer, the value reader, the search for the root's character set and the
// skipping of a wrong value all walk through here; what they make of the items is a visitor's.
#pragma once

#include "Exceptions.h"
#include "FormStreamReader.h"
#include "FormVisitor.h"
#include "TextLexicon.h"
#include "Utf8.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vesk {

template <class TVisitor> class TFormWalker {
public:
    TFormWalker(TFormStreamReader& reader, TVisitor& visitor)
        : FReader(reader), FVisitor(visitor) {}

    // The signature and the root object.
    void WalkForm() {
        FReader.CheckSignature();
        WalkObject();
    }

    // One object record with its properties and children.
    void WalkObject() {
        BeginHeader();
        while (!FReader.AtListEnd())
            WalkProperty();
        FReader.TakeKind();
        while (!FReader.AtListEnd())
            WalkObject();
        FReader.TakeKind();
        FVisitor.EndObject();
        Leave();
    }

    // An object's prefix and names; its properties come next. Ends as WalkObject would, but
    // the caller reads on (or stops) item by item.
    void BeginHeader() {
        Enter();
        TObjectHeader header;
        header.Prefix = ReadObjectPrefix();
        FReader.ReadName(FClassName);
        FReader.ReadName(FObjectName);
        header.ClassName = FClassName;
        header.ObjectName = FObjectName;
        FNamed = header.Named();
        FVisitor.BeginObject(header);
    }

    // One property: its name and value.
    void WalkProperty() {
        FReader.ReadName(FPropertyName);
        FVisitor.BeginProperty(FPropertyName, FDepth);
        WalkValue();
        FVisitor.EndProperty();
    }

    // One value, chosen by the low seven bits of its kind byte. Null, False, True, nil, an
    // identifier, a list, a binary block, a set and a collection read so whatever the top bit;
    // the typed kinds (numbers and strings) must have it clear.
    void WalkValue() {
        const std::uint8_t raw = FReader.PeekKind();
        const auto k = static_cast<TValueType>(raw & 0x7F);
        switch (k) {
        case vaNull:
        case vaFalse:
        case vaTrue:
        case vaNil:
            FReader.TakeKind();
            FVisitor.Ident(k, ValueKeyword(k));
            return;
        case vaIdent: {
            FReader.TakeKind();
            const std::string_view bytes = FReader.ReadView(FReader.TakeKind(), FScratch).Bytes;
            if (IsAscii(bytes)) {
                FVisitor.Ident(k, bytes);
            } else {
                FRepaired = RepairUtf8(bytes);
                FVisitor.Ident(k, FRepaired);
            }
            return;
        }
        case vaList:
            WalkList();
            return;
        case vaSet:
            WalkSet();
            return;
        case vaCollection:
            WalkCollection();
            return;
        case vaBinary:
            WalkBinary();
            return;
        default:
            break;
        }
        if (k > vaDouble) {
            if constexpr (TVisitor::Skipping) {
                FReader.TakeKind();
                return;
            }
            throw EReadError("Error reading " + FNamed + "." + FPropertyName + ": " +
                             std::to_string(k));
        }
        if (raw != k) {
            FReader.TakeKind();
            if constexpr (TVisitor::Skipping) return;
            InvalidValue();
        }
        WalkTyped(k);
    }

    // Skips the whole value that starts at the next byte.
    void SkipValue() {
        TSkipVisitor skip;
        TFormWalker<TSkipVisitor>(FReader, skip).WalkValue();
    }

    // The next byte must be Kind; else the value that starts there is skipped and EReadError
    // "Invalid property value" raised ("Stream read error" when the stream ends in it).
    void ExpectKind(std::uint8_t kind) {
        if (FReader.TakeKind() == kind) return;
        FReader.StepBack();
        SkipValue();
        InvalidValue();
    }

    TFormStreamReader& Reader() { return FReader; }

private:
    [[noreturn]] static void InvalidValue() { throw EReadError("Invalid property value"); }

    void Enter() {
        if (++FDepth > MaxNestingDepth) RaiseNestingTooDeep();
    }
    void Leave() { --FDepth; }

    // The flags and child position when the next byte has its four top bits set.
    TObjectPrefix ReadObjectPrefix() {
        TObjectPrefix prefix;
        const std::uint8_t first = FReader.PeekKind();
        if ((first & 0xF0) == 0xF0) {
            FReader.TakeKind();
            prefix.Flags = first & 0x0F;
            if (prefix.Flags & ffChildPos) prefix.ChildPos = ReadInteger32();
        }
        return prefix;
    }

    // An integer value of kind 2, 3 or 4 exactly: child positions and item indexes.
    std::int32_t ReadInteger32() {
        const std::uint8_t kind = FReader.TakeKind();
        if (kind != vaInt8 && kind != vaInt16 && kind != vaInt32) InvalidValue();
        return static_cast<std::int32_t>(ReadIntegerPayload(static_cast<TValueType>(kind)));
    }

    std::int64_t ReadIntegerPayload(TValueType kind) {
        switch (kind) {
        case vaInt8: {
            std::int8_t v;
            FReader.ReadBytes(&v, 1);
            return v;
        }
        case vaInt16: {
            unsigned char b[2];
            FReader.ReadBytes(b, 2);
            return static_cast<std::int16_t>(b[0] | b[1] << 8);
        }
        case vaInt32:
            return FReader.ReadInt32();
        default:
            return static_cast<std::int64_t>(FReader.ReadUInt64());
        }
    }

    // Numbers and strings, whose kind byte has been checked.
    void WalkTyped(TValueType k) {
        FReader.TakeKind();
        switch (k) {
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            FVisitor.Integer(k, ReadIntegerPayload(k));
            return;
        case vaExtended: {
            unsigned char b[10];
            FReader.ReadBytes(b, 10);
            const TExtended value = TExtended::FromBytes(b);
            FVisitor.Float(TBinaryFloat{k, value.Mantissa, value.SignExponent});
            return;
        }
        case vaSingle:
            FVisitor.Float(TBinaryFloat{k, FReader.ReadUInt32(), 0});
            return;
        case vaDouble:
        case vaCurrency:
        case vaDate:
            FVisitor.Float(TBinaryFloat{k, FReader.ReadUInt64(), 0});
            return;
        case vaString:
        case vaLString: {
            const std::size_t n = k == vaString ? FReader.TakeKind() : FReader.ReadLength();
            FVisitor.ByteString(k, FReader.ReadView(n, FScratch));
            return;
        }
        case vaWString: {
            const std::size_t units = FReader.ReadLength();
            const std::string_view bytes = FReader.ReadView(2 * units, FScratch).Bytes;
            const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
            FUnits.resize(units);
            for (std::size_t i = 0; i < units; ++i)
                FUnits[i] = static_cast<char16_t>(b[2 * i] | b[2 * i + 1] << 8);
            FVisitor.WideString(k, FUnits);
            return;
        }
        case vaUTF8String: {
            const std::string_view bytes = FReader.ReadView(FReader.ReadLength(), FScratch).Bytes;
            // Decoded strictly: ill-formed UTF-8 reads as the empty string.
            if (IsWellFormedUtf8(bytes))
                FUnits = Utf8ToUtf16(bytes);
            else
                FUnits.clear();
            FVisitor.WideString(k, FUnits);
            return;
        }
        default:
            return; // the kinds WalkValue reads itself
        }
    }

    void WalkList() {
        FReader.TakeKind();
        Enter();
        FVisitor.BeginList();
        while (!FReader.AtListEnd()) {
            FVisitor.ListItem();
            WalkValue();
        }
        FReader.TakeKind();
        FVisitor.EndList();
        Leave();
    }

    // Names until the empty one; a member that is not well-formed UTF-8 reads as empty and so
    // ends the set.
    void WalkSet() {
        FReader.TakeKind();
        FVisitor.BeginSet();
        for (;;) {
            FReader.ReadName(FScratch);
            if (FScratch.empty()) break;
            FVisitor.SetMember(FScratch);
        }
        FVisitor.EndSet();
    }

    // Items until a 0 byte: each an optional index (kind 2, 3 or 4 exactly), the byte 01, its
    // properties and a 0 byte.
    void WalkCollection() {
        FReader.TakeKind();
        Enter();
        FVisitor.BeginCollection();
        while (!FReader.AtListEnd()) {
            const std::uint8_t next = FReader.PeekKind();
            if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
                const TItemIndex index{static_cast<TValueType>(next), ReadInteger32()};
                FVisitor.BeginItem(&index);
            } else {
                FVisitor.BeginItem(nullptr);
            }
            // A skip takes the item's list marker as it comes.
            if constexpr (TVisitor::Skipping)
                FReader.TakeKind();
            else
                ExpectKind(vaList);
            while (!FReader.AtListEnd())
                WalkProperty();
            FReader.TakeKind();
            FVisitor.EndItem();
        }
        FReader.TakeKind();
        FVisitor.EndCollection();
        Leave();
    }

    // A signed 32-bit count (a negative one reads as an empty block), then the bytes.
    void WalkBinary() {
        FReader.TakeKind();
        std::size_t n = FReader.ReadLength();
        FVisitor.BeginBinary(n);
        if constexpr (TVisitor::BinaryChunk > 0) {
            constexpr std::size_t chunk = TVisitor::BinaryChunk;
            char local[chunk];
            while (n > 0) {
                const std::size_t c = n < chunk ? n : chunk;
                const char* bytes = FReader.TakeInPlace(c);
                const bool lasting = bytes && FReader.Lends();
                if (!bytes) {
                    FReader.ReadBytes(local, c);
                    bytes = local;
                }
                FVisitor.BinaryBytes({{bytes, c}, lasting});
                n -= c;
            }
        } else {
            while (n > 0) {
                const TStreamBytes piece = FReader.ReadPiece(n);
                FVisitor.BinaryBytes(piece);
                n -= piece.Bytes.size();
            }
        }
        FVisitor.EndBinary();
    }

    TFormStreamReader& FReader;
    TVisitor& FVisitor;
    int FDepth = 0;
    std::string FClassName;
    std::string FObjectName;
    std::string FNamed;        // the current object, for messages
    std::string FPropertyName; // the property read last, at any depth
    std::string FScratch;
    std::string FRepaired;
    std::u16string FUnits;
};

} // namespace vesk
