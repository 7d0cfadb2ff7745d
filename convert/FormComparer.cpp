#include "FormComparer.h"

#include "CodePage.h"
#include "DecimalFloat.h"
#include "FormStreamReader.h"
#include "HexText.h"
#include "QuotedPieces.h"
#include "StringMode.h"
#include "TextLexicon.h"
#include "Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

namespace vesk {

namespace {

using Kind = TFormItemKind;

// The text the writer makes of a float item, without its suffix.
std::string FloatText(const TFormValues& values, const TFormItem& item) {
    if (values.Origin == TFormOrigin::Text) return std::string(values.Bytes(item));
    std::string text;
    if (item.FloatKind() == TFloatKind::Fixed)
        AppendFixedFloat(text, TFormValues::BinaryFloat(item));
    else
        AppendGeneralFloat(text, TFormValues::BinaryFloat(item));
    return text;
}

// The type of a float item's value: a binary item's own; for a text item the one the binary
// writer gives it.
TFloatType FloatType(const TFormValues& values, const TFormItem& item) {
    switch (item.FloatKind()) {
    case TFloatKind::Single:
        return TFloatType::Single;
    case TFloatKind::Currency:
        return TFloatType::Currency;
    case TFloatKind::Date:
        return TFloatType::Double;
    case TFloatKind::Fixed:
        break;
    }
    return values.Origin == TFormOrigin::Binary && item.ValueType == vaDouble
               ? TFloatType::Double
               : TFloatType::Extended;
}

TStoredFloat StoredFloat(const TFormItem& item) {
    const TBinaryFloat stored = item.StoredFloat();
    return {stored.Bits, stored.SignExponent};
}

// A text's literal stands for a binary value when, rounded correctly to the value's type, it
// gives that value.
bool RoundsTo(std::string_view literal, const TFormValues& values, const TFormItem& binary) {
    return RoundDecimal(literal, FloatType(values, binary)) == StoredFloat(binary);
}

bool FloatsEqual(const TFormValues& a, const TFormItem& x, const TFormValues& b,
                 const TFormItem& y) {
    if (x.FloatKind() != y.FloatKind()) return false;
    const bool textA = a.Origin == TFormOrigin::Text, textB = b.Origin == TFormOrigin::Text;
    if (!textA && !textB) {
        const TExtended p = TFormValues::BinaryFloat(x), q = TFormValues::BinaryFloat(y);
        return p.Mantissa == q.Mantissa && p.SignExponent == q.SignExponent;
    }
    // The same decimal value: what the writer makes of a binary value, or two texts alike.
    if (ParseDecimal(FloatText(a, x)) == ParseDecimal(FloatText(b, y))) return true;
    if (!textA) return RoundsTo(b.Bytes(y), a, x);
    if (!textB) return RoundsTo(a.Bytes(x), b, y);
    // Two texts that give the binary form the same value.
    const TFloatType type = FloatType(a, x);
    const auto p = RoundDecimal(a.Bytes(x), type);
    return p && p == RoundDecimal(b.Bytes(y), type);
}

std::string_view SuffixOf(const TFormItem& item) {
    return FloatSuffix(item.FloatKind());
}

// The stored bits of a binary float in hexadecimal, most significant first.
std::string StoredBits(const TFormValues& values, const TFormItem& item) {
    const TFloatType type = FloatType(values, item);
    const TBinaryFloat stored = item.StoredFloat();
    std::string text;
    if (type == TFloatType::Extended) AppendHexNumber(text, stored.SignExponent, 4);
    AppendHexNumber(text, stored.Bits, type == TFloatType::Single ? 8 : 16);
    return text;
}

// Two floats of one kind that differ, shown with digits enough to tell them apart: a binary
// value with the fewest digits from the text form's own up to its type's full precision at
// which the two differ, and with at least as many as a text beside it has (at most 24); a
// text as written.
// Where no digits tell two binary values apart (a zero's sign, a NaN's payload, an extended
// value too small for the digits), their stored bits follow.
void DescribeFloats(const TFormValues& a, const TFormItem& x, const TFormValues& b,
                    const TFormItem& y, std::string& shownA, std::string& shownB) {
    const TFormValues* values[] = {&a, &b};
    const TFormItem* items[] = {&x, &y};
    std::string* shown[] = {&shownA, &shownB};
    int full = 0, textDigits = 0;
    for (int i = 0; i < 2; ++i) {
        if (values[i]->Origin == TFormOrigin::Binary)
            full = std::max(full, FullPrecisionDigits(FloatType(*values[i], *items[i])));
        else
            textDigits = static_cast<int>(ParseDecimal(values[i]->Bytes(*items[i])).Digits.size());
    }
    const int usual = x.FloatKind() == TFloatKind::Fixed ? 16 : 15;
    if (x.FloatKind() != y.FloatKind() || full == 0 ||
        (textDigits <= usual && ParseDecimal(FloatText(a, x)) != ParseDecimal(FloatText(b, y))))
        return; // the usual texts show it
    const int upper = std::max(full, std::min(textDigits, 24));
    std::string text[2];
    for (int digits = usual + 1; digits <= upper; ++digits) {
        for (int i = 0; i < 2; ++i) {
            text[i].clear();
            if (values[i]->Origin == TFormOrigin::Text)
                text[i] = values[i]->Bytes(*items[i]);
            else
                AppendFloatDigits(text[i], TFormValues::BinaryFloat(*items[i]), digits);
        }
        if (digits < std::min(upper, textDigits) || ParseDecimal(text[0]) == ParseDecimal(text[1]))
            continue;
        for (int i = 0; i < 2; ++i)
            *shown[i] = text[i] + std::string(SuffixOf(*items[i]));
        return;
    }
    for (int i = 0; i < 2; ++i)
        if (values[i]->Origin == TFormOrigin::Binary)
            *shown[i] += " (stored as " + StoredBits(*values[i], *items[i]) + ")";
}

// The units of a string one at a time: from a decoded vector, or straight from a Quoted string
// whose runs are ASCII (what the writer writes), which then needs no decoding and no memory.
class TUnitVector {
public:
    explicit TUnitVector(const std::vector<TStringUnit>& units) : FUnits(units) {}
    bool Next(TStringUnit& unit) {
        if (FPos == FUnits.size()) return false;
        unit = FUnits[FPos++];
        return true;
    }

private:
    const std::vector<TStringUnit>& FUnits;
    std::size_t FPos = 0;
};

class TAsciiQuotedUnits {
public:
    explicit TAsciiQuotedUnits(std::string_view quoted) : FPieces(quoted) {}
    bool Next(TStringUnit& unit) {
        for (;;) {
            if (FPos < FRun.size()) {
                const char c = FRun[FPos++];
                if (c == '\'') ++FPos; // two apostrophes stand for one
                unit = {static_cast<char16_t>(c), false};
                return true;
            }
            TQuotedPiece piece;
            if (!FPieces.Next(piece)) return false;
            if (piece.Escape) {
                unit = {piece.Value, true};
                return true;
            }
            FRun = piece.Run;
            FPos = 0;
        }
    }

private:
    TQuotedPieces FPieces;
    std::string_view FRun;
    std::size_t FPos = 0;
};

// An 8-bit string from a binary stream against the units of a text, walked the way the writer
// escapes it: a double-byte character is one unit, any other byte one unit, which a "#" escape
// below 256 gives as the byte's value (when the text's escapes are bytes) and anything else as
// the character; a byte that forms none only as its value's escape when escapes are bytes.
template <class TUnits>
bool BytesMatchText(std::string_view bytes, const TCodePage& codePage, TUnits units,
                    bool byteEscapes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    TStringUnit u;
    while (units.Next(u)) {
        if (i == bytes.size()) return false;
        TByteCharacter c = codePage.CharacterAt(p + i, bytes.size() - i);
        if (c.Length == 2) {
            if (u.Value == c.Unit) {
                i += 2;
                continue;
            }
            c = codePage.CharacterAt(p + i, 1); // the lead byte alone
        }
        // A byte that forms no character is written as its byte value in every mode, which gives
        // it back only where escapes are bytes: read as a Unicode value, the escape is another
        // character, which the code page holds as other bytes (or not at all).
        if (u.Escape && u.Value < 256 && byteEscapes) {
            if (u.Value != p[i]) return false;
        } else if (!c.Formed || u.Value != c.Unit) {
            return false;
        }
        ++i;
    }
    return i == bytes.size();
}

bool BytesMatchText(const TFormValues& a, const TFormItem& x, const TFormValues& b,
                    const TFormItem& y) {
    const TCodePage& codePage = TCodePage::Get(a.CodePage);
    const std::string_view quoted = b.Bytes(y);
    if (IsAscii(quoted))
        return BytesMatchText(a.Bytes(x), codePage, TAsciiQuotedUnits(quoted), b.ByteEscapes);
    const std::vector<TStringUnit> units = b.StringUnits(y);
    return BytesMatchText(a.Bytes(x), codePage, TUnitVector(units), b.ByteEscapes);
}

bool SameValues(const std::vector<TStringUnit>& p, const std::vector<TStringUnit>& q) {
    return std::equal(p.begin(), p.end(), q.begin(), q.end(),
                      [](TStringUnit x, TStringUnit y) { return x.Value == y.Value; });
}

bool StringsEqual(const TFormValues& a, const TFormItem& x, const TFormValues& b,
                  const TFormItem& y) {
    const bool xBytes = x.StringForm() == TStringForm::Bytes;
    const bool yBytes = y.StringForm() == TStringForm::Bytes;
    if (xBytes && yBytes && a.CodePage == b.CodePage) return a.Bytes(x) == b.Bytes(y);
    if (xBytes && y.StringForm() == TStringForm::Quoted) return BytesMatchText(a, x, b, y);
    if (yBytes && x.StringForm() == TStringForm::Quoted) return BytesMatchText(b, y, a, x);
    return SameValues(a.StringUnits(x), b.StringUnits(y));
}

// Null, False, True and nil are keywords of the text form, in any case.
bool IdentsEqual(std::string_view p, std::string_view q) {
    if (p == q) return true;
    const TValueType keyword = ValueKeywordKind(p);
    return keyword != vaIdent && keyword == ValueKeywordKind(q);
}

// The filer flags as the text form shows them: one keyword (inherited before inline) and the
// child position; other bits carry no meaning.
int HeaderOf(const TFormItem& item) {
    const int keyword = item.Flags() & ffInherited ? ffInherited : item.Flags() & ffInline;
    return keyword | (item.Flags() & ffChildPos);
}

std::vector<std::string_view> Members(const TFormValues& values, std::size_t& k) {
    std::vector<std::string_view> members;
    for (++k; k < values.Items.size() && values.Items[k].Kind == Kind::Member; ++k)
        members.push_back(values.Name(values.Items[k]));
    return members;
}

std::string DescribeString(const TFormValues& values, const TFormItem& item) {
    const std::vector<TStringUnit> units = values.StringUnits(item);
    std::string text;
    bool quoted = false;
    for (std::size_t i = 0; i < units.size() && i < 80; ++i) {
        const TStringUnit u = units[i];
        const bool plain = !u.Escape && !IsEscapedInUtf8Text(u.Value);
        if (plain != quoted) {
            text += '\'';
            quoted = plain;
        }
        if (plain)
            AppendUtf8(text, u.Value >= 0xD800 && u.Value < 0xE000 ? 0xFFFD : u.Value);
        else
            text.append("#").append(std::to_string(u.Value));
    }
    if (quoted) text += '\'';
    if (units.empty()) text = "''";
    if (units.size() > 80) text += " ...";
    return text;
}

// A block of Size bytes shown by its sixteen bytes (fewer at its end) from byte From on.
std::string DescribeBlock(std::string_view shown, std::size_t size, std::size_t from) {
    std::string text = "{";
    if (from > 0) text += "... ";
    AppendHex(text, shown);
    if (size > from + 16) text += " ...";
    text += "} (" + std::to_string(size) + " bytes";
    if (from > 0) text += ", from byte " + std::to_string(from);
    return text + ")";
}

std::string DescribeBinary(std::string_view bytes, std::size_t from) {
    return DescribeBlock(from < bytes.size() ? bytes.substr(from, 16) : std::string_view(),
                         bytes.size(), from);
}

std::string Describe(const TFormValues& values, std::size_t k, std::size_t binaryFrom = 0) {
    if (k >= values.Items.size()) return "nothing";
    const TFormItem& item = values.Items[k];
    switch (item.Kind) {
    case Kind::Object: {
        std::string text = std::string(HeaderKeyword(static_cast<std::uint8_t>(HeaderOf(item))));
        text += ' ';
        if (!values.Name2(item).empty()) text += std::string(values.Name2(item)) + ": ";
        text += values.Name(item);
        if (item.Flags() & ffChildPos) text += " [" + std::to_string(values.ChildPos(item)) + "]";
        return text;
    }
    case Kind::Property:
        return std::string(values.Name(item)) + " = " + Describe(values, k + 1);
    case Kind::Ident:
    case Kind::Member:
        return std::string(values.Name(item));
    case Kind::Integer:
        return std::to_string(item.Int);
    case Kind::Float:
        return FloatText(values, item) + std::string(SuffixOf(item));
    case Kind::String:
        return DescribeString(values, item);
    case Kind::Binary:
        return DescribeBinary(values.Bytes(item), binaryFrom);
    case Kind::Set: {
        std::string text = "[";
        for (const std::string_view member : Members(values, k))
            text += (text.size() > 1 ? ", " : "") + std::string(member);
        return text + "]";
    }
    case Kind::List:
        return "(...)";
    case Kind::Collection:
        return "<...>";
    case Kind::Item:
        return item.HasIndex() ? "item [" + std::to_string(item.Index()) + "]" : "item";
    case Kind::ObjectEnd:
    case Kind::ItemEnd:
        return "end";
    case Kind::ListEnd:
        return ")";
    case Kind::SetEnd:
        return "]";
    case Kind::CollectionEnd:
        return ">";
    }
    return {};
}

// The path of the value being compared, kept as the items go by: a frame for each object,
// property, collection item, list and collection it is in, the text made only for a difference.
// The items of the frames are A's, which lives through the comparison.
class TPath {
public:
    // The path of the item itself: its name for objects and properties, its position for a
    // value in a list and for a collection item.
    std::string Of(const TFormValues& values, const TFormItem& item) const {
        std::string text;
        for (const TFrame& frame : FFrames)
            AppendPart(text, *frame.Values, *frame.Item, frame.At);
        AppendPart(text, values, item, PositionOf(item));
        return text;
    }

