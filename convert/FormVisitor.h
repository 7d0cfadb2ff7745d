// What TFormWalker hands its visitors: the calls of the walk, in stream order, and the items
// that come with them.
#pragma once

#include "FormStreamReader.h"

#include <cstdint>
#include <string_view>

namespace vesk {

// The names of an object's header.
struct TObjectHeader {
    TObjectPrefix Prefix;
    std::string_view ClassName;
    std::string_view ObjectName; // empty for an unnamed object
    // What messages name the object by: its name, or its class name when it has none.
    std::string_view Named() const { return ObjectName.empty() ? ClassName : ObjectName; }
};

// A collection item's index as stored: kind 2, 3 or 4.
struct TItemIndex {
    TValueType Kind;
    std::int32_t Value;
};

// A visitor that wants nothing: derive from it and hide what you need. The walk calls, in
// stream order (names are UTF-8; views are valid during the call only):
//   BeginObject(header)  EndObject()            an object around its properties and children
//   BeginProperty(name, depth)  EndProperty()   around one value; depth 1 for the root's own
//   Ident(kind, text)                           Null, False, True, nil or an identifier
//                                               (malformed UTF-8 repaired); kind is the low
//                                               seven bits of the kind byte
//   Integer(kind, value)  Float(value)          numbers as stored
//   ByteString(kind, bytes)                     an 8-bit string's bytes (kinds 6 and 12)
//   WideString(kind, units)                     UTF-16 units (kind 18, and 20 decoded)
//   BeginList()  ListItem()  EndList()          ListItem before each value of the list
//   BeginSet()  SetMember(name)  EndSet()
//   BeginCollection()  EndCollection()
//   BeginItem(index)  EndItem()                 index null when the item has none
//   BeginBinary(count)  BinaryBytes(piece)  EndBinary()
// BinaryChunk: a block comes in pieces of exactly that many bytes (the last one shorter), in
// place but where one straddles the end of the buffer, never lasting; 0: in as few pieces as can
// be had without a copy (one lasting piece when the source lends its memory).
// Skipping: a kind the walk cannot read (above 21, or a typed kind with the top bit set) is
// taken as one byte without payload instead of raising, as a skip must to find the value's end.
struct TFormVisitor {
    static constexpr std::size_t BinaryChunk = 0;
    static constexpr bool Skipping = false;

    void BeginObject(const TObjectHeader&) {}
    void EndObject() {}
    void BeginProperty(std::string_view, int) {}
    void EndProperty() {}
    void Ident(TValueType, std::string_view) {}
    void Integer(TValueType, std::int64_t) {}
    void Float(const TBinaryFloat&) {}
    void ByteString(TValueType, TStreamBytes) {}
    void WideString(TValueType, std::u16string_view) {}
    void BeginList() {}
    void ListItem() {}
    void EndList() {}
    void BeginSet() {}
    void SetMember(std::string_view) {}
    void EndSet() {}
    void BeginCollection() {}
    void BeginItem(const TItemIndex*) {}
    void EndItem() {}
    void EndCollection() {}
    void BeginBinary(std::size_t) {}
    void BinaryBytes(TStreamBytes) {}
    void EndBinary() {}
};

// Skips a value: walks it and keeps nothing.
struct TSkipVisitor : TFormVisitor {
    static constexpr bool Skipping = true;
};

// Hands each call of one walk to two visitors, First's before Second's: one walk that both
// writes the text and keeps the values. Pieces of a block come as First wants them.
template <class TFirst, class TSecond> struct TVisitorPair {
    static constexpr std::size_t BinaryChunk = TFirst::BinaryChunk;
    static constexpr bool Skipping = false;

    TFirst& First;
    TSecond& Second;

    void BeginObject(const TObjectHeader& h) { First.BeginObject(h), Second.BeginObject(h); }
    void EndObject() { First.EndObject(), Second.EndObject(); }
    void BeginProperty(std::string_view name, int depth) {
        First.BeginProperty(name, depth), Second.BeginProperty(name, depth);
    }
    void EndProperty() { First.EndProperty(), Second.EndProperty(); }
    void Ident(TValueType k, std::string_view text) { First.Ident(k, text), Second.Ident(k, text); }
    void Integer(TValueType k, std::int64_t v) { First.Integer(k, v), Second.Integer(k, v); }
    void Float(const TBinaryFloat& v) { First.Float(v), Second.Float(v); }
    void ByteString(TValueType k, TStreamBytes b) {
        First.ByteString(k, b), Second.ByteString(k, b);
    }
    void WideString(TValueType k, std::u16string_view u) {
        First.WideString(k, u), Second.WideString(k, u);
    }
    void BeginList() { First.BeginList(), Second.BeginList(); }
    void ListItem() { First.ListItem(), Second.ListItem(); }
    void EndList() { First.EndList(), Second.EndList(); }
    void BeginSet() { First.BeginSet(), Second.BeginSet(); }
    void SetMember(std::string_view name) { First.SetMember(name), Second.SetMember(name); }
    void EndSet() { First.EndSet(), Second.EndSet(); }
    void BeginCollection() { First.BeginCollection(), Second.BeginCollection(); }
    void BeginItem(const TItemIndex* index) { First.BeginItem(index), Second.BeginItem(index); }
    void EndItem() { First.EndItem(), Second.EndItem(); }
    void EndCollection() { First.EndCollection(), Second.EndCollection(); }
    void BeginBinary(std::size_t n) { First.BeginBinary(n), Second.BeginBinary(n); }
    void BinaryBytes(TStreamBytes piece) { First.BinaryBytes(piece), Second.BinaryBytes(piece); }
    void EndBinary() { First.EndBinary(), Second.EndBinary(); }
};

} // namespace vesk
