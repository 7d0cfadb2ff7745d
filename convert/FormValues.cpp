/*
 * Turns stored form items back into values that can be compared. Floats are rebuilt from the raw
 * bits or integer kept in the item, according to its float kind and value type. Strings become
 * UTF-16 units, each marked as a "#" escape or not, and the quoted form is parsed by the free
 * function at the end.
 */
#include "FormValues.h"

#include "CodePage.h"
#include "FormStreamReader.h"
#include "Utf8.h"

#include <bit>
#include <cstring>

namespace vesk {

TExtended TFormValues::BinaryFloat(const TFormItem& item) {
    const auto bits = static_cast<std::uint64_t>(item.Int);
    switch (item.FloatKind()) {
    case TFloatKind::Single:
        return TExtended::FromSingle(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    case TFloatKind::Currency:
        // The result keeps the stored scale: an amount of 1.5 gives 15000.
        return TExtended::FromInt64(item.Int);
    case TFloatKind::Date:
        return TExtended::FromDouble(std::bit_cast<double>(bits));
    case TFloatKind::Fixed:
        break;
    }
    // Double and Extended share the Fixed kind, so only ValueType tells whether Int holds binary64
    // bits or a significand whose sign and exponent are in Exponent.
    if (item.ValueType == vaDouble) return TExtended::FromDouble(std::bit_cast<double>(bits));
    TExtended value;
    value.Mantissa = bits;
    value.SignExponent = item.Exponent;
    return value;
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
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            char16_t c;
            // memcpy is used because pool or lent bytes need not be aligned for char16_t.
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
    // Bytes are collected and decoded as a whole run, since a character may take several bytes.
    // The run has to be flushed before an escape is added, or the units would come out of order:
    // 'it'#39's' gives i, t, 39 marked as an escape, then s.
    std::string run;
    const auto flushRun = [&] {
        if (run.empty()) return;
        const std::u16string text = utf8 ? Utf8ToUtf16(run) : codePage.Decode(run);
        for (const char16_t c : text)
            units.push_back({c, false});
        run.clear();
    };
    std::size_t i = 0;
    while (i < quoted.size()) {
        if (quoted[i] == '#') {
            flushRun();
            unsigned value = 0;
            for (++i; i < quoted.size() && quoted[i] >= '0' && quoted[i] <= '9'; ++i)
                value = value * 10 + static_cast<unsigned>(quoted[i] - '0');
            units.push_back({static_cast<char16_t>(value), true});
            continue;
        }
        // A quoted run; two apostrophes inside stand for one.
        for (++i; i < quoted.size(); ++i) {
            if (quoted[i] != '\'') {
                run += quoted[i];
            } else if (i + 1 < quoted.size() && quoted[i + 1] == '\'') {
                // One apostrophe is kept and the second is skipped, so 'it''s' yields it's with no
                // escape mark.
                run += '\'';
                ++i;
            } else {
                ++i;
                break;
            }
        }
    }
    // A string that ends in a quoted run still has that run pending here.
    flushRun();
    return units;
}

} // namespace vesk