    // Takes in an item that both sides share.
    void Step(const TFormValues& values, const TFormItem& item) {
        switch (item.Kind) {
        case Kind::Object:
        case Kind::Property:
        case Kind::Item:
        case Kind::List:
        case Kind::Collection:
            FFrames.push_back({item.Kind, &values, &item, PositionOf(item)});
            return;
        case Kind::ObjectEnd:
        case Kind::ItemEnd:
            FFrames.pop_back();
            if (item.Kind == Kind::ItemEnd) ++FFrames.back().Index;
            return;
        case Kind::ListEnd:
        case Kind::CollectionEnd:
            FFrames.pop_back();
            ValueDone();
            return;
        case Kind::Set:
            return; // compared whole; the SetEnd that follows ends the value
        default:
            ValueDone();
        }
    }

private:
    struct TFrame {
        Kind FrameKind;
        const TFormValues* Values;
        const TFormItem* Item;
        int At;        // its position in the list or collection it is in, or -1
        int Index = 0; // next position in a list or collection
    };

    bool InList() const { return !FFrames.empty() && FFrames.back().FrameKind == Kind::List; }
    // The position an item shows in the path: a collection item's, a value's in a list.
    int PositionOf(const TFormItem& item) const {
        switch (item.Kind) {
        case Kind::Object:
        case Kind::Property:
        case Kind::ObjectEnd:
        case Kind::ItemEnd:
        case Kind::ListEnd:
        case Kind::SetEnd:
        case Kind::CollectionEnd:
        case Kind::Member:
            return -1;
        case Kind::Item:
            return FFrames.back().Index;
        default:
            return InList() ? FFrames.back().Index : -1;
        }
    }
    static void AppendPart(std::string& text, const TFormValues& values, const TFormItem& item,
                           int at) {
        if (item.Kind == Kind::Object || item.Kind == Kind::Property) {
            const std::string_view name = item.Kind == Kind::Object && !values.Name2(item).empty()
                                              ? values.Name2(item)
                                              : values.Name(item);
            if (!text.empty()) text += '.';
            text += name;
        } else if (at >= 0) {
            text.append("[").append(std::to_string(at)).append("]");
        }
    }
    // A value has ended: the next one in its list, or the end of its property.
    void ValueDone() {
        if (InList())
            ++FFrames.back().Index;
        else if (!FFrames.empty() && FFrames.back().FrameKind == Kind::Property)
            FFrames.pop_back();
    }

