// Reads a binary form stream into its value sequence.
#pragma once

#include "FormValues.h"
#include "FormWalker.h"
#include "Stream.h"

namespace vesk {

class TCodePage;

// The value reader: a visitor of TFormWalker that keeps each item in a TFormValues, so that
// it holds exactly what the text writer writes (the same items, decoding and errors).
class TBinaryFormReader : public TFormVisitor {
public:
    // Input holds a binary form file from its position 0 and stands there. Raises the
    // converter's errors ("Invalid stream format", "Stream read error", ...). With borrow set
    // and an Input that lends its memory (TMemoryStream), strings and binary blocks are not
    // copied but point into Input (TFormValues::Lend): the values must then not outlive Input.
    static TFormValues Read(TStream& input, const TCodePage& codePage, bool borrow = false);

    // For a walk of one's own (TVisitorPair): Values gets the items, its Origin and CodePage
    // set by the caller.
    TBinaryFormReader(TFormValues& values, bool borrow) : FValues(values), FBorrow(borrow) {}

    // The walk's items.
    void BeginObject(const TObjectHeader& header);
    void EndObject() { FValues.Add(TFormItemKind::ObjectEnd); }
    void BeginProperty(std::string_view name, int) { FValues.Add(TFormItemKind::Property, name); }
    void Ident(TValueType kind, std::string_view text);
    void Integer(TValueType kind, std::int64_t value);
    void Float(const TBinaryFloat& value);
    void ByteString(TValueType kind, TStreamBytes bytes);
    void WideString(TValueType kind, std::u16string_view units);
    void BeginList();
    void EndList() { FValues.Add(TFormItemKind::ListEnd); }
    void BeginSet();
    void SetMember(std::string_view name) { FValues.Add(TFormItemKind::Member, name); }
    void EndSet() { FValues.Add(TFormItemKind::SetEnd); }
    void BeginCollection();
    void BeginItem(const TItemIndex* index);
    void EndItem() { FValues.Add(TFormItemKind::ItemEnd); }
    void EndCollection() { FValues.Add(TFormItemKind::CollectionEnd); }
    void BeginBinary(std::size_t count);
    void BinaryBytes(TStreamBytes piece);

private:
    void Payload(TStreamBytes bytes);

    TFormValues& FValues;
    bool FBorrow;
};

} // namespace vesk
