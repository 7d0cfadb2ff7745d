#include "FormValues.h"

#include "CodePage.h"
#include "QuotedPieces.h"
#include "Utf8.h"

#include <cstring>

namespace vesk {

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