    std::vector<TFrame> FFrames;
};

} // namespace

struct TFormComparer::TBlock {
    std::size_t Item = 0;                     // its index in the batch
    std::size_t Size = 0;                     // bytes seen so far
    std::size_t Mismatch = std::string::npos; // the first byte that differs from A's
    std::string Shown;                        // B's bytes from Mismatch rounded down to 16
};

struct TFormComparer::TState {
    TPath Path;
    std::vector<TBlock> Blocks;
};

TFormComparer::TFormComparer(const TFormValues& a) : FA(a), FState(std::make_unique<TState>()) {}

TFormComparer::~TFormComparer() = default;

std::optional<TFormDifference> TFormComparer::Compare(const TFormValues& a, const TFormValues& b) {
    TFormComparer comparer(a);
    if (auto difference = comparer.Feed(b)) return difference;
    return comparer.Finish();
}

void TFormComparer::BlockBytes(std::size_t item, std::string_view bytes) {
    std::vector<TBlock>& blocks = FState->Blocks;
    if (blocks.empty() || blocks.back().Item != item) blocks.emplace_back().Item = item;
    TBlock& block = blocks.back();
    if (block.Mismatch == std::string::npos) {
        const std::string_view mine = MineOf(item);
        const std::string_view same = block.Size < mine.size() ? mine.substr(block.Size) : "";
        const bool equal = same.size() >= bytes.size() &&
                           std::memcmp(bytes.data(), same.data(), bytes.size()) == 0;
        const auto at = equal ? std::pair{bytes.end(), same.end()}
                              : std::mismatch(bytes.begin(), bytes.end(), same.begin(), same.end());
        if (at.first != bytes.end()) {
            block.Mismatch = block.Size + static_cast<std::size_t>(at.first - bytes.begin());
            // This side's sixteen-byte line that holds the difference; its bytes in earlier
            // pieces were A's.
            const std::size_t from = block.Mismatch & ~std::size_t{15};
            if (from < block.Size) block.Shown.assign(mine.substr(from, block.Size - from));
            block.Shown.append(
                bytes.substr(from > block.Size ? from - block.Size : 0, 16 - block.Shown.size()));
        }
    } else if (block.Shown.size() < 16) {
        block.Shown.append(bytes.substr(0, 16 - block.Shown.size()));
    }
    block.Size += bytes.size();
}

std::string_view TFormComparer::MineOf(std::size_t item) const {
    const std::size_t k = FDone + item;
    if (k >= FA.Items.size() || FA.Items[k].Kind != Kind::Binary) return {};
    return FA.Bytes(FA.Items[k]);
}

std::optional<TFormDifference> TFormComparer::Finish() {
    const TFormValues ended;
    if (FDone < FA.Items.size()) return Step(ended, true);
    return std::nullopt;
}

std::optional<TFormDifference> TFormComparer::Feed(const TFormValues& b) {
    auto difference = Step(b, false);
    FState->Blocks.clear();
    return difference;
}

// Compares B's items with A's from where the last batch ended; with ended set, B has no more
// and A's next item is the difference.
std::optional<TFormDifference> TFormComparer::Step(const TFormValues& b, bool ended) {
    const TFormValues& a = FA;
    TPath& path = FState->Path;
    const auto blockOf = [&](std::size_t kb) -> const TBlock* {
        for (const TBlock& block : FState->Blocks)
            if (block.Item == kb) return &block;
        return nullptr;
    };
    const std::size_t n = ended ? 1 : b.Items.size();
    for (std::size_t kb = 0; kb < n; ++kb) {
        const std::size_t k = FDone + kb;
        const auto differ = [&](std::size_t binaryFrom = 0) {
            // The side whose item has a name of its own names the path.
            const auto namedA = [&] {
                if (k >= a.Items.size()) return false;
                const Kind kind = a.Items[k].Kind;
                return kind == Kind::Object || kind == Kind::Property || kind == Kind::Item;
            };
            const auto namedB = [&] {
                if (kb >= b.Items.size()) return false;
                const Kind kind = b.Items[kb].Kind;
                return kind == Kind::Object || kind == Kind::Property || kind == Kind::Item;
            };
            const bool useA = namedA() || (!namedB() && k < a.Items.size());
            std::string where = useA ? path.Of(a, a.Items[k]) : path.Of(b, b.Items[kb]);
            std::string shownB;
            if (const TBlock* block = blockOf(kb)) {
                const std::string_view mine = MineOf(kb);
                const std::string_view shown =
                    block->Mismatch != std::string::npos ? std::string_view(block->Shown)
                    : binaryFrom < mine.size()
                        ? mine.substr(binaryFrom,
                                      std::min<std::size_t>(16, block->Size - binaryFrom))
                        : std::string_view();
                shownB = DescribeBlock(shown, block->Size, binaryFrom);
            } else {
                shownB = Describe(b, kb, binaryFrom);
            }
            return TFormDifference{std::move(where), Describe(a, k, binaryFrom), std::move(shownB)};
        };
        if (k >= a.Items.size() || kb >= b.Items.size()) return differ();
        const TFormItem& x = a.Items[k];
        const TFormItem& y = b.Items[kb];
        if (x.Kind != y.Kind) return differ();
        bool equal = true;
        switch (x.Kind) {
        case Kind::Object:
            equal = a.Name(x) == b.Name(y) && a.Name2(x) == b.Name2(y) &&
                    HeaderOf(x) == HeaderOf(y) &&
                    (!(x.Flags() & ffChildPos) || a.ChildPos(x) == b.ChildPos(y));
            break;
        case Kind::Property:
        case Kind::Member:
            equal = a.Name(x) == b.Name(y);
            break;
        case Kind::Ident:
            equal = IdentsEqual(a.Name(x), b.Name(y));
            break;
        case Kind::Integer:
            equal = x.Int == y.Int;
            break;
        case Kind::Item:
            equal = x.HasIndex() == y.HasIndex() && (!x.HasIndex() || x.Index() == y.Index());
            break;
        case Kind::Float:
            if (!FloatsEqual(a, x, b, y)) {
                TFormDifference difference = differ();
                DescribeFloats(a, x, b, y, difference.ValueA, difference.ValueB);
                return difference;
            }
            break;
        case Kind::String:
            equal = StringsEqual(a, x, b, y);
            break;
        case Kind::Binary: {
            const std::string_view p = a.Bytes(x);
            if (const TBlock* block = blockOf(kb)) {
                // Compared piece by piece as the text was read.
                if (block->Mismatch != std::string::npos || block->Size != p.size())
                    return differ(std::min({block->Mismatch, block->Size, p.size()}) &
                                  ~std::size_t{15});
                break;
            }
            const std::string_view q = b.Bytes(y);
            if (p != q) {
                const auto at = std::mismatch(p.begin(), p.end(), q.begin(), q.end());
                return differ(static_cast<std::size_t>(at.first - p.begin()) & ~std::size_t{15});
            }
            break;
        }
        case Kind::Set: {
            std::size_t ka = k, kq = kb;
            std::vector<std::string_view> p = Members(a, ka), q = Members(b, kq);
            std::sort(p.begin(), p.end());
            std::sort(q.begin(), q.end());
            if (p != q) return differ();
            kb = kq - 1; // the SetEnd comes next in both
            break;
        }
        default:
            break;
        }
        if (!equal) return differ();
        path.Step(a, x);
    }
    FDone += n;
    return std::nullopt;
}

} // namespace vesk
