/*
 * Stores the bytes behind a form's items in one shared, growing string and turns string items back
 * into UTF-16 units. An item keeps only a length and either an offset into that pool or the
 * address of lent memory, so pool growth leaves pooled items valid. An object's names share one
 * pool record behind an eight-byte header, which the setters create on demand. Changing bytes that
 * are not the pool's last copies them to its end, and the old ones stay behind unused.
 */
#include "FormValues.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "QuotedPieces.h"
#include "Utf8.h"

#include <cstring>
#include <limits>

namespace vesk {

std::uint32_t TFormValues::CheckedLength(std::size_t length) {
    // Items keep lengths in 32 bits; a larger one would be cut off silently by the cast.
    if (length > std::numeric_limits<std::uint32_t>::max())
        throw Exception("A value larger than 4 GiB");
    return static_cast<std::uint32_t>(length);
}

std::uint32_t TFormValues::ObjectField(const TFormItem& item, std::size_t at) const {
    if (item.Kind != TFormItemKind::Object || item.Held != TFormItem::THeld::Pool) return 0;
    std::uint32_t value;
    // Copied out because a record may start at any offset, aligned or not.
    std::memcpy(&value, Pool.data() + OffsetOf(item) + at, 4);
    return value;
}

TFormItem& TFormValues::Add(TFormItemKind kind, std::string_view bytes) {
    TFormItem& item = Add(kind);
    item.FLength = CheckedLength(bytes.size());
    item.Held = TFormItem::THeld::Pool;
    item.Int = static_cast<std::int64_t>(Pool.size());
    // The zeroed header reads as child position 0 and no object name until the setters fill it.
    if (kind == TFormItemKind::Object) Pool.append(ObjectHeader, '\0');
    Pool.append(bytes);
    return item;
}

TFormItem& TFormValues::Lend(TFormItemKind kind, std::string_view bytes) {
    // An object is copied even here, since its header and names must lie together in the pool.
    if (kind == TFormItemKind::Object) return Add(kind, bytes);
    TFormItem& item = Add(kind);
    SetLent(item, bytes);
    return item;
}

void TFormValues::SetLent(TFormItem& item, std::string_view bytes) {
    item.FLength = CheckedLength(bytes.size());
    item.Held = TFormItem::THeld::Lent;
    item.Int = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(bytes.data()));
}

void TFormValues::SetPooled(TFormItem& item, std::size_t offset, std::size_t length) {
    item.FLength = CheckedLength(length);
    item.Held = TFormItem::THeld::Pool;
    item.Int = static_cast<std::int64_t>(offset);
}

void TFormValues::Append(TFormItem& item, std::string_view bytes) {
    const std::string_view held = Bytes(item);
    // With 10 bytes in the pool, an item at offset 6 of length 4 ends it and grows in place.
    const bool last =
        item.Held == TFormItem::THeld::Pool && OffsetOf(item) + held.size() == Pool.size();
    if (!last) {
        // Moved to the pool's end first (a lent piece is copied).
        const std::string copy(held);
        SetPooled(item, Pool.size(), copy.size());
        Pool.append(copy);
    }
    item.FLength = CheckedLength(item.FLength + bytes.size());
    Pool.append(bytes);
}

// An object built without a class name gets its place in the pool.
void TFormValues::HoldObject(TFormItem& item) {
    if (item.Kind != TFormItemKind::Object) throw Exception("An object's field outside an object");
    if (item.Held == TFormItem::THeld::Pool) return;
    SetPooled(item, Pool.size(), 0);
    Pool.append(ObjectHeader, '\0');
}

void TFormValues::SetName2(TFormItem& item, std::string_view bytes) {
    HoldObject(item);
    // An object at 20 with a five-byte class name and no object name ends at 20 + 8 + 5 = 33; only
    // a pool of that size can take the name directly.
    if (OffsetOf(item) + ObjectHeader + item.FLength + ObjectField(item, 4) != Pool.size()) {
        // Moved to the pool's end first, so that the two names stay together.
        const std::string copy = Pool.substr(OffsetOf(item), ObjectHeader + item.FLength);
        // The copied header brings the child position along; the old object name is left out.
        item.Int = static_cast<std::int64_t>(Pool.size());
        Pool.append(copy);
    } else {
        // Drops the previous object name, so that a second call replaces it.
        Pool.resize(Pool.size() - ObjectField(item, 4));
    }
    const std::uint32_t length = CheckedLength(bytes.size());
    std::memcpy(Pool.data() + OffsetOf(item) + 4, &length, 4);
    Pool.append(bytes);
}

void TFormValues::SetChildPos(TFormItem& item, std::int32_t position) {
    HoldObject(item);
    std::memcpy(Pool.data() + OffsetOf(item), &position, 4);
}

std::vector<TStringUnit> TFormValues::StringUnits(const TFormItem& item) const {
    const std::string_view bytes = Name(item);
    std::vector<TStringUnit> units;
    switch (item.StringForm()) {
    case TStringForm::Bytes:
        for (const char16_t c : TCodePage::Get(CodePage).Decode(bytes))
            units.push_back({c, false});
        break;
    case TStringForm::Utf16:
        units.reserve(bytes.size() / 2);
        // An odd last byte is ignored.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            char16_t c;
            std::memcpy(&c, bytes.data() + i, 2);
            units.push_back({c, false});
        }
        break;
    case TStringForm::Quoted:
        return DecodeQuotedString(bytes, Utf8, TCodePage::Get(CodePage));
    }
    return units;
}

std::vector<TStringUnit> DecodeQuotedString(std::string_view quoted, bool utf8,
                                            const TCodePage& codePage) {
    std::vector<TStringUnit> units;
    std::string run;
    // Decodes the bytes gathered since the last escape as a whole, so a multibyte character is not
    // split between pieces.
    const auto flushRun = [&] {
        if (run.empty()) return;
        const std::u16string text = utf8 ? Utf8ToUtf16(run) : codePage.Decode(run);
        for (const char16_t c : text)
            units.push_back({c, false});
        run.clear();
    };
    TQuotedPiece piece;
    for (TQuotedPieces pieces(quoted); pieces.Next(piece);) {
        if (piece.Escape) {
            // Text before the escape must go out first: 'it'#39's' gives i, t, the escape 39, then
            // s.
            flushRun();
            units.push_back({piece.Value, true});
        } else {
            AppendRun(run, piece.Run);
        }
    }
    flushRun();
    return units;
}

} // namespace vesk
