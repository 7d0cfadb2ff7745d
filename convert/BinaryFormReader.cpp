/*
 * Turns the events of a walk over a binary form stream into a flat sequence of items. The walker
 * drives: it calls a method here for what it reads, the method appends an item, and nesting is
 * kept by paired begin and end items. The bytes of 8-bit strings and binary blocks go to the item
 * added last, so no other item may be added between an item and its bytes.
 */
#include "BinaryFormReader.h"

#include "CodePage.h"

namespace vesk {

TFormValues TBinaryFormReader::Read(TStream& input, const TCodePage& codePage, bool borrow) {
    SkipResourceHeader(input);
    TFormStreamReader reader(input);
    TFormValues values;
    values.Origin = TFormOrigin::Binary;
    values.CodePage = codePage.Number();
    // The visitor keeps a reference to values, so the walk fills the very object returned below.
    TBinaryFormReader visitor(values, borrow);
    TFormWalker<TBinaryFormReader>(reader, visitor).WalkForm();
    return values;
}

void TBinaryFormReader::BeginObject(const TObjectHeader& header) {
    TFormItem& item = FValues.Add(TFormItemKind::Object, header.ClassName);
    item.SetFlags(header.Prefix.Flags);
    FValues.SetName2(item, header.ObjectName);
    // Stored whatever the flags are; the binary writer puts it out only when ffChildPos is among
    // them.
    FValues.SetChildPos(item, header.Prefix.ChildPos);
}

void TBinaryFormReader::Ident(TValueType kind, std::string_view text) {
    FValues.Add(TFormItemKind::Ident, text).ValueType = kind;
}

void TBinaryFormReader::Integer(TValueType kind, std::int64_t value) {
    TFormItem& item = FValues.Add(TFormItemKind::Integer);
    item.ValueType = kind;
    item.Int = value;
}

void TBinaryFormReader::Float(const TBinaryFloat& value) {
    TFormItem& item = FValues.Add(TFormItemKind::Float);
    item.ValueType = value.Kind;
    item.SetFloatKind(FloatKindOf(value.Kind));
    item.SetStoredFloat(value);
}

void TBinaryFormReader::ByteString(TValueType kind, TStreamBytes bytes) {
    TFormItem& item = FValues.Add(TFormItemKind::String);
    item.ValueType = kind;
    item.SetStringForm(TStringForm::Bytes);
    Payload(bytes);
}

void TBinaryFormReader::WideString(TValueType kind, std::u16string_view units) {
    TFormItem& item = FValues.Add(
        TFormItemKind::String,
        std::string_view(reinterpret_cast<const char*>(units.data()), units.size() * 2));
    item.ValueType = kind;
    item.SetStringForm(TStringForm::Utf16);
}

void TBinaryFormReader::BeginList() {
    FValues.Add(TFormItemKind::List).ValueType = vaList;
}

void TBinaryFormReader::BeginSet() {
    FValues.Add(TFormItemKind::Set).ValueType = vaSet;
}

void TBinaryFormReader::BeginCollection() {
    FValues.Add(TFormItemKind::Collection).ValueType = vaCollection;
}

void TBinaryFormReader::BeginItem(const TItemIndex* index) {
    TFormItem& item = FValues.Add(TFormItemKind::Item);
    // Without an index the item gets neither a kind nor a number, which is not the same as an
    // index of 0.
    if (!index) return;
    item.ValueType = index->Kind;
    item.SetIndex(index->Value);
}

// The count is not needed: BinaryBytes extends the item piece by piece, and a block without pieces
// stays empty.
void TBinaryFormReader::BeginBinary(std::size_t) {
    FValues.Add(TFormItemKind::Binary).ValueType = vaBinary;
}

void TBinaryFormReader::BinaryBytes(TStreamBytes piece) {
    TFormItem& item = FValues.Items.back();
    // A block from a source that lends its memory is borrowed, not copied, when its pieces
    // follow one another there.
    const std::string_view held = FValues.Bytes(item);
    // Lent pieces of 100 bytes at p and 50 at p + 100 become one view of 150 bytes at p. A piece
    // that starts elsewhere, or follows bytes that are not lent, goes to Append, as one view
    // cannot span two places.
    if (FBorrow && piece.Lasting &&
        (held.empty() ||
         (FValues.IsLent(item) && held.data() + held.size() == piece.Bytes.data()))) {
        FValues.SetLent(item, {held.empty() ? piece.Bytes.data() : held.data(),
                               held.size() + piece.Bytes.size()});
        return;
    }
    FValues.Append(item, piece.Bytes);
}

// A string's bytes: borrowed from a source that lends its memory when allowed, else copied to
// the pool.
void TBinaryFormReader::Payload(TStreamBytes bytes) {
    TFormItem& item = FValues.Items.back();
    // Both are needed: FBorrow is the caller's promise that the input outlives the values, Lasting
    // tells that the source lends these bytes.
    if (FBorrow && bytes.Lasting)
        FValues.SetLent(item, bytes.Bytes);
    else
        FValues.Append(item, bytes.Bytes);
}

} // namespace vesk
